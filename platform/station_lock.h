// The lock that keeps one run of a station at a time: a file in the
// station's folder that a run holds locked (flock on POSIX, LockFileEx on
// Windows). The system lets go of it when the holder ends, however it ends,
// so a killed run never blocks the next one.
#pragma once

#include <memory>
#include <string>

namespace qv {

// Who holds a lock, as the holder wrote it into the lock file.
struct LockHolder {
  std::string process;  // the holder's process id
  std::string since;    // HH:MM:SS, the holder's local time when it took the lock
  bool operator==(const LockHolder&) const = default;
};

// A lock taken; destroying it lets go.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

class Locks {
 public:
  virtual ~Locks() = default;
  // Takes the exclusive lock of the file at `path` (made when missing)
  // without waiting and writes this process's id and the time into it.
  // Null when another process holds it: `holder` then says who. A folder
  // that takes no new file (no rights, a read-only disk) gives a lock that
  // holds nothing, so such a station runs as before and fails where it
  // writes. Throws IoFailure when the file cannot be opened or locked.
  virtual std::unique_ptr<HeldLock> TryLock(const std::string& path, LockHolder& holder) = 0;
};

// The lock file's one line: "<process> <HH:MM:SS>".
std::string LockFileText(const LockHolder& holder);
// The holder of a lock file's text; parts it lacks are left empty.
LockHolder ReadLockFileText(const std::string& text);

std::unique_ptr<Locks> MakeHostLocks();

}  // namespace qv
