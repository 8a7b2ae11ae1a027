// The host's platform, put together.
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

std::vector<std::string> HostPlatform::Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace qv
