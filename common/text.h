// Conversions between texts and numbers, field filling, the token filter and
// the working-time setting. Texts are code page 866 bytes of at most 255
// characters. None of these reports an error: bad input gives 0 or a shorter
// text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr size_t kMaxText = 255;

// The first `width` bytes of a text (the one place a field width is applied).
std::string Cut(std::string_view text, size_t width);

// The text in double quotes, as messages name a file or a value.
std::string Quoted(std::string_view text);

// Adds blanks up to `width`: after the text for side 0, in front for side 1.
std::string PadText(std::string_view text, int16_t width, int side);
std::string IntToText(int64_t value);
int32_t TextToInt(std::string_view text);
// The number a text holds whole, as TextToInt and TextToReal read it;
// nullopt where they give 0 for want of a number.
std::optional<int32_t> ReadIntText(std::string_view text);
std::optional<double> ReadRealText(std::string_view text);
// Whether two texts are equal when the letter case of A-Z is ignored (the
// values of settings such as Log_Format).
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// Two decimals, halves away from zero after rounding to 15 significant
// digits; never "-0.00"; non-finite values give "0.00".
std::string RealToText(double value);
double TextToReal(std::string_view text);
// Keeps A-Z a-z 0-9, bytes 128-159 and - + _ = / : . # @ $ % ( ).
std::string CleanToken(std::string_view text);
// Like CleanToken, but keeps '*' too (for @Define expressions).
std::string CleanExpression(std::string_view text);
int32_t ParseWorkTime(std::string_view text);
// The hour Work_Time's working hours start at, read from its first two
// bytes; CM (mail at any hour) starts at 0.
int16_t WorkStartHour(std::string_view work_time);

// Rounding to a whole number, halves to the even neighbour; values outside
// the 32-bit range saturate and NaN gives 0.
int32_t RoundEven(double value);
// Wraps to the low 16 bits, as a signed 16-bit number.
int16_t Low16(int64_t value);

// The digits of a whole number in groups of three from the right, `divider`
// between the groups (none when it is empty); a leading '-' stays in front.
std::string GroupDigits(std::string_view text, std::string_view divider);

// Plain substring test; an empty needle is never contained.
bool Contains(std::string_view text, std::string_view needle);
// 1-based position of needle in text, 0 when absent or needle empty.
size_t Pos(std::string_view needle, std::string_view text);

}  // namespace qv
