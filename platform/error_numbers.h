// Error numbers that portable code gives itself, in the host's own numbering,
// so that SystemErrorText names them right: the POSIX EIO is 5, which on
// Windows is the number of "Access is denied".
#pragma once

#include <cerrno>

namespace qv {

#ifdef _WIN32
inline constexpr int kHostIoError = 1117;  // ERROR_IO_DEVICE
inline constexpr int kHostNotFound = 2;    // ERROR_FILE_NOT_FOUND
#else
inline constexpr int kHostIoError = EIO;
inline constexpr int kHostNotFound = ENOENT;
#endif

}  // namespace qv
