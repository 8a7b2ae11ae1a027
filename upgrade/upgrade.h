// qv_u: brings a settings file of an earlier version up to the current one.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace qv {

inline constexpr const char* kUpgradeTitle = "Quorvik new version ini-check.";
inline constexpr const char* kDefaultUpgradeFile = "Quorvik.Ini";

// Returns the exit status.
int UpgradeMain(Platform& platform, const std::vector<std::string>& args);

}  // namespace qv
