// Figures for the platform layer: ini reads from the shared cache against a parse per read,
// cp1252 decoding and line splitting, and the case-insensitive resolver.
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// Runs call once for each index from 0 to calls - 1 and returns the mean steady-clock time per
// call in microseconds, so calls must be positive.
double MicrosecondsPerCall(int calls, const std::function<void(int)> &call)
{
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i)
    call(i);
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / calls;
}

// Each section is a header, then keys lines of KeyN=Value number N, then a blank line, all with
// CRLF endings; 20 sections of 50 keys give 1,000 values.
QByteArray SampleIni(int sections, int keys)
{
  QByteArray bytes = "; sample settings\r\n";
  for (int s = 0; s < sections; ++s) {
    bytes += "[Section" + QByteArray::number(s) + "]\r\n";
    for (int k = 0; k < keys; ++k)
      bytes += "Key" + QByteArray::number(k) + "=Value number " + QByteArray::number(k) + "\r\n";
    bytes += "\r\n";
  }
  return bytes;
}

// If the file cannot be opened for writing, nothing is written and nothing is reported.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(bytes);
}

void BenchIni(const QString &folder)
{
  const QByteArray bytes = SampleIni(20, 50);
  const QString path = folder + QStringLiteral("bench.ini");
  WriteBytes(path, bytes);
  // Let the file's time stamp age past the window in which the cache compares bytes again.
  const TIniFile warm(path);
  warm.ReadString("Section0", "Key0", QString());
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));

  const int calls = 20000;
  // A new TIniFile on every call, so any speed comes from the shared cache and not from the
  // object; i % 20 and i % 50 walk all sections and keys, for example i = 73 reads Section13,
  // Key23.
  const double cached = MicrosecondsPerCall(calls, [&](int i) {
    const TIniFile ini(path);
    ini.ReadString(QStringLiteral("Section%1").arg(i % 20), QStringLiteral("Key%1").arg(i % 50), QString());
  });
  // Only 2,000 calls here, since each one parses the whole byte array again.
  const double parsed = MicrosecondsPerCall(2000, [&](int i) {
    const dxp::IniDocument document = dxp::IniDocument::FromBytes(bytes);
    document.Value(QStringLiteral("Section%1").arg(i % 20), QStringLiteral("Key%1").arg(i % 50));
  });
  TIniFile writer(path);
  // Only 200 calls, since each write rewrites and syncs the whole file; the Counter key goes into
  // one of the 20 sections in turn.
  const double written = MicrosecondsPerCall(200, [&](int i) {
    writer.WriteInteger(QStringLiteral("Section%1").arg(i % 20), QStringLiteral("Counter"), i);
  });
  std::printf("ini file of %lld bytes (20 sections x 50 keys)\n", static_cast<long long>(bytes.size()));
  std::printf("  read one value, new TIniFile each time: %8.2f us\n", cached);
  std::printf("  parse the file and read one value:      %8.2f us  (%.0fx the cached read)\n", parsed,
              parsed / cached);
  std::printf("  write one value (whole file, synced):   %8.2f us\n", written);
}

void BenchText()
{
  QByteArray bytes;
  for (int i = 0; i < 100000; ++i)
    bytes += "Line number " + QByteArray::number(i) + " with caf\xE9 and \x80 signs\r\n";
  const int calls = 20;
  const double decoded = MicrosecondsPerCall(calls, [&](int) { dxp::DecodeTextBytes(bytes); });
  // Bytes per microsecond equals megabytes per second, since both scale by 1e6.
  const double mbPerSecond = bytes.size() / decoded;
  std::printf("text file of %.1f MB: decoded and split in %.1f ms (%.0f MB/s)\n", bytes.size() / 1e6,
              decoded / 1000, mbPerSecond);
}

void BenchResolver(const QString &folder)
{
  for (int i = 0; i < 500; ++i)
    WriteBytes(folder + QStringLiteral("File%1.CRD").arg(i), "x");
  const int calls = 2000;
  const double exact = MicrosecondsPerCall(
      calls, [&](int i) { dxp::ResolvePath(folder + QStringLiteral("File%1.CRD").arg(i % 500)); });
  // The lower-case names match no file exactly, so every lookup needs the case-insensitive search
  // among the 500 files.
  const double folded = MicrosecondsPerCall(
      calls, [&](int i) { dxp::ResolvePath(folder + QStringLiteral("file%1.crd").arg(i % 500)); });
  std::printf("resolver in a folder of 500 files: exact name %.2f us, other case %.2f us (%.0fx)\n", exact,
              folded, folded / exact);
}

} // namespace

int main()
{
  const QTemporaryDir temp;
  const QString folder = temp.path() + QStringLiteral("/");
  BenchIni(folder);
  BenchText();
  // The resolver gets its own subfolder, so that folder holds exactly the 500 generated files and
  // not the ini file.
  QDir().mkpath(folder + QStringLiteral("forms"));
  BenchResolver(folder + QStringLiteral("forms/"));
  return 0;
}
