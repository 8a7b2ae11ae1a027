/*
 * Reads and writes the numbers, times and fields that texts hold, without keeping any state. The
 * two Read functions parse strictly and give nullopt unless the whole text is one number;
 * TextToInt and TextToReal turn that into 0, and the working-time functions build on TextToInt.
 * RealToText rounds on decimal digits instead of in binary. The two Clean functions share one test
 * of kept bytes, and ParseWorkTime cleans its text first so that it can read fixed columns.
 */
#include "common/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Both number readers start alike: blanks, then an optional sign. Returns the
// position after them.
size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
  // `negative` is written only when a sign is there, so the caller must set it beforehand. A tab
  // is not skipped, and a blank after the sign is left for the caller to refuse.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return i;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Takes an unsigned char because bytes from 128 up would be negative in a signed char and miss the
// Cyrillic range.
bool IsTokenChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c >= 128 && c <= 159) return true;  // capital Cyrillic letters of code page 866
  switch (c) {
    case '-':
    case '+':
    case '_':
    case '=':
    case '/':
    case ':':
    case '.':
    case '#':
    case '@':
    case '$':
    case '%':
    case '(':
    case ')':
      return true;
    default:
      return false;
  }
}

// Adds one to a string of decimal digits, growing it on a carry out.
void IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string Cut(std::string_view text, size_t width) { return std::string(text.substr(0, width)); }

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

std::string PadText(std::string_view text, int16_t width, int side) {
  std::string result(text);
  // Signed 64 bits, so that a negative width or a text longer than the field gives a negative
  // count instead of wrapping to a huge one.
  const int64_t missing = static_cast<int64_t>(width) - static_cast<int64_t>(text.size());
  if (missing <= 0) return result;
  if (side == 0) {
    result.append(static_cast<size_t>(missing), ' ');
  } else if (side == 1) {
    result.insert(0, static_cast<size_t>(missing), ' ');
  }
  return result;
}

std::string IntToText(int64_t value) { return std::to_string(value); }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) {
    // Folded by hand instead of with tolower, so the locale plays no part.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

int32_t TextToInt(std::string_view text) { return ReadIntText(text).value_or(0); }

std::optional<int32_t> ReadIntText(std::string_view text) {
  bool negative = false;
  size_t i = SkipBlanksAndSign(text, negative);
  if (i < text.size() && text[i] == '$') {
    ++i;
    if (i == text.size()) return std::nullopt;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
      const int digit = HexDigit(text[i]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<uint64_t>(digit);
      // Tested at each digit, so the value fits 32 bits before the next times 16 and a long text
      // cannot overflow it.
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    // The 32 bits are taken as a signed number; the sign then wraps like it.
    uint32_t bits = static_cast<uint32_t>(value);
    // "-$10" gives 0 - 16, which reads as -16; "$FFFFFFFF" without a sign reads as -1.
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // 2^31 itself is let through because "-2147483648" needs it; without a minus it is refused
    // after the loop.
    if (value > int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string RealToText(double value) {
  if (!std::isfinite(value) || value == 0) return "0.00";
  const bool negative = value < 0;
  // Fifteen significant digits give back the decimal the figure was meant as
  // (14.374999999999998 reads as 14.375), so that its half rounds up.
  char buffer[40];
  // The layout is fixed: a digit, the point, 14 digits, "e" at index 16 and the signed exponent
  // from 17. 14.375 gives "1.43750000000000e+01".
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  std::string mantissa;
  mantissa += buffer[0];
  mantissa.append(buffer + 2, 14);
  const int exponent = std::atoi(buffer + 17);  // after "d.dddddddddddddde"

  // Digit k of the mantissa is worth 10^(exponent - k); counted in hundredths
  // the first `kept` digits form the result and the next one decides.
  const int kept = exponent + 3;
  std::string hundredths;
  if (kept <= 0) {
    // With `kept` at 0 the first digit is the thousandths: 0.005 becomes one hundredth, 0.004
    // none. Below 0 the value is under 0.001 and vanishes.
    hundredths.assign(1, kept == 0 && mantissa[0] >= '5' ? '1' : '0');
  } else if (kept >= static_cast<int>(mantissa.size())) {
    // The 15 digits end at or before the hundredths, so zeros fill the rest and nothing is left to
    // round.
    hundredths = mantissa + std::string(static_cast<size_t>(kept) - mantissa.size(), '0');
  } else {
    // For 14.375 the exponent is 1 and 4 digits are kept, "1437"; the next one, 5, makes it
    // "1438", shown as 14.38.
    hundredths = mantissa.substr(0, static_cast<size_t>(kept));
    if (mantissa[static_cast<size_t>(kept)] >= '5') IncrementDigits(hundredths);
  }

  const size_t first = hundredths.find_first_not_of('0');
  // Returns before the sign is put on, which keeps -0.004 from becoming "-0.00".
  if (first == std::string::npos) return "0.00";
  hundredths.erase(0, first);
  if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');
  std::string result = negative ? "-" : "";
  result.append(hundredths, 0, hundredths.size() - 2);
  result += '.';
  result.append(hundredths, hundredths.size() - 2, 2);
  return result;
}

double TextToReal(std::string_view text) { return ReadRealText(text).value_or(0); }

std::optional<double> ReadRealText(std::string_view text) {
  bool negative = false;
  size_t i = SkipBlanksAndSign(text, negative);
  // from_chars takes no leading '+', so it starts after the sign, which is applied at the end. The
  // scan comes first because from_chars would also accept "inf" and "nan".
  const size_t number = i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data() + number, text.data() + text.size(), value);
  // A well-formed number that a double cannot hold, such as "1e999", is refused here.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::string CleanToken(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (IsTokenChar(static_cast<unsigned char>(c))) result += c;
  }
  return result;
}

std::string CleanExpression(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (c == '*' || IsTokenChar(static_cast<unsigned char>(c))) result += c;
  }
  return result;
}

int32_t ParseWorkTime(std::string_view text) {
  if (text == "CM") return 1440;
  const std::string clean = CleanToken(text);
  // Columns count from 1 in "HH:MM-HH:MM": hours at 1 and 7, minutes at 4 and 10. A field past the
  // end is 0, which also keeps substr from throwing.
  auto field = [&clean](size_t column) {
    if (column > clean.size()) return 0;
    return TextToInt(std::string_view(clean).substr(column - 1, 2));
  };
  const int32_t start = field(1) * 60 + field(4);
  const int32_t end = field(7) * 60 + field(10);
  // An end not after the start lies on the next day: 22:00-06:30 is 1440 - 1320 + 390 = 510
  // minutes. Equal times give the full 1440.
  if (end > start) return end - start;
  return 1440 - start + end;
}

int16_t WorkStartHour(std::string_view work_time) {
  return work_time == "CM" ? int16_t{0} : Low16(TextToInt(Cut(work_time, 2)));
}

int32_t RoundEven(double value) {
  if (std::isnan(value)) return 0;
  // Halves go to the even neighbour under the default rounding mode, which nearbyint follows.
  const double rounded = std::nearbyint(value);
  // Saturated before the cast, because casting a double outside the int32_t range is undefined.
  if (rounded >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

int16_t Low16(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value)));
}

bool Contains(std::string_view text, std::string_view needle) {
  return !needle.empty() && text.find(needle) != std::string_view::npos;
}

size_t Pos(std::string_view needle, std::string_view text) {
  if (needle.empty()) return 0;
  const size_t at = text.find(needle);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string GroupDigits(std::string_view text, std::string_view divider) {
  if (divider.empty()) return std::string(text);
  std::string result;
  const size_t length = text.size();
  for (size_t i = 0; i < length; ++i) {
    const size_t from_right = length - i;
    // "-123456" has six digits after the sign; without this test a divider would follow the sign,
    // as in "-,123,456".
    const bool after_sign = i == 1 && text[0] == '-';
    if (i > 0 && !after_sign && from_right % 3 == 0) result += divider;
    result += text[i];
  }
  return Cut(result, kMaxText);
}

}  // namespace qv
