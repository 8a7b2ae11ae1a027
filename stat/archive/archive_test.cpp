/*
 * Checks the steps that close a day: its money joins a six-byte running total, its block is
 * appended to a text archive, and the archive is summed back. The steps work on a fake file store
 * that can be told to fail the nth call of an operation. Between runs, state lives in the archive,
 * the money file and a day note, which keeps the total from before the day and the day's postings
 * until EndDay erases it. Prepare runs the steps together; UpdateMoney, Append and ReadBack run
 * one step on values set by hand.
 */
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "stat/archive/archive_test_support.h"
#include "stat/archive/statistics.h"

namespace qv {
namespace {

using testing::DayBlock;
using testing::FailedConnect;
using testing::kArchive;
using testing::Lines;
using testing::MakeSession;
using testing::RunOnFakes;
using testing::Station;

using Real48 = std::array<uint8_t, 6>;

// Built from a begin and end pair because the records are full of zero bytes, at which a
// construction from a C string would stop.
std::string Bytes(const Real48& r) { return std::string(r.begin(), r.end()); }

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// ------------------------------------------------------------ money file

TEST(Real48, KnownBytePatternsBothWays) {
  // Pairs that differ in sign alone differ in the top bit of the last byte: 12.25 ends in 0x44 and
  // -12.25 in 0xC4. 0.1 and -0.35 have no exact binary form and so exercise rounding.
  const struct {
    double value;
    Real48 bytes;
  } cases[] = {
      {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {2.5, {0x82, 0x00, 0x00, 0x00, 0x00, 0x20}},
      {5.0, {0x83, 0x00, 0x00, 0x00, 0x00, 0x20}},
      {12.25, {0x84, 0x00, 0x00, 0x00, 0x00, 0x44}},
      {-12.25, {0x84, 0x00, 0x00, 0x00, 0x00, 0xC4}},
      {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
      {-0.35, {0x7F, 0x33, 0x33, 0x33, 0x33, 0xB3}},
      {1000000.0, {0x94, 0x00, 0x00, 0x00, 0x24, 0x74}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ToReal48(c.value), c.bytes);
    // The tolerance is relative, so for 0.0 it is zero and the match must be exact.
    EXPECT_NEAR(FromReal48(c.bytes), c.value, std::fabs(c.value) * 1e-11);
    // A second trip must give the very same bytes, or a total that is read and rewritten day after
    // day would drift.
    EXPECT_EQ(ToReal48(FromReal48(c.bytes)), c.bytes);
  }
}

// Zero has one written form, six zero bytes, and negative zero and NaN are stored as it too. On
// reading, the first byte alone decides: when it is 0, the other five are ignored.
TEST(Real48, AZeroExponentIsZeroWhateverTheFraction) {
  EXPECT_EQ(FromReal48({0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}), 0.0);
  EXPECT_EQ(ToReal48(-0.0), (Real48{}));
  EXPECT_EQ(ToReal48(std::nan("")), (Real48{}));
}

TEST(UpdateMoneyTotal, CarriesTheMonthsTotal) {
  const std::string k12_25 = Bytes({0x84, 0, 0, 0, 0, 0x44});
  // The day spends 2.50 in each case. A carried 12.25 gives 14.75 both as the figure and in the
  // file. With no usable total, the figure stays 0 while the file starts at 2.50. On the first of
  // a month an existing total is dropped and zero is written, whereas a first without a file
  // writes 2.50 like any other day.
  const struct {
    const char* name;
    std::optional<std::string> file;
    int day;
    double from_beginning;
    Real48 written;
  } cases[] = {
      {"no file yet", std::nullopt, 23, 0, {0x82, 0, 0, 0, 0, 0x20}},
      {"no file on the first", std::nullopt, 1, 0, {0x82, 0, 0, 0, 0, 0x20}},
      {"total carried", k12_25, 23, 14.75, {0x84, 0, 0, 0, 0, 0x6C}},
      {"the first of a month", k12_25, 1, 0, {0, 0, 0, 0, 0, 0}},
      {"a negative total", Bytes({0x84, 0, 0, 0, 0, 0xC4}), 23, -9.75, {0x84, 0, 0, 0, 0, 0x9C}},
      {"a longer file keeps its first record",
       k12_25 + "\x01",
       23,
       14.75,
       {0x84, 0, 0, 0, 0, 0x6C}},
      {"a shorter file holds no total", k12_25.substr(0, 5), 23, 0, {0x82, 0, 0, 0, 0, 0x20}},
      {"an empty file holds no total", std::string(), 23, 0, {0x82, 0, 0, 0, 0, 0x20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Station station;
    // An absent optional leaves the file missing, while an empty string creates a file of no
    // bytes; the two are separate cases.
    if (c.file) station.fake.files.Put(kMoneyFile, *c.file);
    // Setting the day alone is enough, as UpdateMoney is handed this date and the clock stays on
    // the 23rd.
    station.today.Day = static_cast<uint16_t>(c.day);
    station.totals.MoneySpent = 2.5;
    station.UpdateMoney();
    EXPECT_DOUBLE_EQ(station.totals.MoneySpentFromBeginning, c.from_beginning);
    EXPECT_EQ(station.fake.files.Get(kMoneyFile), Bytes(c.written));
  }
}

TEST_F(RunOnFakes, AFailedRewriteOfTheMoneyTotalKeepsTheOldOne) {
  const std::string old = Bytes({0x84, 0, 0, 0, 0, 0x44});
  fake.files.Put(kMoneyFile, old);
  today.Day = 23;
  totals.MoneySpent = 2.5;
  fake.files.FailOn("write", 1, ENOSPC);
  EXPECT_THROW(UpdateMoney(), IoFailure);
  EXPECT_EQ(fake.files.Get(kMoneyFile), old);
  // The old total must be the sole file left, which rules out a day note as well as a temporary
  // file.
  EXPECT_EQ(fake.files.Files().size(), 1u);  // no temporary file left
}

// ---------------------------------------------------------------- day block

TEST_F(RunOnFakes, DayBlockOfThreeSessions) {
  SessionRecord out = MakeSession("2:5020/100.0", true, 89, "1000", "2000", "09:00:01");
  SessionRecord in = MakeSession("2:5030/15.0", false, 750, "1048576", "20480", "11:20:12");
  in.Speed = "TCP";
  SessionRecord failed = FailedConnect();
  failed.Speed = "14400";
  Add(out);
  Add(in);
  Add(failed);
  // Add counts sessions as outgoing or incoming but never touches FailedCalls, so the failed call
  // is entered by hand.
  day.FailedCalls = 1;

  // The minutes come from 89, 750 and 0 seconds, counted as 1, 12 and 1: even a connect that
  // failed at once takes a minute. The bytes of both directions sum to 1072056, and 14 of 480
  // minutes make the load of 2.92 percent.
  Prepare();

  // Minutes 1 + 12 + 1 = 14; 1072.056 kB x 480 / 14; 3 x 480 / 14 sessions.
  const std::string expected = Lines({
      "= Sessions archive_v3 : 23/12/2026",
      "2:5020/100.0",
      "28800",
      "1000",
      "2000",
      "09:00:01",
      "0:01:29",
      "TRUE",
      "FALSE",
      "2:5030/15.0",
      "TCP",
      "1048576",
      "20480",
      "11:20:12",
      "0:12:30",
      "FALSE",
      "FALSE",
      "- Connect failed -",
      "14400",
      "0",
      "0",
      "11:00:00",
      "0:00:00",
      "FALSE",
      "TRUE",
      "= Analyze archive : 23/12/2026",
      "3",
      "36756.21",
      "2.92",
      "25.00",
      "103",
      "103",
      "0",
  });
  EXPECT_EQ(Archive(), expected);
  // One header, three sessions of eight lines, one analyse mark and seven figures: 1 + 24 + 1 + 7
  // = 33.
  EXPECT_EQ(CountOf(Archive(), "\r\n"), 33u);
}

TEST_F(RunOnFakes, TheBlockKeepsAddressesAndCountsInTheirFields) {
  // An address longer than its field keeps what the field holds; a count
  // the log wrote oddly is archived as written, an unknown one as "?".
  SessionRecord s = MakeSession("2:5020/100.0", true, 60, "0", "0", "09:00:01");
  // In full this address takes 23 characters; the archived one stops after 20, in the middle of
  // the last number.
  s.Address = FtnAddress(12345, 12345, 12345, 12345);
  // The leading zeros must survive, so the count has to travel as the text that was read and not
  // only as a number.
  s.BytesReceived = ByteCount::Read("0012");
  s.BytesSent = ByteCount::Unknown();
  Add(s);

  Prepare();

  const std::string archive = Archive();
  // Searching backwards from position 0 can match only at the start, which makes this a test of
  // how the archive begins.
  EXPECT_EQ(archive.rfind(Lines({"= Sessions archive_v3 : 23/12/2026", "12345:12345/12345.12",
                                 "28800", "0012", "?", "09:00:01"}),
                          0),
            0u)
      << archive;
}

TEST_F(RunOnFakes, FirstRunOfTheDayWinsAndEveryFinishedRunAddsItsMoney) {
  fake.files.Put("outbound/a.pkt", std::string(1234, 'x'));
  // Ten minutes at 0.25 make the 2.50 that each run adds.
  settings.Min_Cost = 0.25;
  Add(MakeSession("2:5020/1.0", true, 600, "100", "200"));

  Prepare();
  EndDay();
  const std::string first = Archive();
  EXPECT_EQ(CountOf(first, "Sessions archive"), 1u);
  EXPECT_EQ(totals.TotalDays, 1);
  // The archive holds no earlier block, so the day's own outbound size stands in for the day
  // before's and the change comes out as 0.
  EXPECT_EQ(totals.PriorOutboundSize, 1234);
  EXPECT_EQ(totals.OutboundDynamic, 0);
  EXPECT_EQ(totals.MoneySpentFromBeginning, 0);
  EXPECT_EQ(fake.files.Get(kMoneyFile), Bytes({0x82, 0, 0, 0, 0, 0x20}));  // 2.50
  // EndDay has erased the note, and that is what makes the next run count as a new one and not as
  // the same one resumed.
  EXPECT_FALSE(fake.files.Has(kMoneyDayFile));

  // A second run after a finished one leaves the archive alone and adds its
  // money again; it wrote no block, so the block before the last is none.
  Prepare();
  EXPECT_EQ(Archive(), first);
  EXPECT_EQ(totals.TotalDays, 1);
  EXPECT_EQ(totals.PriorOutboundSize, 0);
  EXPECT_EQ(totals.MoneySpentFromBeginning, 5.0);
  EXPECT_EQ(fake.files.Get(kMoneyFile), Bytes({0x83, 0, 0, 0, 0, 0x20}));  // 5.00
}

TEST_F(RunOnFakes, ANoteOfTheDayThatCannotBeErasedIsAFailure) {
  settings.Min_Cost = 0.25;
  Add(MakeSession("2:5020/1.0", true, 600, "100", "200"));
  Prepare();
  ASSERT_TRUE(fake.files.Has(kMoneyDayFile));
  fake.files.FailOn("erase", 1, EIO);
  // Caught by hand because the error code and the path are checked as well as the type.
  try {
    EndDay();
    ADD_FAILURE() << "the end of the run went unnoticed";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.error, EIO);
    EXPECT_EQ(failure.path, kMoneyDayFile);
  }
  // The fault was set for one erase only, and the note is still there after it, so this second
  // call is the one that removes it.
  EndDay();  // none left: no error
  EXPECT_FALSE(fake.files.Has(kMoneyDayFile));
  // With no note to erase, ending the day again must still pass without an error.
  EndDay();
}

TEST_F(RunOnFakes, ARunAfterAnUnfinishedOneSeesWhatThatOneSaw) {
  fake.files.Put("outbound/a.pkt", std::string(1234, 'x'));
  settings.Min_Cost = 0.25;
  Add(MakeSession("2:5020/1.0", true, 600, "100", "200"));
  Prepare();  // stopped before its report was done: no EndDayRun
  const std::string first = Archive();

  // The note still stands, so this run resumes the first: it again sees 1234 as the prior size,
  // where a run after a finished one sees 0, and leaves the total at 2.50 instead of raising it to
  // 5.00.
  Prepare();
  EXPECT_EQ(Archive(), first);
  EXPECT_EQ(totals.PriorOutboundSize, 1234);
  EXPECT_EQ(totals.MoneySpentFromBeginning, 0);
  EXPECT_EQ(fake.files.Get(kMoneyFile), Bytes({0x82, 0, 0, 0, 0, 0x20}));  // 2.50
}

TEST_F(RunOnFakes, UnfinishedRunsCountEachDaysMoneyOnceAtItsLatestFigure) {
  fake.files.Put(kMoneyFile, Bytes({0x82, 0, 0, 0, 0, 0x20}));  // 2.50
  settings.Min_Cost = 0.25;
  // No run here is ended, so the note decides the base. Both runs of the 22nd start from 2.50, and
  // the later one replaces the earlier day figure: 2.50 + 5.00 = 7.50, not 10.00. The 23rd finds a
  // note of another day, takes the 7.50 from the money file as its base, and keeps that base when
  // repeated.
  const struct {
    int day;
    int sessions;  // outgoing sessions of 10 minutes each: 2.50 apiece
    double from_beginning;
    Real48 file;
  } runs[] = {
      {22, 1, 5.0, {0x83, 0, 0, 0, 0, 0x20}},   // 2.50 + 2.50
      {22, 2, 7.5, {0x83, 0, 0, 0, 0, 0x70}},   // again later in the day: 2.50 + 5.00
      {23, 1, 10.0, {0x84, 0, 0, 0, 0, 0x20}},  // the next day adds to that
      {23, 1, 10.0, {0x84, 0, 0, 0, 0, 0x20}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(std::to_string(r.day) + " with " + std::to_string(r.sessions));
    // Moves the clock and the date together, as Prepare takes both.
    SetDate(2026, 12, r.day);
    // Add accumulates, so the day log starts afresh for each run; that also clears the work
    // minutes, which the next line restores.
    day = DayLog{};
    day.WorkMinutes = 480;
    for (int i = 0; i < r.sessions; ++i) Add(MakeSession("2:5020/1.0", true, 600, "100", "200"));
    Prepare();
    EXPECT_DOUBLE_EQ(totals.MoneySpentFromBeginning, r.from_beginning);
    EXPECT_EQ(fake.files.Get(kMoneyFile), Bytes(r.file));
  }
}

TEST_F(RunOnFakes, ADayRecordThatDoesNotReadIsNoBase) {
  fake.files.Put(kMoneyFile, Bytes({0x82, 0, 0, 0, 0, 0x20}));  // 2.50
  totals.DateText = "23/12/2026";
  totals.MoneySpent = 2.5;
  // In turn: nothing, a date without a total, ten hex digits instead of twelve, a character that
  // is no hex digit, and a note of the day before. Each time the base must come from the money
  // file: 2.50 + 2.50 = 5.00.
  for (const char* record : {"", "23/12/2026", "23/12/2026\r\n8200000000\r\n",
                             "23/12/2026\r\n82000000002G\r\n", "22/12/2026\r\nnone\r\n"}) {
    SCOPED_TRACE(record);
    fake.files.Put(kMoneyDayFile, record);
    UpdateMoney();
    EXPECT_DOUBLE_EQ(totals.MoneySpentFromBeginning, 5.0);
    // The note is replaced by a sound one. Its second line is the total before the day, 2.50,
    // written as the hex of its six bytes.
    EXPECT_EQ(fake.files.Get(kMoneyDayFile), "23/12/2026\r\n820000000020\r\n");
    // UpdateMoney has just written 5.00; without this reset the next record would start from there
    // and give 7.50.
    fake.files.Put(kMoneyFile, Bytes({0x82, 0, 0, 0, 0, 0x20}));
  }
}

TEST_F(RunOnFakes, ANoteThatCannotBeWrittenStartsNoPosting) {
  // The note is put in place by a rename, so each of the four steps can fail before it stands. The
  // callback that starts the posting may run only after all of them.
  for (const char* operation : {"create", "write", "sync", "rename"}) {
    SCOPED_TRACE(operation);
    fake.files.FailOn(operation, 1, EIO);
    bool started = false;
    EXPECT_THROW(NotePosting(fake.files, today, "r.txt to A: s", [&] { started = true; }),
                 IoFailure);
    EXPECT_FALSE(started);
    EXPECT_FALSE(fake.files.Has(kMoneyDayFile));
  }
}

TEST_F(RunOnFakes, TheDaysNoteCarriesThePostingsOfARunThatStopped) {
  fake.files.Put(kMoneyFile, Bytes({0x82, 0, 0, 0, 0, 0x20}));  // 2.50
  totals.MoneySpent = 2.5;
  UpdateMoney();  // the first run of the 23rd
  // The program is started once the note that it was is in place.
  std::string when_started;
  // The callback reads the note at the moment the posting would start, which proves the order: a
  // note written afterwards would be missing its line here.
  NotePosting(fake.files, today, "r.txt to AREA: subject",
              [&] { when_started = fake.files.Get(kMoneyDayFile); });
  EXPECT_EQ(when_started, "23/12/2026\r\n820000000020\r\nPosting: r.txt to AREA: subject\r\n");
  EXPECT_EQ(fake.files.Get(kMoneyDayFile), when_started);
  // Stopped there: the next run of the day resumes the total and the postings.
  const MoneyTotal resumed = UpdateMoney();
  EXPECT_TRUE(resumed.Resumed);
  EXPECT_DOUBLE_EQ(totals.MoneySpentFromBeginning, 5.0);
  EXPECT_EQ(PostingsOfUnfinishedRuns(fake.files, today),
            (std::vector<NotedPosting>{{"r.txt to AREA: subject", false}}));
  // Its program ended: the posting is marked done, the started one noted anew.
  NotePostingDone(fake.files, today, "r.txt to AREA: subject");
  NotePosting(fake.files, today, "r.txt to B: subject", [] {});
  EXPECT_EQ(fake.files.Get(kMoneyDayFile),
            "23/12/2026\r\n820000000020\r\nPosted: r.txt to AREA: subject\r\n"
            "Posting: r.txt to B: subject\r\n");
  EXPECT_EQ(PostingsOfUnfinishedRuns(fake.files, today),
            (std::vector<NotedPosting>{{"r.txt to AREA: subject", true},
                                       {"r.txt to B: subject", false}}));
  // On another day, and after a run that finished, they are none.
  Date tomorrow = today;
  tomorrow.Day = 24;
  // The note itself is untouched; its date alone makes its postings count for nothing on another
  // day.
  EXPECT_TRUE(PostingsOfUnfinishedRuns(fake.files, tomorrow).empty());
  EndDay();
  EXPECT_TRUE(PostingsOfUnfinishedRuns(fake.files, today).empty());
}

// A note of an older release holds "Posted: " lines only: they are postings
// made, and the day's note is still the day's (money and postings).
TEST_F(RunOnFakes, AnOlderNoteWithoutTheStartedMarksIsReadAsBefore) {
  fake.files.Put(kMoneyFile, Bytes({0x82, 0, 0, 0, 0, 0x40}));  // the total after the run
  fake.files.Put(kMoneyDayFile,
                 "23/12/2026\r\n820000000020\r\nPosted: report_en.txt to STAT: Daily\r\n");
  EXPECT_EQ(PostingsOfUnfinishedRuns(fake.files, today),
            (std::vector<NotedPosting>{{"report_en.txt to STAT: Daily", true}}));
  totals.MoneySpent = 2.5;
  EXPECT_TRUE(UpdateMoney().Resumed);
  // The sum is the note's 2.50 plus the day's 2.50; the total in the money file already includes
  // the earlier run and is not used.
  EXPECT_DOUBLE_EQ(totals.MoneySpentFromBeginning, 5.0);
  EXPECT_EQ(fake.files.Get(kMoneyDayFile),
            "23/12/2026\r\n820000000020\r\nPosted: report_en.txt to STAT: Daily\r\n");
}

TEST_F(RunOnFakes, APostingOfARunThatCountedNoMoneyIsKeptForTheNext) {
  // A run of a day without counted sessions keeps no money note, yet its
  // posting is noted; the day's later run takes the total and keeps it.
  fake.files.Put(kMoneyFile, Bytes({0x82, 0, 0, 0, 0, 0x20}));
  // This note is of the day before, so the first posting of the 23rd replaces it whole and "old"
  // disappears.
  fake.files.Put(kMoneyDayFile, "22/12/2026\r\nnone\r\nPosted: old\r\n");
  NotePosting(fake.files, today, "r.txt to A: s", [] {});
  NotePostingDone(fake.files, today, "r.txt to A: s");
  // The dash holds the place of the total, as no money step has run yet on this day.
  EXPECT_EQ(fake.files.Get(kMoneyDayFile), "23/12/2026\r\n-\r\nPosted: r.txt to A: s\r\n");
  totals.MoneySpent = 2.5;
  // A note with a dash has no base to resume from, so the 2.50 is taken from the money file and
  // then written over the dash, with the posting kept below it.
  EXPECT_FALSE(UpdateMoney().Resumed);
  EXPECT_DOUBLE_EQ(totals.MoneySpentFromBeginning, 5.0);
  EXPECT_EQ(fake.files.Get(kMoneyDayFile),
            "23/12/2026\r\n820000000020\r\nPosted: r.txt to A: s\r\n");
  // A posting that failed is taken off again; the same one made before stays.
  NotePosting(fake.files, today, "r.txt to A: s", [] {});
  // Both lines carry the same text, so the mark must tell them apart: only the started one goes,
  // and the finished one stays.
  WithdrawPosting(fake.files, today, "r.txt to A: s");
  EXPECT_EQ(fake.files.Get(kMoneyDayFile),
            "23/12/2026\r\n820000000020\r\nPosted: r.txt to A: s\r\n");
  // A line that is no posting spoils the note, as any other.
  fake.files.Put(kMoneyDayFile, "23/12/2026\r\n820000000020\r\nSent: r.txt\r\n");
  // One unknown line makes the whole note unreadable, even though its date and total are in order.
  EXPECT_TRUE(PostingsOfUnfinishedRuns(fake.files, today).empty());
}

TEST(AppendDayBlock, FindsTheDaysBlockByTheWholeDate) {
  // "1/3/2026" is also the end of "11/3/2026" and "21/3/2026", so a plain text search would take
  // those days for the 1st and leave its block out.
  const struct {
    const char* archived;
    int day;
    bool appended;
  } cases[] = {
      {"11/3/2026", 1, true},
      {"1/3/2026", 11, true},
      {"21/3/2026", 1, true},
      {"1/3/2026", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.archived) + " on day " + std::to_string(c.day));
    Station station;
    station.SetDate(2026, 3, c.day);
    // Written by hand without a last line end: the block still starts on a line of its own.
    std::string old = DayBlock(c.archived, {{"2:5020/1.0", "5", "5"}},
                               {"1", "1.00", "1.00", "0.00", "1", "1", "0"});
    old.resize(old.size() - 2);
    station.fake.files.Put(kArchive, old);
    station.Add(MakeSession("2:5020/1.0", false, 60, "10", "10"));
    station.Prepare();
    const std::string archive = station.Archive();
    EXPECT_EQ(archive.rfind(old, 0), 0u);
    if (c.appended) {
      // The leading CR LF ends the old last line, which is why the match is expected exactly at
      // the old size.
      const std::string header =
          "\r\n= Sessions archive_v3 : " + std::to_string(c.day) + "/3/2026\r\n";
      EXPECT_EQ(archive.find(header), old.size()) << archive;
      EXPECT_EQ(station.totals.TotalDays, 2);
    } else {
      // With the day already there nothing is written at all, not even the missing last line end.
      EXPECT_EQ(archive, old);
      EXPECT_EQ(station.totals.TotalDays, 1);
    }
  }
}

TEST_F(RunOnFakes, AnArchiveThatRefusesTheAppendIsNotCreatedAnew) {
  const std::string old = DayBlock("22/12/2026", {{"2:5020/1.0", "5", "5"}},
                                   {"1", "1.00", "1.00", "0.00", "1", "1", "0"});
  fake.files.Put(kArchive, old);
  fake.files.MakeReadOnly(kArchive);
  // Append takes the day from this text and not from the date or the clock, so tests that skip
  // Prepare must set it.
  totals.DateText = "23/12/2026";
  EXPECT_THROW(Append(), IoFailure);
  EXPECT_EQ(Archive(), old);
}

TEST(AppendDayBlock, AFailureAnywhereLeavesTheOldArchive) {
  const std::string old = DayBlock("22/12/2026", {{"2:5020/1.0", "5", "5"}},
                                   {"1", "1.00", "1.00", "0.00", "1", "1", "0"});
  for (const char* operation : {"read", "append", "write", "sync", "close"}) {
    SCOPED_TRACE(operation);
    Station station;
    station.fake.files.Put(kArchive, old);
    station.totals.DateText = "23/12/2026";
    station.Add(MakeSession("2:5020/2.0", true, 60, "10", "20"));
    // A failed append is taken back.
    station.fake.files.FailOn(operation, 1, EIO);
    EXPECT_THROW(station.Append(), IoFailure);
    // Shows that the operation was really reached; otherwise the throw could have come from
    // elsewhere and the case would prove nothing.
    EXPECT_FALSE(station.fake.files.FaultPending(operation));
    // Half a block would mark the day as done without its figures.
    EXPECT_EQ(station.Archive(), old);
    // Neither a copy nor a temporary file may stay beside the archive.
    EXPECT_EQ(station.fake.files.Files().size(), 1u);
  }
}

TEST(KeptFiles, OneThatExistsButCannotBeOpenedIsNotWrittenAnew) {
  const std::string archive = DayBlock("22/12/2026", {{"2:5020/1.0", "5", "5"}},
                                       {"1", "1.00", "1.00", "0.00", "1", "1", "0"});
  const std::string money = Bytes({0x82, 0, 0, 0, 0, 0x20});
  // An open that fails with an I/O error must not pass for a missing file, or a fresh archive
  // would replace the old one.
  for (int nth = 1; nth <= 2; ++nth) {  // the archive's day check, then its copy
    SCOPED_TRACE(nth);
    Station station;
    station.fake.files.Put(kArchive, archive);
    station.totals.DateText = "23/12/2026";
    station.fake.files.FailOn("open", nth, EIO);
    EXPECT_THROW(station.Append(), IoFailure);
    EXPECT_EQ(station.Archive(), archive);
  }
  for (const char* file : {kMoneyDayFile, kMoneyFile}) {
    SCOPED_TRACE(file);
    Station station;
    station.fake.files.Put(kMoneyFile, money);
    station.fake.files.Put(kMoneyDayFile, "22/12/2026\r\nnone\r\n");
    station.totals.DateText = "23/12/2026";
    station.totals.MoneySpent = 1;
    // UpdateMoney opens the note first and the money file second, so the count picks which of them
    // fails. The note is of another day, which makes the money file necessary.
    station.fake.files.FailOn("open", std::string(file) == kMoneyFile ? 2 : 1, EIO);
    EXPECT_THROW(station.UpdateMoney(), IoFailure);
    EXPECT_EQ(station.fake.files.Get(kMoneyFile), money);
  }
}

TEST(AppendDayBlock, TheBlockStartsALineOfItsOwn) {
  const std::string old = DayBlock("22/12/2026", {{"2:5020/1.0", "5", "5"}},
                                   {"1", "1.00", "1.00", "0.00", "1", "1", "0"});
  const std::string body = old.substr(0, old.size() - 2);  // without the last CR LF
  // A closing ^Z must go, as the new block would otherwise stand behind an end-of-file mark, while
  // one with text after it is content and is kept.
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"whole lines", old},
      {"a ^Z at the end", old + "\x1A"},
      {"an unterminated last line", body},
      {"a last line ended by CR alone", body + "\r"},
      {"an unterminated last line and a ^Z", body + "\x1A"},
      {"a ^Z inside stays", body + "\x1A" + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Station station;
    station.fake.files.Put(kArchive, c.file);
    station.totals.DateText = "23/12/2026";
    ASSERT_TRUE(station.Append());
    const std::string archive = station.Archive();
    const size_t header = archive.find("= Sessions archive_v3 : 23/12/2026");
    ASSERT_NE(header, std::string::npos);
    // Holds for every ending: a bare CR needs only an LF, an unterminated line needs both, and
    // whole lines need nothing.
    EXPECT_EQ(archive.substr(header - 2, 2), "\r\n");
    const std::string kept = archive.substr(0, header);
    // Compares two truths: the old part is free of ^Z exactly when the case is not the one that
    // keeps it.
    EXPECT_EQ(kept.find("\x1A") == std::string::npos, std::string(c.name) != "a ^Z inside stays");
  }
}

// The run reads the archive before it appends the day's block; a last line
// ended by a bare CR reads otherwise once the append has ended it, so the
// archive is read again: the day before's outbound is the 777 of that line.
TEST_F(RunOnFakes, ALastLineThatTheAppendChangesIsReadAsItThenStands) {
  const std::string old = DayBlock("22/12/2026", {{"2:5020/1.0", "5", "5"}},
                                   {"1", "1.00", "1.00", "0.00", "1", "1", "777"});
  fake.files.Put(kArchive, old.substr(0, old.size() - 1));  // "777" CR, no LF
  Add(MakeSession("2:5020/100.0", true, 89, "1000", "2000", "09:00:01"));
  Prepare();  // which also reads the archive anew and compares
  EXPECT_EQ(totals.TotalDays, 2);
  EXPECT_EQ(totals.PriorOutboundSize, 777);
  EXPECT_EQ(prepared_week.WeekDays, 2);
}

TEST_F(RunOnFakes, TheBlockReachesTheDiskBeforeTheRunGoesOn) {
  totals.DateText = "23/12/2026";
  // No archive exists here, so this covers the sync of a newly created one;
  // AFailureAnywhereLeavesTheOldArchive covers an existing one.
  fake.files.FailOn("sync", 1, EIO);
  EXPECT_THROW(Append(), IoFailure);
}

// ---------------------------------------------------------------- reading

TEST(ReadArchive, SumsTheFiguresOfWholeDayBlocks) {
  const std::string first = DayBlock("21/12/2026", {{"2:5020/1.0", "5", "5"}},
                                     {"2", "1000.00", "10.00", "20.00", "100", "50", "800"});
  const std::string second =
      DayBlock("22/12/2026", {{"2:5020/1.0", "5", "5"}, {"2:5020/2.0", "1", "1"}},
               {"3", "2000.50", "20.00", "40.00", "201", "61", "1000"});
  // These figures follow no header, so they belong to no whole block: neither their 99999.00 nor
  // their day may reach the sums.
  const std::string tail =
      Lines({"1", "1", "10:00:00", "0:01:00", "TRUE", "FALSE", "= Analyze archive : 20/12/2026",
             "1", "99999.00", "99.00", "99.00", "9999", "9999", "777"});
  // Sums run over the blocks, such as 1000.00 + 2000.50 = 3000.5, while the prior size is the last
  // figure of the block before the last, here 800. In the final case "12x", "abc" and "7.5" add 0,
  // but "-5" is a number and lowers 100 sessions to 95.
  const struct {
    const char* name;
    std::string archive;
    bool written;
    int32_t days;
    double max_kbytes;
    double load;
    int32_t max_sessions;
    int32_t max_nodes;
    int32_t prior;
  } cases[] = {
      {"empty", "", false, 0, 0, 0, 0, 0, 0},
      {"one block written in this run", first, true, 1, 1000, 10, 100, 50, 4321},
      {"one block of an earlier run", first, false, 1, 1000, 10, 100, 50, 0},
      {"two blocks", first + second, true, 2, 3000.5, 30, 301, 111, 800},
      {"the tail of a cut block first", tail + first + second, false, 2, 3000.5, 30, 301, 111, 800},
      {"a figure that is no number reads 0",
       first + DayBlock("22/12/2026", {}, {"0", "12x", "abc", "", "-5", "7.5", "900"}), false, 2,
       1000, 10, 95, 50, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Station station;
    station.fake.files.Put(kArchive, c.archive);
    // Reaches the result in one case only: when the sole block was written in this run, the day's
    // own size serves as the prior one.
    station.totals.OutboundSize = 4321;
    const ArchiveSums sums = station.ReadBack(c.written);
    EXPECT_EQ(sums.Days, c.days);
    EXPECT_DOUBLE_EQ(sums.MaxKBytes, c.max_kbytes);
    EXPECT_DOUBLE_EQ(sums.AbsoluteStationLoad, c.load);
    EXPECT_EQ(sums.MaxSessions, c.max_sessions);
    EXPECT_EQ(sums.MaxNodes, c.max_nodes);
    EXPECT_EQ(sums.PriorOutboundSize, c.prior);
  }
}

// A missing archive is an error, unlike an empty one, which reads as zero days.
TEST_F(RunOnFakes, AMissingArchiveCannotBeRead) { EXPECT_THROW(ReadBack(false), IoFailure); }

}  // namespace
}  // namespace qv
