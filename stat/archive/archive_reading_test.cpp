// The archive is read in place where the host maps it, its blocks gathered
// at once: every figure must come out as a plain line-by-line reading of
// the same archive gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stat/archive/archive_test_support.h"
#include "stat/archive/statistics.h"

namespace qv {
namespace {

using testing::ArchivedSession;
using testing::DayBlock;
using testing::kArchive;
using testing::Lines;
using testing::Station;

struct Figures {
  bool found_today = false;
  ArchiveSums sums;
  WeeklyTotals week;
  bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& f, std::ostream* out) {
  *out << "{found_today " << f.found_today << ", " << ::testing::PrintToString(f.sums) << ", "
       << ::testing::PrintToString(f.week) << "}";
}

// What the three readers make of an archive: whether it holds today's
// block, the sums of its days and the traffic of its last week.
Figures Read(const std::string& archive, bool mappable) {
  Station station;
  station.fake.files.SetMappable(mappable);
  station.fake.files.Put(kArchive, archive);
  Figures figures;
  station.totals.DateText = "23/12/2026";
  station.fake.files.MakeReadOnly(kArchive);  // a block to add fails: the day is not there
  try {
    figures.found_today = !station.Append();
  } catch (const IoFailure&) {
    figures.found_today = false;
  }
  station.totals.OutboundSize = 77;
  figures.sums = station.ReadBack(true);
  station.LoadWeek();
  figures.week = station.week;
  return figures;
}

std::string Block(int k, const std::string& date = "") {
  const std::string day = date.empty() ? std::to_string(k % 28 + 1) + "/11/2026" : date;
  return DayBlock(day,
                  {{"2:5020/" + std::to_string(k) + ".0", std::to_string(k * 10), "1"},
                   {"2:5020/1.0", std::to_string(k), std::to_string(k % 7)}},
                  {"2", std::to_string(k) + ".25", "1.50", std::to_string(k % 3) + ".00",
                   std::to_string(k % 11), std::to_string(k % 5), std::to_string(k * 3)});
}

TEST(ArchiveReading, InPlaceReadsWhatLineByLineReads) {
  std::string blocks;
  for (int k = 1; k <= 12; ++k) blocks += Block(k);
  std::string bare = blocks;  // bare LF line ends
  for (size_t at = bare.find("\r\n"); at != std::string::npos; at = bare.find("\r\n", at)) {
    bare.erase(at, 1);
  }
  const std::string far(250, 'x');  // a marker behind it lies beyond the part that is read
  std::string unended = blocks;
  unended.resize(unended.size() - 2);
  const struct {
    const char* name;
    std::string archive;
  } cases[] = {
      {"nothing", ""},
      {"twelve blocks", blocks},
      {"bare line ends", bare},
      {"the tail of a cut block first", blocks.substr(blocks.find("10:00:00")) + blocks},
      {"today's block among them", Block(1) + Block(2, "23/12/2026") + Block(3)},
      {"today's date in a header beyond the part that is read",
       Block(1) + Lines({far + "= Sessions archive_v3 : 23/12/2026"}) + Block(2)},
      {"a header beyond the part that is read is no header",
       Block(1) + Lines({far + "= Sessions archive_v3 : 2/11/2026", far + "= Analyze archive"}) +
           Block(2)},
      {"a header beyond the part that is read among the last seven",
       blocks.substr(0, blocks.find("= Sessions archive_v3 : 9/11")) +
           Lines({far + "= Sessions archive_v3 : x"}) +
           blocks.substr(blocks.find("= Sessions archive_v3 : 9/11"))},
      {"a marker in a session's address", Block(1) + Lines({"= Sessions archive_v3 : x"}) +
                                              Lines({"Analyze archive, by hand"}) + Block(2)},
      {"an analyse mark among the figures",
       Block(1) + Lines({"= Analyze archive : 2/11/2026", "1", "= Analyze archive : x", "3"}) +
           Block(3)},
      {"no line end at the end", unended},
      {"a ^Z at the end", blocks + "\x1A"},
      {"no header at all", Lines({"2:5020/1.0", "28800", "5", "5"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.archive, true), Read(c.archive, false));
  }
}

TEST(ArchiveReading, ABigArchiveReadsAsLineByLine) {
  // Enough blocks for the gathering to be split over processors and to fill
  // up its room more than once.
  std::string archive;
  for (int k = 1; archive.size() < (size_t{24} << 20); ++k) archive += Block(k);
  const Figures mapped = Read(archive, true);
  EXPECT_EQ(mapped, Read(archive, false));
  EXPECT_GT(mapped.sums.Days, 80000);
  EXPECT_EQ(mapped.week.WeekDays, 7);
}

}  // namespace
}  // namespace qv
