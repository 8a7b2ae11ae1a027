// The operator's trace of a run, handed to every stage that reports into it,
// so that no stage reaches up to the one that keeps the files.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace qv {

class DebugJournal {
 public:
  virtual ~DebugJournal() = default;
  // One line of "debug.log" (when the station keeps one); never fails.
  virtual void Note(std::string_view line) = 0;
  // One shot of the screen into "scrshot.dat" (when the station keeps them).
  virtual void Shot(const TextPage& page) = 0;
};

// A journal that keeps nothing.
class SilentJournal : public DebugJournal {
 public:
  void Note(std::string_view) override {}
  void Shot(const TextPage&) override {}
};

}  // namespace qv
