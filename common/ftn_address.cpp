#include "common/ftn_address.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "common/text.h"

namespace qv {

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first four runs of digits of a text; a run past 32 bits reads as 0.
std::array<int32_t, 4> DigitRuns(std::string_view text) {
  std::array<int32_t, 4> parts{};
  std::array<int64_t, 4> values{};
  std::array<bool, 4> overflow{};
  size_t current = 0;
  for (const char c : text) {
    if (IsDigit(c)) {
      int64_t& value = values[current];
      if (!overflow[current]) {
        value = value * 10 + (c - '0');
        overflow[current] = value > std::numeric_limits<int32_t>::max();
      }
    } else if (++current == parts.size()) {
      break;
    }
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i] = overflow[i] ? 0 : static_cast<int32_t>(values[i]);
  }
  return parts;
}

// "Z:N/F.P" uncut, written in one piece, at most `width` of it: the export
// prints one per session.
std::string FullText(const std::array<int32_t, 4>& parts, size_t width = std::string::npos) {
  static constexpr char kSeparators[] = {':', '/', '.'};
  char text[4 * 11];
  char* end = text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) *end++ = kSeparators[i - 1];
    end = std::to_chars(end, text + sizeof text, parts[i]).ptr;
  }
  return std::string(text, std::min(static_cast<size_t>(end - text), width));
}

}  // namespace

FtnAddress::FtnAddress(int32_t zone, int32_t net, int32_t node, int32_t point)
    : parts_{zone < 0 ? 0 : zone, net < 0 ? 0 : net, node < 0 ? 0 : node, point < 0 ? 0 : point} {
  Fit();
}

FtnAddress FtnAddress::ConnectFailed() {
  FtnAddress address;
  address.connected_ = false;
  return address;
}

FtnAddress FtnAddress::Read(std::string_view text) {
  FtnAddress address;
  address.parts_ = DigitRuns(text);
  address.Fit();
  return address;
}

std::optional<FtnAddress> FtnAddress::Parse(std::string_view text) {
  if (text == kConnectFailedText) return ConnectFailed();
  if (text.size() < kWidth) {
    // Shorter than the field, it is the whole form, read in one pass: an
    // archive holds one per session.
    static constexpr char kSeparators[] = {':', '/', '.'};
    FtnAddress address;
    size_t i = 0;
    for (size_t part = 0;; ++part) {
      const size_t first = i;
      int64_t value = 0;
      for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
      const size_t digits = i - first;
      if (digits == 0 || (digits > 1 && text[first] == '0') ||
          value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
      }
      address.parts_[part] = static_cast<int32_t>(value);
      if (part == 3) {
        if (i != text.size()) return std::nullopt;
        return address;
      }
      if (i == text.size() || text[i] != kSeparators[part]) return std::nullopt;
      ++i;
    }
  }
  if (text.size() > kWidth) return std::nullopt;
  const FtnAddress address = Read(text);
  if (address.Text() != text) return std::nullopt;
  return address;
}

void FtnAddress::Fit() {
  const std::string text = FullText(parts_);
  // The cut text is a beginning of the full text of what it reads as, so a
  // second cut gives the same text.
  if (text.size() > kWidth) parts_ = DigitRuns(Cut(text, kWidth));
}

std::string FtnAddress::Text() const {
  if (!connected_) return std::string(kConnectFailedText);
  return FullText(parts_, kWidth);
}

}  // namespace qv
