// Reads the working day of a binkd log as a binkd station's run will: the
// day search, then the sessions and calls to the log's end, and prints the
// day's figures. A driver for the benchmark until the program reads binkd
// logs itself: it times the reader, not a whole run.
//   read_binkd LOG YYYY-MM-DD [WORK_START_HOUR]
// Built by bench/build_read_binkd against the release build's library.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/journal.h"
#include "common/messages.h"
#include "platform/host.h"
#include "platform/text_reader.h"
#include "stat/log/binkd_log.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: read_binkd LOG YYYY-MM-DD [WORK_START_HOUR]\n", stderr);
    return 2;
  }
  const std::optional<qv::Date> today = qv::ParseIsoDate(argv[2]);
  if (!today) {
    std::fprintf(stderr, "read_binkd: not a date: %s\n", argv[2]);
    return 2;
  }
  const int start_hour = argc > 3 ? std::atoi(argv[3]) : 8;
  auto files = qv::MakeHostFileSystem();
  auto terminal = qv::MakeHostTerminal();
  qv::Console console(*terminal);
  auto file = files->OpenRead(argv[1]);
  if (!file) {
    std::fprintf(stderr, "read_binkd: cannot open %s\n", argv[1]);
    return 2;
  }
  try {
    qv::TextReader log(std::move(*file), qv::kBinkdLineLimit);
    qv::SilentJournal journal;
    qv::SeekBinkdDay(log, *today, start_hour, console, journal);
    const int64_t from = log.Offset();
    const qv::DayLog day = qv::ReadBinkdDay(log, 900, journal);
    size_t empty = 0;
    for (const qv::EmptyCall& call : day.EmptyCalls) empty += call.Count;
    std::printf(
        "day from byte %lld: %d sessions (%d in, %d out, %d aborted), %zu empty, "
        "%d calls without connection losing %d min\n",
        static_cast<long long>(from), day.Count(), day.IncomingSessions, day.OutgoingSessions,
        day.AbortedSessions, empty, day.FailedCalls, day.LostTime);
  } catch (const qv::FatalStop&) {
    return 1;
  } catch (const qv::IoFailure& e) {
    std::fprintf(stderr, "read_binkd: %s\n",
                 qv::DescribeIoFailure(e.error, e.action, e.path).c_str());
    return e.error;
  }
  return 0;
}
