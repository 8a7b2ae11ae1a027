// The one pass over the archive against the three readings the daily run
// made before it (kept here as they were: the search for the day's block,
// the sums read after the append, the week read from the end), on archives
// damaged every way a killed run or a hand edit leaves them.
#include "stat/archive/archive_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/fake_platform.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "stat/archive/archive_format.h"

namespace qv {
namespace {

// Checks ArchivePass against plain reference readings on randomly built and damaged archives. Each
// case puts a text into a fake file system, reads it once with ArchivePass::Read, and compares
// block position, sums and week with OldFindBlock, OldSums and OldWeek, which open the file anew.
// When the day's block is not whole, Append changes the file, while the pass keeps what it read
// earlier; SumsWith and WeekWith must then give what the references find in the changed file. The
// pass therefore has to be taken before the append, and the references run after it.
constexpr const char* kArchive = "archive.log";

// A fresh reader for each reading, so none starts where another stopped. A missing file throws
// here, which is why OldWeek, which tolerates one, opens the file itself.
std::unique_ptr<TextReader> Open(FileSystem& files) {
  return std::make_unique<TextReader>(files.OpenRead(kArchive).OrThrow("open", kArchive));
}

// ---- the readings as they were

bool OldIsHeaderOf(std::string_view line, std::string_view date) {
  // The rest of the line behind the lead must equal the date, so a search for 2/12/2026 does not
  // accept a header of 22/12/2026, nor one with text behind the date.
  if (!Contains(line, kArchiveDayMark)) return false;
  const size_t at = line.find(kArchiveDateLead);
  return at != std::string_view::npos && line.substr(at + kArchiveDateLead.size()) == date;
}

struct OldBlock {
  std::optional<int64_t> header;
  bool whole = false;
};

OldBlock OldFindBlock(FileSystem& files, const std::string& date) {
  OldBlock found;
  std::unique_ptr<TextReader> archive = Open(files);
  const std::string wanted = std::string(kArchiveDateLead) + date;
  if (!archive->SkipToLineWith(
          wanted, [&date](std::string_view line) { return OldIsHeaderOf(line, date); })) {
    return found;
  }
  // Taken before the header line is read, so it is the line's start, the place where Append
  // truncates.
  found.header = archive->Offset();
  const std::string analyse = std::string(kArchiveAnalyzeHeader) + date;
  std::string_view line;
  archive->ReadLineView(line);
  // The search has no limit: it runs past later day headers, so an analyse header further down can
  // still complete a block that lost its own.
  bool seen = false;
  while (!seen && archive->ReadLineView(line)) seen = line == analyse;
  if (!seen) return found;
  // The seven lines need only exist; their content is not looked at, so a junk figure leaves the
  // block whole.
  for (int i = 0; i < 7; ++i) {
    if (!archive->ReadLineView(line)) return found;
  }
  found.whole = true;
  return found;
}

// Leaves the reader directly behind the analyse header, where the figures start.
void OldSeekAnalyze(TextReader& archive) {
  std::string_view line;
  if (archive.SkipToLineWith(kArchiveAnalyzeMark)) archive.ReadLineView(line);
}

// Takes exactly one line whatever it holds, so the order of the OldInt and OldReal calls in
// OldSums is the order of the figure lines.
int32_t OldInt(TextReader& archive) {
  std::string_view line;
  archive.ReadLineView(line);
  return TextToInt(line);
}

double OldReal(TextReader& archive) {
  std::string_view line;
  archive.ReadLineView(line);
  return TextToReal(line);
}

ArchiveSums OldSums(FileSystem& files, int32_t outbound_size, bool written) {
  ArchiveSums sums;
  std::unique_ptr<TextReader> archive = Open(files);
  std::string_view line;
  if (archive->ReadLineView(line)) {
    if (Contains(line, kArchiveDayMark)) {
      // Back to the start, since the first line is itself a day header. Otherwise the search moves
      // to the first header, and an analyse header before it, left by a cut block, counts for
      // nothing.
      archive->Seek(0);
    } else if (archive->SkipToLineWith(kArchiveDayMark)) {
      archive->ReadLineView(line);
    }
  }
  OldSeekAnalyze(*archive);
  int32_t days = 0, max_sessions = 0, max_nodes = 0;
  double max_kbytes = 0, load = 0, failed = 0;
  int32_t last_outbound = written ? outbound_size : 0;
  while (!archive->AtEnd()) {
    ++days;
    // Set before this day's outbound is read, so it lags one day: outbounds 10, 20, 30 leave 20.
    // With a single day it keeps the starting value, outbound_size or 0.
    sums.PriorOutboundSize = last_outbound;
    OldInt(*archive);
    const double k = OldReal(*archive);
    const double l = OldReal(*archive);
    const double f = OldReal(*archive);
    const int32_t s = OldInt(*archive);
    const int32_t n = OldInt(*archive);
    last_outbound = OldInt(*archive);
    // The next analyse header is sought before the loop tests for the end; otherwise the records
    // between two days would be read as figures.
    OldSeekAnalyze(*archive);
    max_sessions = static_cast<int32_t>(int64_t{max_sessions} + s);
    max_nodes = static_cast<int32_t>(int64_t{max_nodes} + n);
    max_kbytes += k;
    load += l;
    failed += f;
  }
  sums.Days = days;
  sums.MaxKBytes = max_kbytes;
  sums.AbsoluteStationLoad = load;
  sums.LostPercent = failed;
  sums.MaxSessions = max_sessions;
  sums.MaxNodes = max_nodes;
  return sums;
}

// Added in 64 bits, where it cannot overflow, then cut to the low 32: 2147483647 + 20 gives
// -2147483629, a sum the generated records can produce.
int32_t Add32(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} + b); }

WeeklyTotals OldWeek(FileSystem& files) {
  WeeklyTotals week;
  IoResult<std::unique_ptr<InputFile>> file = files.OpenRead(kArchive);
  if (!file) return week;
  auto archive = std::make_unique<TextReader>(std::move(*file));
  std::vector<int64_t> behind;
  if (auto last = archive->EndsOfLastLinesWith(kArchiveDayMark, 7)) {
    behind = std::move(*last);
  } else {
    std::array<int64_t, 7> ring{};
    int64_t headers = 0;
    std::string_view header;
    while (archive->SkipToLineWith(kArchiveDayMark)) {
      archive->ReadLineView(header);
      // The offset behind the header, kept in a ring of seven. After nine headers, numbered 0 to
      // 8, slots 0 and 1 hold numbers 7 and 8, and the loop below starts at 2, giving slots 2 to
      // 6, then 0 and 1: earliest first.
      ring[static_cast<size_t>(headers % 7)] = archive->Offset();
      ++headers;
    }
    for (int64_t n = std::max<int64_t>(0, headers - 7); n < headers; ++n) {
      behind.push_back(ring[static_cast<size_t>(n % 7)]);
    }
  }
  if (behind.empty()) return week;
  archive->Seek(behind.front());
  const auto skip = [&](int count) {
    std::string_view line;
    for (int i = 0; i < count; ++i) archive->ReadLineView(line);
  };
  std::string_view line;
  // Starts at 1 because reading begins behind a day header, inside the first day.
  int32_t day = 1;
  while (archive->ReadLineView(line)) {
    if (Contains(line, kArchiveAnalyzeMark)) {
      ++day;
      // Seven figure lines and the next day's header. The step is fixed, so a dropped or doubled
      // line shifts what follows, and WeekReader has to shift alike.
      skip(8);
      if (archive->AtEnd()) break;
      continue;
    }
    // Counted on the record's first line, so a record cut off right behind it is still a session.
    // A record takes eight lines: this one, one skipped, received, sent and four more skipped.
    week.TotalWeeklySessions = Add32(week.TotalWeeklySessions, 1);
    skip(1);
    std::string_view bytes;
    archive->ReadLineView(bytes);
    const int32_t received = TextToInt(bytes);
    archive->ReadLineView(bytes);
    const int32_t sent = TextToInt(bytes);
    week.TotalWeeklyBytesReceived = Add32(week.TotalWeeklyBytesReceived, received);
    week.TotalWeeklyBytesSent = Add32(week.TotalWeeklyBytesSent, sent);
    // Days beyond the seventh have no slot in DayTraffic, yet their bytes have already entered the
    // weekly totals.
    if (day <= 7) {
      int32_t& traffic = week.DayTraffic[static_cast<size_t>(day - 1)];
      traffic = Add32(Add32(traffic, received), sent);
    }
    skip(4);
  }
  week.WeekDays = day - 1 < 7 ? day - 1 : 7;
  return week;
}

// ---- archives of every shape

const char* const kDays[] = {"19/12/2026", "20/12/2026", "21/12/2026", "22/12/2026"};
// Also one of kDays, so a random archive may hold today's block several times, or with other days
// behind it.
constexpr const char* kToday = "22/12/2026";

// The list must not be empty, as size() - 1 would wrap around.
std::string Pick(std::mt19937& random, std::initializer_list<const char*> from) {
  std::uniform_int_distribution<size_t> at(0, from.size() - 1);
  return *(from.begin() + at(random));
}

std::vector<std::string> BlockLines(std::mt19937& random, const std::string& day) {
  std::vector<std::string> lines = {"= Sessions archive_v3 : " + day};
  const int sessions = std::uniform_int_distribution<int>(0, 3)(random);
  for (int i = 0; i < sessions; ++i) {
    // A braced list is evaluated left to right, so the draws come in a fixed order.
    lines.insert(lines.end(),
                 {Pick(random, {"2:5020/1.0", "- Connect failed -", "2:5030/15"}), "TCP",
                  Pick(random, {"100", "?", "2147483647", "7"}), Pick(random, {"20", "0", "x1"}),
                  "10:00:00", "0:01:00", "TRUE", "FALSE"});
  }
  lines.push_back("= Analyze archive : " + day);
  lines.insert(lines.end(), {"2", "4933.97", "2.39", "22.84", "673", "132", "1500000"});
  return lines;
}

// Whole blocks, then spoilt: lines dropped, doubled or replaced by junk,
// marks out of place, a line longer than the old program saw.
std::string RandomArchive(std::mt19937& random) {
  std::vector<std::string> lines;
  // Up to ten blocks, so that some archives exceed the seven-day window.
  const int blocks = std::uniform_int_distribution<int>(0, 10)(random);
  for (int b = 0; b < blocks; ++b) {
    const std::string day = kDays[std::uniform_int_distribution<size_t>(0, 3)(random)];
    for (std::string& line : BlockLines(random, day)) lines.push_back(std::move(line));
  }
  const int edits = std::uniform_int_distribution<int>(0, 6)(random);
  // The emptiness test is needed on each round: a cut at 0 removes every line, and size() - 1
  // would then wrap.
  for (int e = 0; e < edits && !lines.empty(); ++e) {
    const size_t at = std::uniform_int_distribution<size_t>(0, lines.size() - 1)(random);
    switch (std::uniform_int_distribution<int>(0, 7)(random)) {
      case 0:
        lines.erase(lines.begin() + static_cast<long>(at));
        break;
      case 1:
        lines.insert(lines.begin() + static_cast<long>(at), lines[at]);
        break;
      case 2:
        lines[at] = "junk";
        break;
      case 3:
        lines[at] = "= Analyze archive : " + std::string(kToday);
        break;
      case 4:
        lines[at] = "= Sessions archive_v3 : " + std::string(kToday);
        break;
      case 5:
        // The mark starts behind 300 other bytes, beyond the 255 in which marks are looked for.
        lines[at] = std::string(300, 'x') + "Analyze archive";
        break;
      case 6:
        // The mark starts at byte 250 and crosses the 255 limit, so only its first five characters
        // lie within.
        lines[at] = std::string(250, 'x') + "Sessions archive_v3 : 22/12/2026";
        break;
      default:
        lines.resize(at);
        break;  // a run killed while it appended
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  switch (std::uniform_int_distribution<int>(0, 5)(random)) {
    case 0:
      if (!text.empty()) text.resize(text.size() - 2);
      break;  // no last line end
    case 1:
      // Without a day block this makes SumsWith and WeekWith return nullopt.
      if (!text.empty()) text.resize(text.size() - 1);
      break;  // a bare CR
    case 2:
      text += "\x1A";
      break;
    case 3:
      text += "12";
      break;
    default:
      break;
  }
  return text;
}

std::string TodaysBlock(std::mt19937& random) {
  std::string block;
  for (const std::string& line : BlockLines(random, kToday)) block += line + "\r\n";
  return block;
}

// What AppendDayBlock does to the file, by hand.
void Append(FakeFileSystem& files, const ArchivePass& pass, const std::string& block) {
  // Truncated before opening for append: the damaged block goes, together with whatever stood
  // behind its header, later days included.
  if (pass.DayBlock()) files.Truncate(kArchive, *pass.DayBlock()).OrThrow("truncate", kArchive);
  std::unique_ptr<OutputFile> out = OpenTextAppend(files, kArchive).OrThrow("append", kArchive);
  out->Write(block);
  out->Close();
}

TEST(ArchivePass, ReadsAsTheThreeReadingsBeforeItDid) {
  std::mt19937 random(20261222);
  int appended = 0;
  int reread = 0;
  for (int n = 0; n < 6000; ++n) {
    const std::string archive = RandomArchive(random);
    SCOPED_TRACE(testing::Message() << "case " << n << ":\n" << archive);
    // A file read in blocks rather than mapped found a mark beyond the 255
    // bytes of a line or not by where the blocks fell; the host maps the
    // archive, so only short lines are compared so.
    bool long_lines = false;
    // Lengths count the CR but not the LF. A last line without LF ends at the text's size, and the
    // step to end + 1 then stops the loop.
    for (size_t at = 0, end; at < archive.size(); at = end + 1) {
      end = archive.find('\n', at);
      if (end == std::string::npos) end = archive.size();
      long_lines = long_lines || end - at > 255;
    }
    for (const bool mappable : {true, false}) {
      if (!mappable && long_lines) continue;
      SCOPED_TRACE(mappable ? "mapped" : "read in blocks");
      FakeFileSystem files;
      files.SetMappable(mappable);
      files.Put(kArchive, archive);
      const ArchivePass pass = ArchivePass::Read(files, kArchive, kToday);
      const OldBlock old = OldFindBlock(files, kToday);
      ASSERT_EQ(pass.DayBlock(), old.header);
      ASSERT_EQ(pass.DayBlockWhole(), old.whole);
      ASSERT_EQ(pass.Sums(1234, true), OldSums(files, 1234, true));
      // The flag matters only when the archive holds a single day, so both values are compared.
      ASSERT_EQ(pass.Sums(1234, false), OldSums(files, 1234, false));
      ASSERT_EQ(pass.Week(), OldWeek(files));
      if (old.whole) continue;
      // The block appended, as the run does, and the archive read anew.
      const std::string block = TodaysBlock(random);
      Append(files, pass, block);
      const std::optional<ArchiveSums> sums = pass.SumsWith(block, 1234);
      const std::optional<WeeklyTotals> week = pass.WeekWith(block);
      // Both refuse under the same condition, so one must never answer without the other.
      ASSERT_EQ(sums.has_value(), week.has_value());
      if (!sums) {
        ++reread;  // the run reads it again: the archive ends in a bare CR
        continue;
      }
      ++appended;
      ASSERT_EQ(*sums, OldSums(files, 1234, true));
      ASSERT_EQ(*week, OldWeek(files));
    }
  }
  EXPECT_GT(appended, 1000);  // the generator reaches the append, and the cases beside it
  EXPECT_GT(reread, 10);
}

TEST(ArchivePass, AMissingArchiveHoldsNoBlockAndTheBlockStartsIt) {
  FakeFileSystem files;
  const ArchivePass pass = ArchivePass::Read(files, kArchive, kToday);
  EXPECT_FALSE(pass.Exists());
  EXPECT_FALSE(pass.DayBlock());
  EXPECT_EQ(pass.Sums(5, true), ArchiveSums{});
  EXPECT_EQ(pass.Week(), WeeklyTotals{});
  std::mt19937 random(1);
  const std::string block = TodaysBlock(random);
  // Put after the read, so the pass still describes a missing archive while the references see the
  // block alone.
  files.Put(kArchive, block);
  EXPECT_EQ(pass.SumsWith(block, 5), OldSums(files, 5, true));
  EXPECT_EQ(pass.WeekWith(block), OldWeek(files));
  // The prior size is the 5 passed in, not the block's own outbound figure of 1500000, because the
  // archive holds one day.
  EXPECT_EQ(pass.SumsWith(block, 5)->PriorOutboundSize, 5);
}

}  // namespace
}  // namespace qv
