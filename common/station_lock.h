// One run of a station at a time: quorvik's day run and qv_u hold the
// station's lock file while they work; the export, the page and the check
// only read and take none.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace qv {

// The lock file, in the station's folder.
inline constexpr const char* kStationLockFile = "Quorvik.lck";

// Takes the lock of the station in `folder` ("" is the folder `platform`'s
// paths are read against), trying again every 100 ms for up to
// `wait_seconds`. Null when another run still holds it then; the console has
// the line that says so (a diagnostic).
std::unique_ptr<HeldLock> LockStation(Platform& platform, int wait_seconds,
                                      const std::string& folder = "");

}  // namespace qv
