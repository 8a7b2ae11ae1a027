/*
 * Tests the notify list band from template to report, together with the bytes it leaves in
 * "notify.log" and its notes in the debug log. The fixture holds a BandRun with fake files, clock
 * and terminal; a test sets the date, the watched stations and the sessions, puts a file in place
 * if it needs one, and then calls Band. Expected files are built byte by byte with Entry and
 * NotifyLog, so leftovers behind a shorter text count too. Tests that need a second run or a fresh
 * state for each case make their own BandRun.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/text_reader.h"
#include "stat/bands/band_test_support.h"
#include "stat/bands/bands.h"
#include "stat/bands/notify_file.h"

namespace qv {
namespace {

// One 277-byte entry as the file holds it: length byte and 20 characters of
// address, length byte and 255 characters of date.
std::string Entry(const std::string& address, const std::string& date) {
  // Zero bytes fill what the texts leave over. The date's length byte stands at 1 + 20 = 21 and
  // its text at 22, and 22 + 255 gives the 277 bytes.
  std::string entry(kNotifyEntrySize, '\0');
  entry[0] = static_cast<char>(address.size());
  entry.replace(1, address.size(), address);
  entry[21] = static_cast<char>(date.size());
  entry.replace(22, date.size(), date);
  return entry;
}

// The whole file: the given entries, then free ones up to 50.
std::string NotifyLog(const std::vector<std::string>& entries) {
  std::string file;
  for (const std::string& e : entries) file += e;
  file.resize(kNotifyFileSize, '\0');
  return file;
}

// A read that finds the file logs both the opening and the closing; a missing file leaves just the
// opening line.
const std::string kRead = std::string(kNoteNotifyOpenRead) + "\r\n" + kNoteNotifyClose + "\r\n";
const std::string kWrite = std::string(kNoteNotifyOpenWrite) + "\r\n" + kNoteNotifyClose + "\r\n";

const std::string kLine =
    "@Address(12,r)|@Busy(8,l)|@NoSessions(heard,silent)|@InSessions(in,-)|"
    "@OutSessions(out,-)|@Status()\r\n";

// The debug log is on by default here, so tests can tell from its lines which reads and writes
// took place and in what order.
class NotifyListBandTest : public ::testing::Test {
 protected:
  NotifyListBandTest() {
    SetToday(2026, 12, 23);
    t.debug = true;
    t.totals.CallsTime = 100;
  }
  // The fake clock and the date handed to the band are set together so that they agree.
  void SetToday(uint16_t year, uint16_t month, uint16_t day) {
    const Date date{year, month, day, DayOfWeekOf(year, month, day)};
    t.fake.clock.Set(date);
    t.today = date;
  }
  void AddSession(const std::string& address, uint8_t outgoing, int32_t seconds) {
    SessionRecord s;
    s.Address = AddressOf(address);
    s.Outgoing = outgoing;
    s.DurationSeconds = seconds;
    t.Add(s);
  }
  // Adds the section's end line and one line after it, which lets a test check where the reader
  // stopped. The reader is a member because it is still needed after the call.
  std::string Band(const std::string& lines = kLine) {
    reader = t.Template(lines + "@/NotifyListBand\r\nafter\r\n");
    t.NotifyList(*reader);
    return t.Report();
  }
  std::string DebugLines() { return t.fake.files.Get("debug.log"); }
  std::string NotifyFile() { return t.fake.files.Get(kNotifyFileName); }

  BandRun t;
  std::unique_ptr<TextReader> reader;
};

// The first station has 600 + 300 = 900 seconds of 100 minutes, or 6000 seconds, which gives
// 15.00%. The 1200 seconds belong to a station that is not watched and do not count.
TEST_F(NotifyListBandTest, WorkedExample) {
  SetToday(1999, 12, 21);
  t.notify_list = {AddressOf("2:123/45.0"), AddressOf("2:123/46.0")};
  AddSession("2:123/45.0", 0, 600);
  AddSession("2:5020/1.0", 0, 1200);
  AddSession("2:123/45.0", 1, 300);
  // Bytes past a text's length are carried over as the file held them.
  std::string entry = Entry("2:123/46.0", "18/12/1999");
  // The address has 10 characters and ends at byte 10, the date ends at byte 31, so both patches
  // lie behind the texts.
  entry.replace(11, 3, "xyz");
  entry.replace(40, 2, "pq");
  const std::string before = NotifyLog({Entry("", "1/1/1990"), entry});
  t.fake.files.Put(kNotifyFileName, before);

  EXPECT_EQ(Band(), "2:123/45.0  |  15.00%|heard|in|out|" + Cp(" - Прозвонка в обе стороны") +
                        "\r\n" + "2:123/46.0  |        |silent|-|-|" + Cp(" - Сессий не было c ") +
                        "18/12/1999\r\n");
  // Unchanged although it was rewritten: the heard station had no entry, and the silent one keeps
  // its first date.
  EXPECT_EQ(NotifyFile(), before);
  // The heard station rewrites the file; the silent one only reads it.
  EXPECT_EQ(DebugLines(), kRead + kWrite + kRead);
  EXPECT_EQ(BandRun::NextLine(*reader), "after");
}

// Underscores of the nodelist show as blanks. The second station is not in the list, so its
// columns are blank but keep their widths of 10 and 6.
TEST_F(NotifyListBandTest, SystemColumnsNameTheWatchedStationsFromTheNodelist) {
  const Nodelist list = Nodelist::Read(
      ";A list\r\nZone,2,Z,Z,Z,0,300,\r\nHost,123,Net,M,H,0,300,\r\n"
      "Hold,45,Far_Away,Tver,Olga_Ivanova,0,300,\r\n");
  t.nodelist = &list;
  t.notify_list = {AddressOf("2:123/45.0"), AddressOf("2:123/46.0")};
  EXPECT_EQ(Band("@Address(11,r)@SystemName(10,r)@SystemLocation(6,c)|@SystemSysop()\r\n"),
            "2:123/45.0 Far Away   Tver |Olga Ivanova\r\n"
            "2:123/46.0                 |\r\n");
}

// The first run finds no file and creates one with today's date; the run on the next day reports
// that stored date.
TEST_F(NotifyListBandTest, ASilentStationOnTwoRuns) {
  t.notify_list = {AddressOf("2:5020/1.0")};
  SetToday(2000, 1, 5);
  EXPECT_EQ(Band("@Address()@Status()\r\n"), "2:5020/1.0" + Cp("  - Сессий не было") + "\r\n");
  const std::string first = NotifyFile();
  EXPECT_EQ(first, NotifyLog({Entry("2:5020/1.0", "5/1/2000")}));
  // No closing note follows the first opening, because there was no file to read.
  EXPECT_EQ(DebugLines(), "NotifyListBand: Opening NotifyFile for read ...\r\n" + kWrite);

  BandRun next;
  next.notify_list = {AddressOf("2:5020/1.0")};
  next.fake.files.Put(kNotifyFileName, first);
  next.fake.clock.Set(Date{2000, 1, 6, 4});
  next.today = Date{2000, 1, 6, 4};
  next.debug = true;
  auto section = next.Template("@Status()\r\n@/NotifyListBand\r\n");
  next.NotifyList(*section);
  EXPECT_EQ(next.Report(), Cp(" - Сессий не было c ") + "5/1/2000\r\n");
  // A station already listed as silent causes no write, so the file and the single read in the log
  // stay as they are.
  EXPECT_EQ(next.fake.files.Get(kNotifyFileName), first);
  EXPECT_EQ(next.fake.files.Get("debug.log"), kRead);
}

// One call frees an entry and fills it again: the heard station comes first in the list, and the
// silent one then finds entry 0 free. The 60 seconds against a CallsTime of 1 minute make 100.00%.
TEST_F(NotifyListBandTest, AStationHeardAgainFreesItsEntryForTheNextSilentOne) {
  SetToday(2000, 2, 1);
  t.notify_list = {AddressOf("2:5020/1234.0"), AddressOf("2:1/2.0")};
  AddSession("2:5020/1234.0", 1, 60);
  t.totals.CallsTime = 1;
  std::string entry = Entry("2:5020/1234.0", "18/12/1999");
  const std::string before = NotifyLog({entry, Entry("2:5020/1234.0", "1/1/2000")});
  t.fake.files.Put(kNotifyFileName, before);

  EXPECT_EQ(Band("@Address()@Busy()@Status()\r\n"),
            "2:5020/1234.0100.00%\r\n2:1/2.0" + Cp("  - Сессий не было") + "\r\n");
  // Only the first entry of the address is freed; the new station takes it,
  // over whatever its longer texts left behind.
  std::string expected = before;
  // "no@address" was written over the old address and "2:1/2.0" over that, so "ess" remains at
  // bytes 8 to 10. The literal is split after \x07 because the escape would otherwise take the
  // following 2 as another hex digit.
  expected.replace(0, 11,
                   "\x07"
                   "2:1/2.0ess");
  // The new date is two characters shorter than "18/12/1999", so the old "99" stays behind it at
  // bytes 30 and 31.
  expected.replace(21, 9,
                   "\x08"
                   "1/2/2000");
  EXPECT_EQ(NotifyFile(), expected);
  EXPECT_EQ(DebugLines(), kRead + kWrite + kRead + kWrite);
}

// With the file missing, a heard station returns before the write.
TEST_F(NotifyListBandTest, AHeardStationWithoutAFileCreatesNone) {
  t.notify_list = {AddressOf("2:1/1.0")};
  AddSession("2:1/1.0", 0, 60);
  EXPECT_EQ(Band("@NoSessions(yes,no)\r\n"), "yes\r\n");
  EXPECT_FALSE(t.fake.files.Has(kNotifyFileName));
}

// The search for a free entry covers the first 49; with those in use the 50th is taken, and its
// station's silent day is lost.
TEST_F(NotifyListBandTest, AllFiftyEntriesInUseGiveUpTheLast) {
  t.notify_list = {AddressOf("2:9/9.0")};
  std::vector<std::string> entries;
  for (int i = 1; i <= 50; ++i)
    entries.push_back(Entry("2:1/" + std::to_string(i) + ".0", "1/1/2000"));
  t.fake.files.Put(kNotifyFileName, NotifyLog(entries));
  EXPECT_EQ(Band("@Status()\r\n"), Cp("  - Сессий не было") + "\r\n");
  std::string last = Entry("2:9/9.0", "23/12/2026");
  last[8] = '0';  // the old "2:1/50.0" was one character longer
  entries.back() = last;
  EXPECT_EQ(NotifyFile(), NotifyLog(entries));
}

// Each case watches two silent stations, the second of which is in no file. The status column in
// the table is that of the first station, which is found just when its entry was whole and had a
// place among the 50.
TEST(NotifyListBandSizes, AFileOfAnotherSizeKeepsEveryWholeEntry) {
  const std::string a = Entry("2:1/5.0", "1/1/2000");
  const std::string b = Entry("2:1/1.0", "2/2/2002");
  const std::string full = NotifyLog({a, b});
  const std::string added = Entry("2:1/9.0", "23/12/2026");
  std::string others;  // 49 entries in use
  for (int i = 1; i <= 49; ++i) others += Entry("2:3/" + std::to_string(i) + ".0", "3/3/2003");
  const struct {
    const char* name;
    // In the first case a missing last byte spoils the 50th entry, which was free anyway. In the
    // second, 377 bytes hold one whole entry, so 2:1/1.0 counts as new and silent since today. In
    // the last case both stations take the 50th entry in turn, and the second overwrites the
    // first.
    std::string file;
    const char* status;  // of 2:1/1.0
    std::string after;
  } cases[] = {
      {"one byte short", full.substr(0, kNotifyFileSize - 1), " - Сессий не было c 2/2/2002",
       NotifyLog({a, b, added})},
      {"cut inside its second entry", full.substr(0, kNotifyEntrySize + 100), "  - Сессий не было",
       NotifyLog({a, Entry("2:1/1.0", "23/12/2026"), added})},
      {"one byte long", full + "x", " - Сессий не было c 2/2/2002", NotifyLog({a, b, added})},
      {"a 51st entry takes a free one", NotifyLog({a}) + b + "xx", " - Сессий не было c 2/2/2002",
       NotifyLog({a, b, added})},
      // No free entry for it: the last one is given up, as for a new station.
      {"a 51st entry and none free", others + a + b, "  - Сессий не было", others + added},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BandRun t;
    t.notify_list = {AddressOf("2:1/1.0"), AddressOf("2:1/9.0")};  // both silent today
    t.fake.files.Put(kNotifyFileName, c.file);
    auto band = t.Template("@Status()\r\n@/NotifyListBand\r\n");
    t.NotifyList(*band);
    EXPECT_EQ(t.Report(), Cp(c.status) + "\r\n" + Cp("  - Сессий не было") + "\r\n");
    EXPECT_EQ(t.fake.files.Get(kNotifyFileName), c.after);
    const std::string hint =
        "\"notify.log\" is " + std::to_string(c.file.size()) + " bytes long, not 13850";
    const std::string& shown = t.fake.terminal.text;
    EXPECT_NE(shown.find(hint), std::string::npos) << shown;
    // Where 2:1/1.0 is found nothing is written for it, so the second station reads the file at
    // its odd size again; the hint must still appear just once.
    EXPECT_EQ(shown.find(hint), shown.rfind(hint)) << "shown once: " << shown;
  }
}

// The four bytes of "tail" make no whole entry and do not disturb the one in front.
TEST_F(NotifyListBandTest, OnlyTheFirst13850BytesAreRead) {
  t.notify_list = {AddressOf("2:1/1.0")};
  t.fake.files.Put(kNotifyFileName, NotifyLog({Entry("2:1/1.0", "1/1/2000")}) + "tail");
  EXPECT_EQ(Band("@Status()\r\n"), Cp(" - Сессий не было c ") + "1/1/2000\r\n");
}

// 1500 seconds of 40 minutes, or 2400 seconds, are 62.50%. A session of 0 seconds still counts as
// heard, so the second station shows 0.00% and not a blank field.
TEST_F(NotifyListBandTest, DirectionsAndShares) {
  t.notify_list = {AddressOf("2:1/1.0"), AddressOf("2:1/2.0")};
  AddSession("2:1/1.0", 0, 1500);
  AddSession("2:1/2.0", 1, 0);
  t.totals.CallsTime = 40;
  EXPECT_EQ(Band(),
            "2:1/1.0     |  62.50%|heard|in|-|\r\n"
            "2:1/2.0     |   0.00%|heard|-|out|\r\n");
}

// The day's call time is the divisor; at 0 the division is skipped and the share stays 0.
TEST_F(NotifyListBandTest, NoSessionMinutesGiveNoShare) {
  t.notify_list = {AddressOf("2:1/1.0")};
  AddSession("2:1/1.0", 0, 90);
  t.totals.CallsTime = 0;
  EXPECT_EQ(Band("@Busy()\r\n"), "0.00%\r\n");
}

// The file is read per station, so without stations not even an opening note is logged, yet the
// section is consumed.
TEST_F(NotifyListBandTest, AnEmptyListLeavesTheFileAlone) {
  EXPECT_EQ(Band(), "");
  EXPECT_FALSE(t.fake.files.Has(kNotifyFileName));
  EXPECT_EQ(DebugLines(), "");
  EXPECT_EQ(BandRun::NextLine(*reader), "after");
}

// The first station's entry is lost with its failed write, since the second station's read
// replaces the image. Its status in the report still says silent.
TEST_F(NotifyListBandTest, AFileThatCannotBeWrittenDoesNotStopTheReport) {
  t.notify_list = {AddressOf("2:1/1.0"), AddressOf("2:1/2.0")};
  const std::string before = NotifyLog({Entry("2:1/7.0", "1/1/2000")});
  t.fake.files.Put(kNotifyFileName, before);
  t.debug = false;  // the first write is then the file's
  t.fake.files.FailOn("write", 1, ENOSPC);
  EXPECT_EQ(Band("@Address()@Status()\r\n"), "2:1/1.0" + Cp("  - Сессий не было") + "\r\n" +
                                                 "2:1/2.0" + Cp("  - Сессий не было") + "\r\n");
  EXPECT_NE(t.fake.terminal.text.find("Cannot write \"notify.log\" (error 28, "), std::string::npos)
      << t.fake.terminal.text;
  // The old file stayed whole; the second station read it back and was added.
  EXPECT_EQ(NotifyFile(),
            NotifyLog({Entry("2:1/7.0", "1/1/2000"), Entry("2:1/2.0", "23/12/2026")}));
}

// Both faults come up while the store is read, before the station's lines are written, so the
// report stays empty.
TEST(NotifyListBandFaults, AFileThatCannotBeOpenedOrReadStopsTheRunAndIsLeftAlone) {
  const struct {
    const char* operation;
    int nth;
  } faults[] = {{"open", 1}, {"read", 2}};  // the first read is the template's
  for (const auto& f : faults) {
    SCOPED_TRACE(f.operation);
    BandRun t;
    t.notify_list = {AddressOf("2:1/1.0")};
    const std::string before = NotifyLog({Entry("2:1/7.0", "1/1/2000")});
    t.fake.files.Put(kNotifyFileName, before);
    auto band = t.Template("@Address()@Status()\r\n@/NotifyListBand\r\n");
    t.fake.files.FailOn(f.operation, f.nth, EIO);
    // Read as free entries, the file would be written back without 2:1/7.0
    // and the report would call the station silent since today.
    try {
      t.NotifyList(*band);
      ADD_FAILURE() << "the band went on";
    } catch (const IoFailure& failure) {
      EXPECT_EQ(failure.error, EIO);
      EXPECT_EQ(failure.path, kNotifyFileName);
    }
    // Makes sure the planned fault really struck and the test did not pass without it.
    EXPECT_FALSE(t.fake.files.FaultPending(f.operation));
    EXPECT_EQ(t.Report(), "");
    EXPECT_EQ(t.fake.files.Get(kNotifyFileName), before);
  }
}

}  // namespace
}  // namespace qv
