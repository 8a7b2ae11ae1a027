// The sessions archive and the money total over arbitrary bytes: the day's
// three file steps, the week's traffic and the standard cludges, on the
// example station's day. Input: a flag byte, the archive, a line
// "----8<----", then "Quorvik.$$".
#include <cstdlib>

#include "common/debug_log.h"
#include "common/messages.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/station.h"
#include "stat/archive/statistics.h"
#include "stat/template/cludges.h"
#include "stat/template/standard_cludges.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qv::fuzz::Station& station = qv::fuzz::ExampleStation();
  qv::fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  qv::FakePlatform fake;
  station.LayOut(fake);
  fake.files.Put("archive.log", input.Until("\n----8<----\n"));
  const std::string money = input.Rest();
  if (flags & 1) fake.files.Put(qv::kMoneyFile, money);
  qv::DebugLog journal(fake.files, (flags & 2) != 0, false);
  qv::Date today = station.today;
  if (flags & 4) {
    // The first of a month, when the total starts again.
    today = qv::Date{2026, 12, 1, 2};
    fake.clock.Set(today);
  }
  const qv::Settings& settings = station.config.settings;
  try {
    qv::DayFigures figures = station.figures;
    if (flags & 8) {
      qv::ReadArchive(fake.files, settings.Archive_Name, figures.day.OutboundSize,
                      (flags & 16) != 0, journal);
    } else {
      figures = qv::PrepareData(fake.platform, settings, station.day, today, journal);
    }
    if (flags & 8) figures.week = qv::LoadWeeklyTotals(fake.files, settings.Archive_Name);
    qv::CludgeTable cludges;
    qv::LoadStandardCludges(cludges, qv::ReportInputs{station.config, station.day, figures, today},
                            journal);
  } catch (const qv::StopError&) {
  } catch (const qv::IoFailure&) {
    std::abort();  // the fake fails nothing here
  }
  return 0;
}
