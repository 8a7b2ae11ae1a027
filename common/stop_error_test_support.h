// Runs a stage in a test as the program's edge runs it: a StopError it
// throws is shown on the console as the run shows it, so that a test reads
// the screen the operator reads.
#pragma once

#include "common/messages.h"
#include "common/stop_error.h"

namespace qv::testing {

// Whether `step` stopped; its StopError is then on `console`.
template <class Step>
bool StopShown(Console& console, Step&& step) {
  try {
    step();
  } catch (const StopError& stop) {
    ShowStopError(console, stop);
    return true;
  }
  return false;
}

}  // namespace qv::testing
