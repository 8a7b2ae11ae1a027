// The working days a reader of the history asks for: --from and --to of
// the export, both ends included, an open end taking all. A day is its
// block's day, so a session of the evening before comes with the working
// day it is archived with.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace qv {

// YYYYMMDD: days compare as their keys do.
constexpr int32_t DayKey(const Date& day) { return day.Year * 10000 + day.Month * 100 + day.Day; }

struct DateRange {
  std::optional<Date> From;
  std::optional<Date> To;
  bool Holds(const Date& day) const;
};

}  // namespace qv
