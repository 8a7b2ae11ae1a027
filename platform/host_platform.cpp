// The host's platform, put together from the implementations of the host's
// set (posix_*.cpp or win32_*.cpp).
#include "platform/host.h"

namespace qv {

HostPlatform::HostPlatform()
    : files_(MakeHostFileSystem()),
      clock_(MakeHostClock()),
      terminal_(MakeHostTerminal()),
      console_(std::make_unique<Console>(*terminal_)),
      processes_(MakeHostProcesses()),
      drives_(MakeHostDrives()),
      platform_(std::make_unique<Platform>(
          Platform{*files_, *clock_, *console_, *processes_, *drives_})) {}

HostPlatform::~HostPlatform() = default;

}  // namespace qv
