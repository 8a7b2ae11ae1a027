// The fields the text readers of mailer logs read alike: two-digit numbers
// at fixed columns, English month names, runs of digits and the span of two
// times of day.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int32_t kDaySeconds = 86400;

// Two digits at `at`, or -1.
int TwoDigitsAt(std::string_view line, size_t at);

// 1-12 for the English three-letter month name at `at`, 0 for anything
// else: the mailers write their months in English whatever the locale.
int EnglishMonthAt(std::string_view line, size_t at);

// The decimal digits at the front of `text` as a number, saturating; the
// digits' count goes to *length.
uint64_t LeadingDigits(std::string_view text, size_t* length);

uint64_t AddSaturating(uint64_t a, uint64_t b);

// Seconds from `from` to `to`, both times of day: a day is added when the
// time goes back further than the order in which several processes write
// their lines, as when a session runs past midnight.
int32_t ClockSpan(int32_t from, int32_t to);

}  // namespace qv
