// Error numbers that portable code gives itself, in the host's own numbering,
// so that SystemErrorText names them right: the POSIX EIO is 5, which on
// Windows is the number of "Access is denied".
#pragma once

#include <cerrno>

namespace qv {

#ifdef _WIN32
inline constexpr int kHostIoError = 1117;  // ERROR_IO_DEVICE
#else
inline constexpr int kHostIoError = EIO;
#endif

}  // namespace qv
