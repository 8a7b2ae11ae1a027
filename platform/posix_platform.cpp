// The host's command line on POSIX: the arguments as the system passed them.
#include "platform/host.h"

namespace qv {

std::vector<std::string> HostPlatform::Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace qv
