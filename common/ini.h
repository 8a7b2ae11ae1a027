// Settings-style files: lines that begin with a key, two separator characters
// and the value; ';' starts a comment, an opening double quote is removed
// with everything from the next one. Every lookup reads the file afresh.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace qv {

// The keys the programs read from each kind of file. In the fuzzy pass a line
// that begins with another key of the same kind never answers.
std::span<const std::string_view> SettingsKeys();
std::span<const std::string_view> LanguageSetKeys();

// The value of `key`, or "" when no line answers. A file that cannot be
// opened stops the program: "Cannot load "<file>" file.".
std::string GetIniValue(Platform& platform, const std::string& file, std::string_view key,
                        std::span<const std::string_view> known_keys);

// The typo-tolerant comparison of the fuzzy pass.
bool KeysAlike(std::string_view key, std::string_view word);

}  // namespace qv
