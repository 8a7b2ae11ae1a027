// Command-line options shared by both programs: an argument that begins with
// "--" is an option; anything else stays the settings file name.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace qv {

// Handles --version and --help (showing `help`); returns the exit status
// when an option ends the run, nullopt when the run goes on.
std::optional<int> HandleOptions(Console& console, const std::vector<std::string>& args,
                                 std::initializer_list<const char*> help);

}  // namespace qv
