#pragma once

// Loopback ports for the mail sinks of the tests and the benchmark.
namespace dxtest {

// A loopback port nobody listens on at the moment of the call.
int FreeLoopbackPort();
// True when something accepts connections on the loopback port.
bool LoopbackListening(int port);

} // namespace dxtest
