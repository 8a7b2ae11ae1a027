// quorvik: the daily statistics run.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "stat/run/main_sequence.h"

// Hands the arguments to Main on a HostPlatform; what Main returns becomes the process's exit
// status.
int main(int argc, char** argv) {
  qv::HostPlatform host;
  const std::vector<std::string> args = qv::HostPlatform::Arguments(argc, argv);
  return qv::Main(host.Get(), args);
}
