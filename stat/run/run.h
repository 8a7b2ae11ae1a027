// The run context: every record of one run of quorvik, passed by reference
// to each step. A step reads what earlier steps filled and fills its own part.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/platform.h"
#include "stat/archive/totals.h"
#include "stat/bands/notify_file.h"
#include "stat/log/sessions.h"
#include "stat/run/settings.h"
#include "stat/template/engine_state.h"

namespace qv {

struct Run {
  explicit Run(Platform& p) : platform(p) {}
  Platform& platform;
  std::vector<std::string> args;  // command-line arguments after the program name
  Settings settings;
  LanguageSet language;
  Date today;
  SessionTable sessions;
  DayTotals totals;
  WeeklyTotals week;
  EngineState engine;
  TextPage saved_screen;  // SaveScreen's area
  // An earlier run of today stopped before its report was done.
  bool day_resumed = false;
  NotifyFileImage notify_file;  // the notify list band's copy of "notify.log"
};

}  // namespace qv
