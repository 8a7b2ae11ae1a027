// The host's platform, put together from the implementations of the host's
// set (posix_*.cpp or win32_*.cpp).
#include "platform/host.h"

namespace qv {

std::unique_ptr<Clock> MakeHostClock(Processes& environment) {
  return std::make_unique<HostClock>(environment, HostCalendarDate, HostLocalSeconds);
}

HostPlatform::HostPlatform()
    : files_(MakeHostFileSystem()),
      processes_(MakeHostProcesses()),
      clock_(MakeHostClock(*processes_)),
      terminal_(MakeHostTerminal()),
      console_(std::make_unique<Console>(*terminal_)),
      drives_(MakeHostDrives()),
      locks_(MakeHostLocks()),
      platform_(std::make_unique<Platform>(
          Platform{*files_, *clock_, *console_, *processes_, *drives_, *locks_})) {}

HostPlatform::~HostPlatform() = default;

}  // namespace qv
