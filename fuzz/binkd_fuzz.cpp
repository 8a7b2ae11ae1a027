// The binkd log reader over an arbitrary log, as a binkd station and a
// T-Mail station with a binkd log beside it run it (the input as
// FuzzDatedLog, fuzz/dated_log.h, reads it).
#include "fuzz/dated_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first of a month and the first of a year are the edges of the search.
  static constexpr qv::Date kDates[] = {
      {2026, 12, 26, 6}, {2027, 1, 1, 5}, {2026, 3, 1, 0}, {2028, 3, 1, 3}, {2026, 12, 23, 3}};
  return qv::fuzz::FuzzDatedLog(qv::FormatRow(qv::LogFormat::kBinkd), kDates, data, size);
}
