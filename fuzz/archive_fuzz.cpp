// The sessions archive and the money total over arbitrary bytes: the day's
// three file steps, the week's traffic and the standard cludges, on the
// example station's day. Input: a flag byte, the archive, a line
// "----8<----", then "Quorvik.$$".
#include <cstdlib>

#include "common/messages.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/station.h"
#include "stat/archive/statistics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qv::fuzz::Station& station = qv::fuzz::ExampleStation();
  qv::fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  qv::FakePlatform fake;
  station.LayOut(fake);
  fake.files.Put("archive.log", input.Until("\n----8<----\n"));
  const std::string money = input.Rest();
  if (flags & 1) fake.files.Put(qv::kMoneyFile, money);
  qv::Run run(fake.platform);
  station.Fill(run);
  run.settings.Debug = (flags & 2) != 0;
  if (flags & 4) {
    // The first of a month, when the total starts again.
    fake.clock.Set(qv::Date{2026, 12, 1, 2});
    run.today = qv::Date{2026, 12, 1, 2};
  }
  try {
    if (flags & 8) {
      qv::ReadArchive(run, (flags & 16) != 0);
    } else {
      qv::PrepareData(run);
    }
    qv::LoadStandardCludges(run);
  } catch (const qv::FatalStop&) {
  } catch (const qv::IoFailure&) {
    std::abort();  // the fake fails nothing here
  }
  return 0;
}
