#include "common/options.h"

#include "common/messages.h"

namespace qv {

std::optional<int> HandleOptions(Console& console, const std::vector<std::string>& args,
                                 std::initializer_list<const char*> help) {
  if (args.empty() || args[0].rfind("--", 0) != 0) return std::nullopt;
  int status = 0;
  if (args[0] == "--version") {
    for (const std::string& line : {std::string(kProgramName) + " " + kReleaseVersion,
                                    std::string(kCopyright), std::string(kLicence)}) {
      console.Write(line);
      console.LineEnd();
    }
  } else if (args[0] == "--help") {
    for (const char* line : help) {
      console.Write(line);
      console.LineEnd();
    }
  } else {
    console.Write(kLightRed, "Unknown option " + args[0] + " (try --help)");
    console.SetColour(kGrey);
    console.LineEnd();
    status = 2;
  }
  console.Device().Flush();
  return status;
}

}  // namespace qv
