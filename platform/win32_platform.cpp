// The host's command line on Windows.
#include <windows.h>
// shellapi.h needs the declarations of windows.h first.
#include <shellapi.h>

#include "platform/host.h"
#include "platform/win32_host.h"

namespace qv {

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
