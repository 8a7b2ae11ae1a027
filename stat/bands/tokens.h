// Tokens of the template language, the one scanner of template and band
// lines, and field alignment.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct CludgeCall {
  std::string Name;                  // up to the first '(', '@' included
  std::array<std::string, 10> Args;  // Args[0] is the first argument
  uint8_t ArgCount = 0;
  uint8_t Length = 0;  // '@' to ')' inclusive
  bool operator==(const CludgeCall&) const = default;
};

// The token whose '@' stands at 0-based `position`, or nullopt when no ')'
// follows on the line.
std::optional<CludgeCall> ParseCludgeCall(std::string_view line, size_t position);

// What becomes of a token: `replacement` takes its place (empty: it
// vanishes); false ends the scan, and with it the line.
using TokenHandler = std::function<bool(const CludgeCall& call, std::string& replacement)>;

// Replaces the tokens of `line` from left to right, as template lines and
// band lines both are. Inserted values are not scanned again, and the line is
// cut to 255 after each. A '@' that no ')' follows starts no token; then no
// later '@' can either, so it and the rest of the line stay as they are.
// False when the handler ended the scan.
bool ExpandTokens(std::string& line, const TokenHandler& handle);

std::string CentreText(std::string_view text, int width);

}  // namespace qv
