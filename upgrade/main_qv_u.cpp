// qv_u: the settings upgrade.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "upgrade/upgrade.h"

int main(int argc, char** argv) {
  // Declared first so that it outlives UpgradeMain, whose result becomes the process's exit
  // status.
  qv::HostPlatform host;
  const std::vector<std::string> args = qv::HostPlatform::Arguments(argc, argv);
  return qv::UpgradeMain(host.Get(), args);
}
