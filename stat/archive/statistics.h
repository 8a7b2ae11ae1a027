// The day's figures, the money total and the sessions archive.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/text_reader.h"

namespace qv {

struct Run;

void PrepareData(Run& run);
void UpdateMoneyTotal(Run& run);
// True when today's day block was written by this call (the first run of
// the day); false when the archive already held it.
bool AppendDayBlock(Run& run);
// `day_block_written`: AppendDayBlock wrote today's block in this run, so its
// outbound size is the prior size when the archive holds only that block.
void ReadArchive(Run& run, bool day_block_written);
void SeekAnalyzeArchive(Run& run, TextReader& archive);
void LoadWeeklyTotals(Run& run);
// The run has made its report: the note that guards the day's money against
// an unfinished run is removed.
void EndDayRun(Run& run);
void LoadStandardCludges(Run& run);

inline constexpr const char* kMoneyFile = "Quorvik.$$";
// The money total before the day's first run, with the day: every run of that
// day counts the day's spending once, from the same total.
inline constexpr const char* kMoneyDayFile = "Quorvik.day";

// The 6-byte real of the money file.
std::array<uint8_t, 6> ToReal48(double value);
double FromReal48(const std::array<uint8_t, 6>& bytes);

}  // namespace qv
