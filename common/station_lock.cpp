/*
 * Takes the station's lock by polling and, when the tries run out, tells the operator who holds it
 * from what the tries left in `holder`.
 */
#include "common/station_lock.h"

#include <cstdint>
#include <string>

#include "platform/station_folder.h"

namespace qv {

namespace {
constexpr uint32_t kRetryMilliseconds = 100;
}  // namespace

std::unique_ptr<HeldLock> LockStation(Platform& platform, int wait_seconds,
                                      const std::string& folder) {
  const std::string path = InFolder(folder, kStationLockFile);
  LockHolder holder;
  // One try at once and ten more for each second: a wait of 0 tries once, a wait of 2 tries 21
  // times.
  const int64_t tries = 1 + int64_t{wait_seconds} * (1000 / kRetryMilliseconds);
  for (int64_t tried = 1;; ++tried) {
    if (auto held = platform.locks.TryLock(path, holder)) return held;
    // Tested before the sleep, so that no idle wait follows the last try.
    if (tried >= tries) break;
    platform.processes.Sleep(kRetryMilliseconds);
  }
  Console& console = platform.console;
  const DiagnosticLines diagnostic(console);
  // Ends a half-written line, so that the message starts on its own.
  if (console.Page().column != 0) console.LineEnd();
  console.Write("Another run of this station is under way (process " +
                (holder.process.empty() ? std::string("unknown") : holder.process) +
                (holder.since.empty() ? std::string() : ", since " + holder.since) + ").");
  console.LineEnd();
  return nullptr;
}

}  // namespace qv
