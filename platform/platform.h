// Everything that touches the outside world, in one bundle that the steps
// receive. Tests put fakes in it (fake_platform.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/station_lock.h"

namespace qv {

struct Platform {
  FileSystem& files;
  Clock& clock;
  Console& console;
  Processes& processes;
  Drives& drives;
  Locks& locks;
};

// The host's implementations, owned together.
class HostPlatform {
 public:
  HostPlatform();
  ~HostPlatform();
  Platform& Get() { return *platform_; }
  // The program's arguments after its name, as code page 866 texts.
  static std::vector<std::string> Arguments(int argc, char** argv);

 private:
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<Processes> processes_;  // before the clock, which reads its environment
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Drives> drives_;
  std::unique_ptr<Locks> locks_;
  std::unique_ptr<Platform> platform_;
};

}  // namespace qv
