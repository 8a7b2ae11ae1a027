// The host's implementations of the platform, made by the files of the
// host's set (posix_*.cpp) and put together by HostPlatform.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace qv {

std::unique_ptr<FileSystem> MakeHostFileSystem();
// Today by the host's calendar; the clock of a run adds QUORVIK_DATE to it.
std::optional<Date> HostCalendarDate();
// The host's local time of a UTC moment, both in seconds since 1970 (the
// local one read as if it were UTC); the UTC moment where the host cannot tell.
int64_t HostLocalSeconds(int64_t utc_seconds);
// The clock of a run, reading QUORVIK_DATE from `environment`.
std::unique_ptr<Clock> MakeHostClock(Processes& environment);
std::unique_ptr<Terminal> MakeHostTerminal();
std::unique_ptr<Processes> MakeHostProcesses();
std::unique_ptr<Drives> MakeHostDrives();

// Whether an append of this host's files lands at the end in one step even
// while another program appends to the same file (O_APPEND of POSIX); the
// Windows files seek to the end and then write.
bool HostAppendsAtomically();

// A path as written in settings and templates, mapped to the host: a
// backslash is a separator, and a component that does not exist as written
// is found whatever its letter case. Parts that exist in no case are kept as
// written, so a new file keeps its given name.
std::string ResolveHostPath(const std::string& written);

// The disks among the lines of a mount table ("device point type ..."), in
// its order: kernel interfaces, memory-backed and network file systems are
// left out.
struct DiskMount {
  std::string device;
  std::string point;
};
std::vector<DiskMount> DiskMounts(std::string_view table);

}  // namespace qv
