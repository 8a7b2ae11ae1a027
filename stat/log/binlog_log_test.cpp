/*
 * Checks the binary log reader against logs built in memory: records packed by `Bytes` are joined
 * into one string and put on a fake platform, and `Read` hands that file to ReadBinlogDay with the
 * writer, day, start hour, UTC offset and way of reading that a `Run` holds. The result is
 * compared as a whole DayLog or by its start times. The decoding of a record, the two writers'
 * status bits and the writers' names are tested on their own, and the last test goes through the
 * station's and the side log's entry points.
 */
#include "stat/log/binlog_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/stop_error_test_support.h"
#include "platform/fake_platform.h"
#include "stat/log/day_builder.h"
#include "stat/log/day_log_test_support.h"
#include "stat/log/log_open.h"
#include "tests/support/station_files.h"

namespace qv {
namespace {

// One record as the writers store it, little-endian.
struct Fields {
  uint16_t zone, net, node, point;
  // Wider than the four bytes stored, so that a result of `At` fits here without a narrowing
  // conversion; `Bytes` keeps its low 32 bits.
  int64_t start;
  uint32_t length, received, sent;
  uint8_t files_received, files_sent;
  uint16_t status;
};

// The order and sizes of the `put` calls are the record's layout: four fields of 2 bytes, four of
// 4, two of 1 and one of 2 make 28. A field moved here shifts every one after it.
std::string Bytes(const Fields& f) {
  std::string bytes;
  const auto put = [&](uint64_t value, int size) {
    // The shift binds before the mask, so each turn takes one byte, the lowest first: a net of
    // 5020 (0x139C) is stored as 9C 13.
    for (int k = 0; k < size; ++k) bytes += static_cast<char>(value >> (8 * k) & 0xFF);
  };
  put(f.zone, 2);
  put(f.net, 2);
  put(f.node, 2);
  put(f.point, 2);
  put(static_cast<uint64_t>(f.start), 4);
  put(f.length, 4);
  put(f.received, 4);
  put(f.sent, 4);
  put(f.files_received, 1);
  put(f.files_sent, 1);
  put(f.status, 2);
  return bytes;
}

// Applies no time zone: the same number stands for local time in a binkd record and for UTC in an
// argus one.
int64_t At(int year, int month, int day, int hour, int minute, int second) {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// A host east of UTC by `offset` seconds.
class ZoneClock : public Clock {
 public:
  explicit ZoneClock(int64_t offset) : offset_(offset) {}
  // The day under test is passed to the reader as `Run::today`, so the clock has none to give.
  std::optional<Date> Today() override { return std::nullopt; }
  int64_t LocalSeconds(int64_t utc_seconds) override { return utc_seconds + offset_; }

 private:
  int64_t offset_;
};

// The tests fill this by position, as in `{log, writer, today, start_hour, zone, mappable,
// short_reads}`, and leave the tail to the defaults. A new field belongs at the end, or those
// lists change their meaning.
struct Run {
  std::string log;
  BinlogWriter writer = BinlogWriter::kBinkd;
  Date today{2026, 12, 23, 3};
  int start_hour = 8;
  int64_t zone = 0;
  bool mappable = true;
  bool short_reads = false;  // each read gives at most a few bytes, no whole records
};

// A file whose reads give less than asked, as a host may.
class ShortReads : public InputFile {
 public:
  explicit ShortReads(InputFile& file) : file_(file) {}
  // 1000 is no multiple of 28: a full read gives 35 whole records (980 bytes) and 20 bytes of the
  // next, so the reader has to join a record across two reads.
  size_t Read(char* data, size_t n) override { return file_.Read(data, std::min<size_t>(n, 1000)); }
  int64_t Size() override { return file_.Size(); }
  void Seek(int64_t offset) override { file_.Seek(offset); }
  bool CanReadAt() const override { return file_.CanReadAt(); }
  size_t ReadAt(int64_t offset, char* data, size_t n) override {
    return file_.ReadAt(offset, data, std::min<size_t>(n, 1000));
  }

 private:
  InputFile& file_;
};

// Runs one whole reading on a fresh platform, with 600 work minutes in every case. The DayLog is
// returned by value, so it outlives the file and the clock made here.
std::optional<DayLog> Read(const Run& run) {
  FakePlatform fake;
  fake.files.SetMappable(run.mappable);
  fake.files.Put("binkd.sts", run.log);
  ZoneClock clock(run.zone);
  SilentJournal journal;
  auto file = fake.files.OpenRead("binkd.sts");
  // Holds a reference to the opened file, so it must be declared after `file`. It is built for
  // every run but read from only when `short_reads` is set.
  ShortReads pieces(**file);
  return ReadBinlogDay(run.short_reads ? pieces : **file, run.writer, clock, run.today,
                       run.start_hour, 600, journal);
}

// Takes the speed last, unlike `Record`, so that it can default to "TCP", the speed expected of a
// session over IP.
SessionRecord Session(const char* address, const char* received, const char* sent,
                      const char* start, const char* duration, int32_t seconds, int outgoing,
                      int failed, const char* speed = "TCP") {
  return Record(address, received, sent, start, duration, seconds, outgoing, speed, failed);
}

std::string Sample() {
  return testing::ReadHostFile(std::string(QUORVIK_SOURCE_DIR) +
                               "/stat/log/testdata/binlog/scenarios-2026-12-22_23.B.binkd.sts");
}

TEST(DecodeBinlogRecord, TheFieldsOfABinkdRecord) {
  // Record 1 of the sample (its dump: 2:9999/1.0, 2026-12-23 09:05:12, 0 s,
  // 45326522 received, 45664212 sent, 5/5 files, status 2).
  const std::string bytes = Sample().substr(28, 28);
  // Offset 28 is the second record, the count starting from 0. Its start is 20810 days of 86400 s
  // and 32712 s more, which is 09:05:12.
  const BinlogRecord r = DecodeBinlogRecord(bytes);
  EXPECT_EQ(r.zone, 2);
  EXPECT_EQ(r.net, 9999);
  EXPECT_EQ(r.node, 1);
  EXPECT_EQ(r.point, 0);
  EXPECT_EQ(r.start, 1798016712u);
  EXPECT_EQ(r.length, 0u);
  EXPECT_EQ(r.received, 45326522u);
  EXPECT_EQ(r.sent, 45664212u);
  EXPECT_EQ(r.files_received, 5);
  EXPECT_EQ(r.files_sent, 5);
  EXPECT_EQ(r.status, 2);
  // The high bytes of every field count.
  const BinlogRecord high = DecodeBinlogRecord(std::string(28, '\xFF'));
  EXPECT_EQ(high.point, 0xFFFF);
  EXPECT_EQ(high.start, 0xFFFFFFFFu);
  EXPECT_EQ(high.status, 0xFFFF);
}

TEST(ReadBinlogSession, TheStatusBitsOfEachWriter) {
  constexpr int64_t kStart = 1798016712;
  // clang-format off
  const struct {
    const char* name;
    BinlogWriter writer;
    uint16_t zone;
    // For binkd 1 is a call out, 2 a call in and 3 a failure, which leaves no direction and reads
    // as not outgoing. In the argus cases 0x02 goes with outgoing, 0x04 with success and 0x10 with
    // IP, so 0x0E is an outgoing, successful session that was not over IP.
    uint16_t status;
    bool outgoing, failed, addressed, over_ip;
  } cases[] = {
      {"binkd: we called",                        BinlogWriter::kBinkd, 2, 1, true,  false, true,  true},
      {"binkd: the remote called",                BinlogWriter::kBinkd, 2, 2, false, false, true,  true},
      {"binkd: failed, the direction is lost",    BinlogWriter::kBinkd, 2, 3, false, true,  true,  true},
      {"binkd: failed before an address",         BinlogWriter::kBinkd, 0, 3, false, true,  false, true},
      {"argus: incoming, successful, over IP",    BinlogWriter::kArgus, 2, 0x15, false, false, true, true},
      {"argus: outgoing, failed, over a modem",   BinlogWriter::kArgus, 2, 0x02, true,  true,  true,  false},
      {"argus: outgoing, successful, protected",  BinlogWriter::kArgus, 2, 0x0E, true,  false, true,  false},
      {"argus: its failure keeps the direction",  BinlogWriter::kArgus, 2, 0x11, false, true,  true,  true},
  };
  // clang-format on
  ZoneClock clock(3 * 3600);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Net, node and point are 0 here, so the zone alone tells a known address (2:0/0.0) from the
    // unknown one (0:0/0.0).
    const BinlogRecord record =
        DecodeBinlogRecord(Bytes({c.zone, 0, 0, 0, kStart, 0, 0, 0, 0, 0, c.status}));
    const BinlogSession s = ReadBinlogSession(record, c.writer, clock);
    EXPECT_EQ(s.outgoing, c.outgoing);
    EXPECT_EQ(s.failed, c.failed);
    EXPECT_EQ(s.addressed, c.addressed);
    EXPECT_EQ(s.over_ip, c.over_ip);
    // binkd writes local time already, the other UTC.
    EXPECT_EQ(s.local_start, c.writer == BinlogWriter::kBinkd ? kStart : kStart + 3 * 3600);
  }
}

TEST(FindBinlogWriter, NamesInAnyCase) {
  EXPECT_EQ(FindBinlogWriter(""), BinlogWriter::kBinkd);
  EXPECT_EQ(FindBinlogWriter("BinkD"), BinlogWriter::kBinkd);
  EXPECT_EQ(FindBinlogWriter("ARGUS"), BinlogWriter::kArgus);
  // An unknown name gives no writer instead of the default an empty value gets, so a misspelt
  // setting can be told from an unset one.
  EXPECT_EQ(FindBinlogWriter("radius"), std::nullopt);
  EXPECT_EQ(BinlogWriterChoices("nor"), "binkd nor argus");
}

// The sample, worked out by hand from its dump: the session across midnight
// opens the day (the evening before), the failed ones lose their direction
// and count as incoming and aborted, none of them is an empty call.
TEST(ReadBinlogDay, TheSampleLog) {
  const auto in = [](const char* received, const char* sent, const char* start, int32_t seconds,
                     int failed) {
    return Session("2:9999/1.0", received, sent, start, DurationText(seconds).c_str(), seconds, 0,
                   failed);
  };
  DayLog expected;
  // In order of start: the first entry began on the evening of the 22nd, and so stands before the
  // morning's although its clock time is the latest.
  expected.Sessions = {
      in("26110", "15000000", "23:59:52", 29, 0),
      in("45326522", "45664212", "09:05:12", 0, 0),
      in("27648", "40960", "09:20:42", 0, 0),
      Session("2:9999/1.0", "3174356", "3343170", "09:34:24", "0:00:00", 0, 1, 0),
      in("0", "0", "10:45:02", 13, 1),
      in("0", "0", "11:01:12", 0, 1),
      in("0", "0", "11:03:25", 0, 1),
      in("0", "0", "11:03:28", 0, 1),
      in("0", "0", "11:03:31", 0, 1),
      in("0", "0", "11:06:32", 0, 1),
      in("0", "0", "11:08:42", 0, 1),
      in("0", "0", "11:31:02", 60, 1),
      in("0", "42000000", "11:40:02", 20, 0),
      in("0", "0", "11:50:02", 14, 1),
      in("42000000", "0", "11:55:02", 67, 0),
      in("24576", "9000000", "12:01:02", 18, 0),
      in("0", "9000000", "12:15:02", 17, 0),
      in("9000000", "42000000", "13:01:02", 80, 0),
  };
  // The 18 sessions split into 17 and 1; the nine failed ones are among the 17, because a binkd
  // failure reads as incoming.
  expected.IncomingSessions = 17;
  expected.OutgoingSessions = 1;
  expected.AbortedSessions = 9;
  // One slot is half an hour, and a session's seconds all go to the slot it began in: 23:59:52
  // falls in slot 47, which takes the full 29 s although the session ends after midnight.
  expected.BusySeconds[47] = 29;
  expected.BusySeconds[21] = 13;
  // The four sessions with a length that began from 11:30 to 12:00, 161 s in all. The seven
  // failures without a length add nothing to any slot.
  expected.BusySeconds[23] = 60 + 20 + 14 + 67;
  expected.BusySeconds[24] = 18 + 17;
  expected.BusySeconds[26] = 80;
  // The fullest slot holds 161 s of its 1800, and the graph's seconds equal the plain ones here;
  // the argus test below has a slot that overruns.
  expected.BusyGraphSeconds = expected.BusySeconds;
  expected.WorkMinutes = 600;
  EXPECT_EQ(Read({Sample()}), expected);

  // A record still being written (its first bytes only) changes nothing.
  EXPECT_EQ(Read({Sample() + Sample().substr(0, 17)}), expected);
}

TEST(ReadBinlogDay, WhichRecordsMakeTheDay) {
  // Packs an incoming binkd session with bytes both ways, so that the cases differ only in start
  // and length.
  const auto record = [](int64_t start, uint32_t length = 10) {
    return Bytes({2, 5020, 9, 0, start, length, 100, 200, 1, 1, 2});
  };
  const Date today{2026, 12, 23, 3};
  // clang-format off
  const struct {
    const char* name;
    std::string log;
    int start_hour;
    // Sorting goes by the full start and not by the clock time: 00:30:00 of the 24th comes after
    // 23:00:00 of the 23rd. In the left-out case, 100000 s from 06:00 on the 22nd end at 09:46:40
    // on the 23rd, which is why that record lies after the one of 09:00.
    std::vector<const char*> starts;  // of the day's sessions, in order; empty: no day
  } cases[] = {
      {"the day before's records before the start hour are not the day's",
       record(At(2026, 12, 22, 7, 59, 0)) + record(At(2026, 12, 22, 8, 0, 0)), 8, {"08:00:00"}},
      {"the evening before opens the day for a late start hour",
       record(At(2026, 12, 22, 19, 0, 0)) + record(At(2026, 12, 22, 20, 0, 0)), 23, {"20:00:00"}},
      {"a record of the same date a year back opens nothing",
       record(At(2025, 12, 23, 9, 0, 0)) + record(At(2026, 12, 23, 9, 0, 0)), 8, {"09:00:00"}},
      {"sessions are in the order they began, not ended",
       record(At(2026, 12, 23, 9, 0, 0)) + record(At(2026, 12, 23, 8, 0, 0), 3600) +
           record(At(2026, 12, 23, 9, 30, 0)), 8, {"08:00:00", "09:00:00", "09:30:00"}},
      {"a session of the day before that ended after the day opened is left out",
       record(At(2026, 12, 23, 9, 0, 0)) + record(At(2026, 12, 22, 6, 0, 0), 100000), 8,
       {"09:00:00"}},
      {"records of the next day are read as the text logs' lines are",
       record(At(2026, 12, 23, 23, 0, 0)) + record(At(2026, 12, 24, 0, 30, 0)), 8,
       {"23:00:00", "00:30:00"}},
      {"a day not in the log", record(At(2026, 12, 20, 9, 0, 0)) + record(At(2026, 12, 21, 9, 0, 0)),
       8, {}},
      {"an empty log", "", 8, {}},
      {"a log of one torn record", record(At(2026, 12, 23, 9, 0, 0)).substr(0, 27), 8, {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<DayLog> day = Read({c.log, BinlogWriter::kBinkd, today, c.start_hour});
    // An empty list expects nullopt and not a day without sessions: ReadBinlogDay leaves it to its
    // callers whether to stop or to go on with an empty day.
    if (c.starts.empty()) {
      EXPECT_FALSE(day.has_value());
      continue;
    }
    // A failed ASSERT leaves the whole test, the later cases included; without it the next lines
    // would read an optional that holds nothing.
    ASSERT_TRUE(day.has_value());
    std::vector<std::string> starts;
    for (const SessionRecord& s : day->Sessions) starts.push_back(s.StartTime);
    EXPECT_EQ(starts, std::vector<std::string>(c.starts.begin(), c.starts.end()));
  }
}

TEST(ReadBinlogDay, AnArgusLogInUtcIsReadInLocalTime) {
  // 22 Dec 21:30 UTC is 00:30 local on the 23rd three hours east: today's,
  // while 22 Dec 04:30 UTC (07:30 local, before the start hour) is not.
  const std::string log =
      Bytes({2, 5020, 9, 1, At(2026, 12, 22, 4, 30, 0), 5, 1, 1, 1, 1, 0x15}) +
      Bytes({2, 5020, 9, 1, At(2026, 12, 22, 21, 30, 0), 75, 0, 0, 0, 0, 0x16}) +
      Bytes({1, 2, 3, 0, At(2026, 12, 23, 6, 0, 0), 3700, 10, 20, 1, 1, 0x02});
  DayLog expected;
  // The first record is absent, as it does not open the day. The last one, 06:00 UTC, is 09:00
  // local, and its status 0x02 lacks the IP bit, hence the speed "?".
  expected.Sessions = {
      Session("2:5020/9.1", "0", "0", "00:30:00", "0:01:15", 75, 1, 0),
      Session("1:2/3.0", "10", "20", "09:00:00", "1:01:40", 3700, 1, 1, "?"),
  };
  expected.OutgoingSessions = 2;
  expected.AbortedSessions = 1;
  // The 00:30 session succeeded without a byte either way, which makes it an empty call. The other
  // one moved bytes and failed, so it is counted as aborted instead.
  expected.EmptyCalls = {{"2:5020/9.1", 1}};
  expected.BusySeconds[1] = 75;
  // 09:00 is slot 18. The 3700 s are more than the slot's 1800, so the graph's seconds differ from
  // the plain ones and are worked out with SpillOver.
  expected.BusySeconds[18] = 3700;
  expected.BusyGraphSeconds = SpillOver(expected.BusySeconds);
  expected.WorkMinutes = 600;
  EXPECT_EQ(Read({log, BinlogWriter::kArgus, {2026, 12, 23, 3}, 8, 3 * 3600}), expected);
}

TEST(ReadBinlogDay, ASessionWithoutAnAddressIsAConnectThatFailed) {
  // Status 3 is binkd's failure and the address is all zeros; the length of 4 s is there to show
  // that it does not reach the session.
  const std::string log = Bytes({0, 0, 0, 0, At(2026, 12, 23, 10, 0, 0), 4, 0, 0, 0, 0, 3});
  const std::optional<DayLog> day = Read({log});
  ASSERT_TRUE(day.has_value());
  ASSERT_EQ(day->Sessions.size(), 1u);
  EXPECT_EQ(day->Sessions[0],
            Session("- Connect failed -", "0", "0", "10:00:00", "0:00:00", 0, 0, 1));
  // Counted as incoming but not as aborted, unlike a failed session whose address is known.
  EXPECT_EQ(day->IncomingSessions, 1);
  EXPECT_EQ(day->AbortedSessions, 0);
}

TEST(ReadBinlogDay, ALogLongerThanOneReadBlockMappedOrNot) {
  // More records than the reader takes in one block, each a second apart,
  // and a torn one.
  std::string log;
  // 280,000 bytes of records. The last one starts 9999 s after 09:00:00, that is 2:46:39 later, at
  // 11:46:39.
  constexpr int kRecords = 10000;
  for (int k = 0; k < kRecords; ++k) {
    log += Bytes({2, 5020, 9, 0, At(2026, 12, 23, 9, 0, 0) + k, 1, 1, 0, 0, 0, 1});
  }
  // These 20 bytes hold the first record's whole address, start and length, so a reader that took
  // the torn tail for a record would raise the count above `kRecords`.
  log += log.substr(0, 20);
  for (const bool mappable : {true, false}) {
    SCOPED_TRACE(mappable ? "mapped" : "read in blocks");
    const std::optional<DayLog> day =
        Read({log, BinlogWriter::kBinkd, {2026, 12, 23, 3}, 8, 0, mappable});
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(day->OutgoingSessions, kRecords);
    EXPECT_EQ(day->Sessions.front().StartTime, "09:00:00");
    EXPECT_EQ(day->Sessions.back().StartTime, "11:46:39");
  }
}

TEST(ReadBinlogDay, LongStretchesOutsideTheDayArePassedOverHoweverTheyAreRead) {
  const auto record = [](int64_t start) {
    return Bytes({2, 5020, 9, 0, start, 10, 100, 200, 1, 1, 2});
  };
  const auto stretch = [&](int64_t start, int count = 5000) {  // over a read block
    std::string bytes;
    // Records are one second apart, so even 700000 of them span just over eight days: from 23
    // December 2025 they end on the 31st, and none comes near the day in 2026.
    for (int k = 0; k < count; ++k) bytes += record(start + k);
    return bytes;
  };
  // Over the length searched on several processors.
  constexpr int kLong = 700000;
  // clang-format off
  const struct {
    const char* name;
    std::string log;
    BinlogWriter writer;
    // The two zones show that a stored UTC start can lie outside the working day while its local
    // time is in it: 10:00 on the 24th less 12 hours is 22:00 on the 23rd, and 18:30 on the 21st
    // plus 14 hours is 08:30 on the 22nd. A search on the stored seconds needs a margin on both
    // sides.
    int64_t zone;
    std::vector<const char*> starts;
  } cases[] = {
      {"a record near the day that does not open it, between stretches a year back",
       stretch(At(2025, 12, 23, 9, 0, 0)) + record(At(2026, 12, 22, 7, 30, 0)) +
           stretch(At(2025, 12, 22, 9, 0, 0)) + record(At(2026, 12, 23, 9, 0, 0)) +
           record(At(2025, 12, 23, 9, 0, 0)) + record(At(2026, 12, 23, 10, 0, 0)) +
           record(0).substr(0, 13),
       BinlogWriter::kBinkd, 0, {"09:00:00", "10:00:00"}},
      {"UTC after the day, local time in it (twelve hours west)",
       stretch(At(2025, 12, 23, 9, 0, 0)) + record(At(2026, 12, 24, 10, 0, 0)),
       BinlogWriter::kArgus, -12 * 3600, {"22:00:00"}},
      {"UTC before the day's start hour, local time after it (fourteen hours east)",
       stretch(At(2025, 12, 23, 9, 0, 0)) + record(At(2026, 12, 21, 18, 30, 0)),
       BinlogWriter::kArgus, 14 * 3600, {"08:30:00"}},
      {"nothing of the day", stretch(At(2025, 12, 23, 9, 0, 0)), BinlogWriter::kBinkd, 0, {}},
      {"long stretches around a record near the day that does not open it",
       stretch(At(2025, 12, 23, 9, 0, 0), kLong) + record(At(2026, 12, 22, 7, 30, 0)) +
           stretch(At(2025, 12, 22, 9, 0, 0), kLong) + record(At(2026, 12, 23, 9, 0, 0)) +
           record(At(2025, 12, 23, 9, 0, 0)) + record(At(2026, 12, 23, 10, 0, 0)) +
           record(0).substr(0, 13),
       BinlogWriter::kBinkd, 0, {"09:00:00", "10:00:00"}},
      {"a long stretch, the day's first record the log's last, in UTC",
       stretch(At(2025, 12, 23, 9, 0, 0), kLong) + record(At(2026, 12, 24, 10, 0, 0)),
       BinlogWriter::kArgus, -12 * 3600, {"22:00:00"}},
      {"nothing of the day in a long log", stretch(At(2025, 12, 23, 9, 0, 0), kLong),
       BinlogWriter::kBinkd, 0, {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Way 0 is a mappable file, way 1 one that is not, and way 2 the same with reads cut to 1000
    // bytes. All three must give the same day.
    for (const int way : {0, 1, 2}) {
      const char* const ways[] = {", mapped", ", read in blocks", ", read in short pieces"};
      SCOPED_TRACE(std::string(c.name) + ways[way]);
      const std::optional<DayLog> day =
          Read({c.log, c.writer, {2026, 12, 23, 3}, 8, c.zone, way == 0, way == 2});
      if (c.starts.empty()) {
        EXPECT_FALSE(day.has_value());
        continue;
      }
      ASSERT_TRUE(day.has_value());
      std::vector<std::string> starts;
      for (const SessionRecord& s : day->Sessions) starts.push_back(s.StartTime);
      EXPECT_EQ(starts, std::vector<std::string>(c.starts.begin(), c.starts.end()));
    }
  }
}

TEST(ReadBinlogStation, StopsWithoutTheDayOrTheLog) {
  Config config;
  config.settings.Log_Path = "binkd.sts";
  config.settings.Log_Format = LogFormat::kBinlog;
  config.settings.WorkStartHour = 8;
  config.settings.WorkMinutes = 600;
  SilentJournal journal;
  const Date today{2026, 12, 23, 3};
  // A whole record, but three weeks before the day: the log opens and is read, and only the search
  // for the day fails.
  const std::string old_record = Bytes({2, 5020, 9, 0, At(2026, 12, 1, 9, 0, 0), 1, 1, 0, 0, 0, 1});
  const struct {
    const char* name;
    bool present;
    const char* shown;
  } cases[] = {
      {"no log", false, "Failed to load log-file."},
      {"no record of the day", true, "It is impossible to detect today's station activity."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new platform for each case, so that the terminal holds only that case's message.
    FakePlatform fake;
    if (c.present) fake.files.Put("binkd.sts", old_record);
    EXPECT_TRUE(testing::StopShown(
        fake.console, [&] { ReadBinlogStation(fake.platform, config, today, journal); }));
    EXPECT_NE(fake.terminal.text.find(std::string("Error: ") + c.shown), std::string::npos)
        << fake.terminal.text;
  }
  // Beside another log, a log without the day is an empty day.
  FakePlatform fake;
  fake.files.Put("binkd.sts", old_record);
  // The same log that stopped the station's reading above. The expected day has no sessions and
  // keeps the 600 work minutes of the config.
  EXPECT_EQ(ReadSideBinlog(fake.platform, "binkd.sts", config, today, journal),
            DayBuilder(600).Finish());
}

}  // namespace
}  // namespace qv
