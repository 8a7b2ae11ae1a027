// Tokens of the template language and field alignment.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct CludgeCall {
  std::string Name;                  // up to the first '(', '@' included
  std::array<std::string, 10> Args;  // Args[0] is the first argument
  uint8_t ArgCount = 0;
  uint8_t Length = 0;  // '@' to ')' inclusive
};

// The token whose '@' stands at 0-based `position`, or nullopt when no ')'
// follows on the line.
std::optional<CludgeCall> ParseCludgeCall(std::string_view line, size_t position);
std::string CentreText(std::string_view text, int width);
std::string FormatCludgeValue(std::string_view value, std::string_view width_arg,
                              std::string_view align_arg);

}  // namespace qv
