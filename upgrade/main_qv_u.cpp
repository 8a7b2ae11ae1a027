// qv_u: the settings upgrade.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "upgrade/upgrade.h"

int main(int argc, char** argv) {
  qv::HostPlatform host;
  std::vector<std::string> args(argv + 1, argv + argc);
  return qv::UpgradeMain(host.Get(), args);
}
