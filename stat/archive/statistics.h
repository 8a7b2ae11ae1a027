// The day's figures, the money total and the sessions archive.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace qv {

struct Run;

void PrepareData(Run& run);
void UpdateMoneyTotal(Run& run);
void AppendDayBlock(Run& run);
void ReadArchive(Run& run);
void SeekAnalyzeArchive(Run& run, TextReader& archive);
void LoadWeeklyTotals(Run& run);
void LoadStandardCludges(Run& run);

inline constexpr const char* kMoneyFile = "Quorvik.$$";

// The 6-byte real of the money file.
std::array<uint8_t, 6> ToReal48(double value);
double FromReal48(const std::array<uint8_t, 6>& bytes);

}  // namespace qv
