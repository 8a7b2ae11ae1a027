// The host's platform on Windows, put together.
#include <windows.h>
#include <shellapi.h>

#include "platform/host.h"
#include "platform/win32_host.h"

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
  // The C runtime's argv is in the ANSI code page; the wide command line
  // holds the names as typed, whatever the code page.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(NarrowToCp866(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace qv
