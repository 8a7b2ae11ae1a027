/*
 * Parsing and arithmetic helpers that report trouble through their result instead of throwing: -1
 * for missing digits, 0 for no month, the largest value for an overflow.
 */
#include "stat/log/log_fields.h"

#include <iterator>
#include <limits>

#include "stat/log/day_builder.h"

namespace qv {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int TwoDigitsAt(std::string_view line, size_t at) {
  if (at + 2 > line.size() || !IsDigit(line[at]) || !IsDigit(line[at + 1])) return -1;
  return (line[at] - '0') * 10 + (line[at + 1] - '0');
}

int EnglishMonthAt(std::string_view line, size_t at) {
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (at + 3 > line.size()) return 0;
  const std::string_view name = line.substr(at, 3);
  for (size_t m = 0; m < std::size(kMonths); ++m) {
    if (name == kMonths[m]) return static_cast<int>(m) + 1;
  }
  return 0;
}

uint64_t LeadingDigits(std::string_view text, size_t* length) {
  uint64_t value = 0;
  size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    // Tests before multiplying, since unsigned overflow would wrap silently. After
    // 1844674407370955161 a digit 5 still fits exactly, while a 6 gives the maximum. Once there
    // the value stays, but the loop goes on so that length covers the whole run of digits.
    value = value > (std::numeric_limits<uint64_t>::max() - digit) / 10
                ? std::numeric_limits<uint64_t>::max()
                : value * 10 + digit;
  }
  *length = i;
  return value;
}

uint64_t AddSaturating(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}

int32_t ClockSpan(int32_t from, int32_t to) {
  if (to >= from) return to - from;
  // A small step back counts as lines written out of order; a larger one as midnight passed:
  // 23:59:50 to 00:00:10 is 10 - 86390 + 86400 = 20.
  return from - to <= kWriteOrderSlack ? 0 : to - from + kDaySeconds;
}

}  // namespace qv
