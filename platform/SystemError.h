#pragma once

#include <QString>

#include <cerrno>
#include <cstring>

namespace dxp {

// The system's text for its last error (errno), for messages that say why a call failed.
inline QString LastSystemError()
{
  return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace dxp
