/*
 * Caps half-hour busy seconds in one forward pass, so a long excess can cross several slots.
 */
#include "stat/log/day_log.h"

namespace qv {

namespace {
constexpr int32_t kHalfHour = 1800;
}  // namespace

HalfHourSeconds SpillOver(HalfHourSeconds busy) {
  for (size_t k = 0; k + 1 < busy.size(); ++k) {
    if (busy[k] > kHalfHour) {
      // Runs before the cap erases the excess: 4000 here passes on 2200.
      busy[k + 1] = static_cast<int32_t>(static_cast<int64_t>(busy[k + 1]) + busy[k] - kHalfHour);
      busy[k] = kHalfHour;
    }
  }
  if (busy.back() > kHalfHour) busy.back() = kHalfHour;
  return busy;
}

}  // namespace qv
