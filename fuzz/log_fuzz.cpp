// The mailer log passes over an arbitrary log: the day search, Analyze and
// Tuning, as the main sequence runs them. Input: a byte for the date, one
// for the work start hour and the debug log, one for the language set, then
// the log's bytes.
#include <cstdlib>

#include "common/debug_log.h"
#include "common/messages.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/language_sets.h"
#include "platform/fake_platform.h"
#include "platform/text_reader.h"
#include "stat/log/log_passes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::Input input(data, size);
  // The first of a month and the first of a year are the edges of the search.
  static constexpr qv::Date kDates[] = {
      {2026, 12, 23, 3}, {2026, 3, 1, 0}, {2028, 3, 1, 3}, {2027, 1, 1, 5}, {2026, 12, 22, 2}};
  const qv::Date today = kDates[input.Byte() % std::size(kDates)];
  const uint8_t flags = input.Byte();
  qv::FakePlatform fake;
  const int16_t start_hour = static_cast<int16_t>(flags % 25);
  qv::DebugLog journal(fake.files, (flags & 0x80) != 0, false);
  const qv::LanguageSet language = qv::fuzz::FuzzLanguageSet(input.Byte());
  fake.files.Put("tmail.log", input.Rest());
  qv::DayLog t;
  try {
    qv::DayBuilder day(0);
    {
      qv::TextReader log(*fake.files.OpenRead("tmail.log"));
      qv::SeekToday(log, today, start_hour, journal);
      qv::Analyze(log, language, day, fake.console, journal);
    }
    qv::TextReader log(*fake.files.OpenRead("tmail.log"));
    qv::SeekToday(log, today, start_hour, journal);
    qv::Tuning(log, day, journal);
    t = std::move(day).Finish();
  } catch (const qv::StopError&) {
    // No line of the working day: the run stops with its message.
  } catch (const qv::IoFailure&) {
    std::abort();  // the fake log never fails a read
  }
  if (t.Sessions.size() != static_cast<size_t>(t.IncomingSessions + t.OutgoingSessions) &&
      t.Sessions.size() < 65536) {
    std::abort();  // every session counted once as incoming or outgoing
  }
  for (const qv::SessionRecord& s : t.Sessions) {
    if (s.Address.Text().size() > 20 || s.BytesReceived.Text().size() > 10 ||
        s.BytesSent.Text().size() > 10 || qv::FtnAddress::Parse(s.Address.Text()) != s.Address ||
        s.Duration.size() > 10 || s.Speed.size() > 6) {
      std::abort();  // the field widths of the session table
    }
  }
  for (const qv::EmptyCall& c : t.EmptyCalls) {
    if (c.Address.size() > 30) std::abort();
  }
  return 0;
}
