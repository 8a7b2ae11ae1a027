/*
 * Tests a day by its YYYYMMDD key; a missing end passes.
 */
#include "stat/archive/date_range.h"

namespace qv {

bool DateRange::Holds(const Date& day) const {
  return (!From || DayKey(day) >= DayKey(*From)) && (!To || DayKey(day) <= DayKey(*To));
}

}  // namespace qv
