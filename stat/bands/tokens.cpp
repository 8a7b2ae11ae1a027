#include "stat/bands/tokens.h"

#include "common/text.h"

namespace qv {

std::optional<CludgeCall> ParseCludgeCall(std::string_view line, size_t position) {
  if (position >= line.size()) return std::nullopt;
  const size_t close = line.find(')', position + 1);
  if (close == std::string_view::npos) return std::nullopt;

  const std::string_view token = line.substr(position, close - position + 1);
  CludgeCall call;
  // Lines are at most 255 characters, so a token always fits the count.
  call.Length = static_cast<uint8_t>(token.size());
  const size_t open = token.find('(');
  if (open == std::string_view::npos) {
    // No argument list: the whole text is the name, and it matches nothing.
    call.Name = std::string(token);
    return call;
  }
  call.Name = std::string(token.substr(0, open));

  const std::string_view list = token.substr(open + 1, token.size() - open - 2);
  if (list.empty()) return call;
  unsigned count = 1;
  for (const char c : list) {
    if (c == ',') {
      ++count;
    } else if (count <= call.Args.size()) {
      call.Args[count - 1] += c;
    }
    // Characters of an eleventh and later argument have nowhere to go.
  }
  call.ArgCount = static_cast<uint8_t>(count > 255 ? 255 : count);
  return call;
}

bool ExpandTokens(std::string& line, const TokenHandler& handle) {
  size_t p = 0;
  while (p < line.size()) {
    if (line[p] != '@') {
      ++p;
      continue;
    }
    const auto call = ParseCludgeCall(line, p);
    if (!call) break;
    std::string replacement;
    if (!handle(*call, replacement)) return false;
    line.replace(p, call->Length, replacement);
    line = Cut(line, kMaxText);
    p += replacement.size();
  }
  return true;
}

std::string CentreText(std::string_view text, int width) {
  // The field width is an unsigned byte.
  const int field = static_cast<uint8_t>(static_cast<unsigned>(width));
  const int extra = field - static_cast<int>(text.size());
  if (extra <= 0) return std::string(text);
  const int before = extra / 2;
  std::string result(static_cast<size_t>(before), ' ');
  result.append(text);
  result.append(static_cast<size_t>(extra - before), ' ');
  return result;
}

}  // namespace qv
