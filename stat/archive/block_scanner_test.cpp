#include "stat/archive/block_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

const std::string kHeader = "= Sessions archive_v3 : 22/12/2026";
const std::string kAnalyze = "= Analyze archive : 22/12/2026";
const std::vector<std::string> kRecord = {"2:5020/1.0", "TCP",     "100",  "20",
                                          "10:00:00",   "0:01:00", "TRUE", "FALSE"};
const std::vector<std::string> kFigures = {"2", "4933.97", "2.39", "22.84", "673", "132", "1500"};

// The parts as letters: o outside, H header, rN record line N, A analyse
// header, fN figure N; one word a line.
std::string Scan(BlockScanner scanner, const std::vector<std::string>& lines) {
  std::string parts;
  bool first = true;
  for (const std::string& line : lines) {
    const BlockPart part = scanner.Next(line, first);
    first = false;
    if (!parts.empty()) parts += ' ';
    switch (part.kind) {
      case BlockPartKind::kOutside:
        parts += 'o';
        break;
      case BlockPartKind::kHeader:
        parts += 'H';
        break;
      case BlockPartKind::kRecordLine:
        parts += 'r' + std::to_string(part.index);
        break;
      case BlockPartKind::kAnalyze:
        parts += 'A';
        break;
      case BlockPartKind::kFigure:
        parts += 'f' + std::to_string(part.index);
        break;
    }
  }
  return parts;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> pieces) {
  std::vector<std::string> lines;
  for (const auto& piece : pieces) lines.insert(lines.end(), piece.begin(), piece.end());
  return lines;
}

std::vector<std::string> Without(std::vector<std::string> lines, size_t at) {
  lines.erase(lines.begin() + static_cast<long>(at));
  return lines;
}

std::vector<std::string> With(std::vector<std::string> lines, size_t at, const std::string& line) {
  lines[at] = line;
  return lines;
}

const std::string kWholeRecord = "r0 r1 r2 r3 r4 r5 r6 r7";
const std::string kWholeFigures = "f0 f1 f2 f3 f4 f5 f6";

// The three readings of one archive's lines, from outside the blocks. Where
// a block is damaged they part: the strict reading shows the mark where the
// layout breaks, the old program's counts read on by lines.
TEST(BlockScanner, TellsTheBlocksPartsInEachReading) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::string strict;
    std::string counted;
    std::string figures;
  } cases[] = {
      {"a whole block and the next header",
       Join({{kHeader}, kRecord, {kAnalyze}, kFigures, {kHeader}}),
       "H " + kWholeRecord + " A " + kWholeFigures + " H",
       "H " + kWholeRecord + " A " + kWholeFigures + " H",
       "H o o o o o o o o A " + kWholeFigures + " H"},
      {"lines before the first header, a mark among them",
       {"junk", kAnalyze, kHeader, kAnalyze},
       "o o H A",
       "o o H A",
       "o o H A"},
      {"a record a line short",
       Join({{kHeader}, Without(kRecord, 2), {kAnalyze}, {"2", "4933.97"}}),
       "H r0 r1 r2 r3 r4 r5 r6 A f0 f1", "H " + kWholeRecord + " r0 r1", "H o o o o o o o A f0 f1"},
      {"a header where a figure stands",
       Join({{kHeader, kAnalyze}, With(kFigures, 2, kHeader), {"2:5020/1.0"}}),
       "H A f0 f1 H r0 r1 r2 r3 r4", "H A " + kWholeFigures + " H", "H A " + kWholeFigures + " o"},
      {"an analyse header where a record's field stands",
       Join({{kHeader}, With(kRecord, 3, kAnalyze), {kAnalyze}, kFigures}),
       "H r0 r1 r2 A f0 f1 f2 f3 A " + kWholeFigures, "H " + kWholeRecord + " A " + kWholeFigures,
       "H o o o A " + kWholeFigures + " o o o o o"},
      {"junk behind the figures", Join({{kHeader, kAnalyze}, kFigures, {"junk", "1"}}),
       "H A " + kWholeFigures + " o o", "H A " + kWholeFigures + " H r0",
       "H A " + kWholeFigures + " o o"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Scan(BlockScanner(BlockReading::kStrict), c.lines), c.strict);
    EXPECT_EQ(Scan(BlockScanner(BlockReading::kCounted), c.lines), c.counted);
    EXPECT_EQ(Scan(BlockScanner(BlockReading::kFigures), c.lines), c.figures);
  }
}

// The old program looked for the figures from the archive's first line when
// that was a header: a first header that holds the analyse mark too opens
// the figures there, and only there.
TEST(BlockScanner, AFirstHeaderWithTheAnalyseMarkOpensTheFiguresOnlyInTheFiguresReading) {
  const std::string both = kHeader + " " + kAnalyze;
  EXPECT_EQ(Scan(BlockScanner(BlockReading::kFigures), {both, "2"}), "A f0");
  EXPECT_EQ(Scan(BlockScanner(BlockReading::kFigures), {"junk", both, "2"}), "o H o");
  EXPECT_EQ(Scan(BlockScanner(BlockReading::kStrict), {both, "2"}), "H r0");
  // Where a record would start, the strict reading takes it for the analyse
  // header: the records end there.
  EXPECT_EQ(Scan(BlockScanner::BehindHeader(BlockReading::kStrict), {both, "2"}), "A f0");
  EXPECT_EQ(Scan(BlockScanner::BehindHeader(BlockReading::kStrict), {"a", both}), "r0 H");
}

TEST(BlockScanner, StartsBehindOrAtAHeader) {
  EXPECT_EQ(Scan(BlockScanner::BehindHeader(BlockReading::kCounted), Join({kRecord, {kAnalyze}})),
            kWholeRecord + " A");
  EXPECT_EQ(Scan(BlockScanner::AtHeader(BlockReading::kCounted), {"anything", kAnalyze}), "H A");
}

}  // namespace
}  // namespace qv
