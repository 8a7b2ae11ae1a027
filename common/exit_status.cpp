/*
 * Keeps error numbers 2 to 63; 0, 1 or 64 gives 74.
 */
#include "common/exit_status.h"

namespace qv {

int ExitStatusOfFileFailure(int error) {
  return error >= 2 && error < kExitUsage ? error : kExitFileFailure;
}

}  // namespace qv
