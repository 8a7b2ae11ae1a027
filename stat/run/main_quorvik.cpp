// quorvik: the daily statistics run.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "stat/run/main_sequence.h"

int main(int argc, char** argv) {
  qv::HostPlatform host;
  std::vector<std::string> args(argv + 1, argv + argc);
  return qv::Main(host.Get(), args);
}
