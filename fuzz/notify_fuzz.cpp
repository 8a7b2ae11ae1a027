// "notify.log" read and kept by the notify list band over arbitrary bytes,
// with an arbitrary band section, on the example station's day. Input: a
// flag byte, the band's line templates up to a line "----8<----", then the
// bytes of "notify.log".
#include <cstdlib>
#include <memory>

#include "common/debug_log.h"
#include "common/messages.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/station.h"
#include "platform/text_reader.h"
#include "stat/bands/bands.h"
#include "stat/bands/notify_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qv::fuzz::Station& station = qv::fuzz::ExampleStation();
  qv::fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  qv::FakePlatform fake;
  station.LayOut(fake);
  fake.files.Put("band.tpl", input.Until("\n----8<----\n") + "\r\n@/NotifyListBand\r\nafter\r\n");
  const std::string notify = input.Rest();
  if (!(flags & 1)) fake.files.Put(qv::kNotifyFileName, notify);
  qv::DebugLog journal(fake.files, (flags & 2) != 0, false);
  const qv::DayLog day = (flags & 4) ? qv::DayLog{} : station.day;  // 4: every station silent
  std::vector<qv::FtnAddress> watched = station.config.NotifyList;
  if (flags & 8) {
    // More watched stations than the file has entries.
    for (int32_t i = 0; i < 60; ++i) watched.emplace_back(2, 1, i, 0);
  }
  qv::NotifyFile store(fake.files, fake.console, journal);
  qv::StringSink report;
  try {
    qv::TextReader band(*fake.files.OpenRead("band.tpl"));
    qv::NotifyListBand(band, watched, day, station.figures.day.CallsTime, station.today, store,
                       report);
  } catch (const qv::StopError&) {
  } catch (const qv::IoFailure&) {
    std::abort();  // the fake fails nothing here
  }
  // Whatever it read, the band leaves a whole file behind or none.
  if (fake.files.Has(qv::kNotifyFileName)) {
    const size_t written = fake.files.Get(qv::kNotifyFileName).size();
    if (written != qv::kNotifyFileSize && fake.files.Get(qv::kNotifyFileName) != notify) {
      std::abort();
    }
  }
  return 0;
}
