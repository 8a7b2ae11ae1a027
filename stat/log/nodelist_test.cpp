/*
 * Checks the nodelist reader against small lists written out as text: the CRC, the address and
 * entry each line gives, lookups of points and unknown systems, and lists patched by a diff. The
 * tests up to the diff's hand a text to Nodelist::Read and ask the result by address, while the
 * last one puts texts into a FakeFileSystem and goes through ReadStationNodelist. The constant
 * lists are shared and their header lines carry a CRC, so an edit below a header needs a new sum
 * there. Tests that want a damaged text change a copy.
 */
#include "stat/log/nodelist.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_platform.h"

namespace qv {
namespace {

// Written by hand for these tests: each keyword, broken lines, a comment.
// The CRC in the first line is that of the lines after it.
constexpr std::string_view kList =
    ";A Test Nodelist for Friday, January 1, 2027 -- Day number 001 : 30554\r\n"
    ";S A list written for these tests\r\n"
    "Zone,2,Europe_Zone,Somewhere,Zone_Coordinator,-Unpublished-,300,CM\r\n"
    "Region,50,Russia,Moscow,Region_Coordinator,7-095-000-0000,9600,CM\r\n"
    "Host,5020,Moscow_Net,Moscow,Net_Host,7-095-000-0001,9600,CM\r\n"
    "Hub,100,The_Hub,Moscow,Hub_Sysop,7-095-000-0002,9600,CM\r\n"
    ",52,Plain_Node,Zelenograd,Ivan_Petrov,7-095-000-0003,33600,CM,XA\r\n"
    "Pvt,53,Private_Node,Moscow,Olga_Ivanova,-Unpublished-,300,\r\n"
    "hold,54,Held_Node,Tver,Petr_Sidorov,7-082-000-0004,9600,\r\n"
    "Down,55,Down_Node,Klin,Anna_Smirnova,7-096-000-0005,9600,\r\n"
    "Boss,56,Broken_Keyword,Moscow,Nobody,-Unpublished-,300,\r\n"
    ",x57,Broken_Number,Moscow,Nobody,-Unpublished-,300,\r\n"
    ",58,Too_Few_Fields\r\n"
    ";E a comment\r\n"
    "\x1a";

TEST(Nodelist, CrcIsTheCcittSixteenBitSum) {
  // 0x31C3 is the well-known check value of this CRC for these nine digits; a start of 0xFFFF
  // instead of 0 would give 0x29B1.
  EXPECT_EQ(NodelistCrc("123456789"), 0x31c3);
  EXPECT_EQ(NodelistCrc(""), 0);
  // Fed in pieces, it is the sum of the whole.
  EXPECT_EQ(NodelistCrc("6789", NodelistCrc("12345")), 0x31c3);
}

TEST(Nodelist, EachKeywordGivesItsAddress) {
  const Nodelist list = Nodelist::Read(kList);
  struct Case {
    FtnAddress address;
    NodelistKind kind;
    std::string name, location, sysop;
  };
  // Zone, Region and Host lines give node 0 of the net they number, so Zone 2 is 2:2/0. The Hub is
  // a plain node number and opens no net: 52, listed after it, is still in 5020. The list writes
  // "hold" in lower case, so keywords must match in either case.
  const Case cases[] = {
      {{2, 2, 0, 0}, NodelistKind::kZone, "Europe Zone", "Somewhere", "Zone Coordinator"},
      {{2, 50, 0, 0}, NodelistKind::kRegion, "Russia", "Moscow", "Region Coordinator"},
      {{2, 5020, 0, 0}, NodelistKind::kHost, "Moscow Net", "Moscow", "Net Host"},
      {{2, 5020, 100, 0}, NodelistKind::kHub, "The Hub", "Moscow", "Hub Sysop"},
      {{2, 5020, 52, 0}, NodelistKind::kNode, "Plain Node", "Zelenograd", "Ivan Petrov"},
      {{2, 5020, 53, 0}, NodelistKind::kPvt, "Private Node", "Moscow", "Olga Ivanova"},
      {{2, 5020, 54, 0}, NodelistKind::kHold, "Held Node", "Tver", "Petr Sidorov"},
      {{2, 5020, 55, 0}, NodelistKind::kDown, "Down Node", "Klin", "Anna Smirnova"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.Text());
    const auto entry = list.Find(c.address);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (NodelistEntry{c.kind, c.name, c.location, c.sysop, false}));
  }
  EXPECT_EQ(list.Size(), std::size(cases));
  // The three are the unknown keyword of 56, the number x57 and the two fields of 58; the comment
  // lines and the closing 0x1A byte are not counted.
  EXPECT_EQ(list.BrokenLines(), 3u);
  EXPECT_EQ(list.Header().day, 1);
  EXPECT_TRUE(list.CrcMatches());
}

TEST(Nodelist, UnknownAndBrokenAddressesAreNotFound) {
  const Nodelist list = Nodelist::Read(kList);
  // The first three are the broken lines' numbers; the next two take the listed node 52 to a wrong
  // net and a wrong zone, so a match on part of the address is not enough.
  for (const FtnAddress& address :
       {FtnAddress(2, 5020, 56, 0), FtnAddress(2, 5020, 57, 0), FtnAddress(2, 5020, 58, 0),
        FtnAddress(2, 5021, 52, 0), FtnAddress(1, 5020, 52, 0), FtnAddress::ConnectFailed()}) {
    EXPECT_FALSE(list.Find(address)) << address.Text();
  }
}

TEST(Nodelist, APointTakesItsNodesEntryMarkedAsAPoint) {
  const Nodelist list = Nodelist::Read(kList);
  const auto entry = list.Find(FtnAddress(2, 5020, 52, 7));
  ASSERT_TRUE(entry);
  EXPECT_EQ(*entry,
            (NodelistEntry{NodelistKind::kNode, "Plain Node", "Zelenograd", "Ivan Petrov", true}));
  // Node 58 has no entry, its line being broken, so its point has nothing to fall back on.
  EXPECT_FALSE(list.Find(FtnAddress(2, 5020, 58, 1)));
}

TEST(Nodelist, TheFirstLineOfASystemListedTwiceTellsIt) {
  const Nodelist list = Nodelist::Read(
      ";A header\nZone,2,Z,Z,Z,0,300,\nHost,5020,N,M,H,0,300,\n,1,First,M,S,0,300,\n"
      ",1,Second,M,S,0,300,\n");
  ASSERT_TRUE(list.Find(FtnAddress(2, 5020, 1, 0)));
  // The rows are kept sorted by address, so the two equal ones become neighbours, and sort and
  // search together must still yield the one listed first.
  EXPECT_EQ(list.Find(FtnAddress(2, 5020, 1, 0))->name, "First");
}

TEST(Nodelist, ASegmentWithoutZoneLineIsInTheDefaultZone) {
  const std::string_view segment = ";A segment\nHost,5020,N,M,H,0,300,\n,9,Nine,M,S,0,300,\n";
  EXPECT_TRUE(Nodelist::Read(segment, 2).Find(FtnAddress(2, 5020, 9, 0)));
  EXPECT_FALSE(Nodelist::Read(segment, 2).Find(FtnAddress(1, 5020, 9, 0)));
}

TEST(Nodelist, ALineOf157CharactersIsReadWhole) {
  std::string line = ",77,";
  line += std::string(40, 'N') + ",Moscow," + std::string(40, 'S') + ",7-095-000-0077,9600,";
  // The parts so far make 4 + 40 + 8 + 40 + 21 = 113 characters, so 44 are filled in. The
  // subtraction is unsigned: parts longer than 157 would wrap it to a huge count.
  line += std::string(157 - line.size(), 'F');
  ASSERT_EQ(line.size(), 157u);
  const Nodelist list =
      Nodelist::Read(";A\r\nZone,2,Z,Z,Z,0,300,\r\nHost,5020,N,M,H,0,300,\r\n" + line + "\r\n");
  const auto entry = list.Find(FtnAddress(2, 5020, 77, 0));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->name, std::string(40, 'N'));
  EXPECT_EQ(entry->sysop, std::string(40, 'S'));
}

TEST(Nodelist, TheCrcCountsTheLinesAsCrLfEnded) {
  std::string lf(kList);
  // Erasing the CR leaves `at` on the LF, from where the search goes on.
  for (size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at)) {
    lf.erase(at, 1);
  }
  // The same lines ended by LF alone add up alike.
  EXPECT_TRUE(Nodelist::Read(lf).CrcMatches());

  std::string changed(kList);
  changed.replace(changed.find("Tver"), 4, "Tula");
  const Nodelist damaged = Nodelist::Read(changed);
  EXPECT_FALSE(damaged.CrcMatches());
  EXPECT_EQ(damaged.Find(FtnAddress(2, 5020, 54, 0))->location, "Tula");

  // With no sum in the header its crc is nullopt, which counts as no match; Header().crc tells
  // this case from a wrong sum.
  EXPECT_FALSE(Nodelist::Read(";A a header without a sum\n,1,A,B,C,0,300,\n").CrcMatches());
}

// The lists of the diff test: NODEDIFF.008 deletes node 2, adds node 4
// and copies the rest of NODELIST.001.
constexpr std::string_view kOld =
    ";A Test Nodelist for Friday, January 1, 2027 -- Day number 001 : 52057\r\n"
    "Zone,2,Z,Z,Z,-Unpublished-,300,\r\n"
    "Host,5020,Net,Moscow,Host,1,300,\r\n"
    ",1,One,Moscow,Sysop_One,1,300,\r\n"
    ",2,Two,Moscow,Sysop_Two,1,300,\r\n"
    ",3,Three,Moscow,Sysop_Three,1,300,\r\n";
// Traced over kOld: D1 drops the old header and A1 puts the new one, C3 copies the zone, the host
// and node 1, D1 skips node 2, A1 adds node 4, C1 copies node 3. Node 4 thus stands before node 3,
// and lookups must not rely on the text's order.
constexpr std::string_view kDiff =
    ";A Test Nodelist for Friday, January 1, 2027 -- Day number 001 : 52057\r\n"
    "D1\r\n"
    "A1\r\n"
    ";A Test Nodelist for Friday, January 8, 2027 -- Day number 008 : 34253\r\n"
    "C3\r\n"
    "D1\r\n"
    "A1\r\n"
    ",4,Four,Tver,Sysop_Four,1,300,\r\n"
    "C1\r\n";

TEST(Nodelist, ADiffAddsCopiesAndDeletes) {
  const auto list = Nodelist::ReadWithDiff(kOld, kDiff);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Header().day, 8);
  // The sum covers the patched lines in their order, which lookups by address cannot show.
  EXPECT_TRUE(list->CrcMatches());
  EXPECT_TRUE(list->Find(FtnAddress(2, 5020, 1, 0)));
  EXPECT_FALSE(list->Find(FtnAddress(2, 5020, 2, 0)));
  EXPECT_EQ(list->Find(FtnAddress(2, 5020, 3, 0))->sysop, "Sysop Three");
  EXPECT_EQ(list->Find(FtnAddress(2, 5020, 4, 0))->location, "Tver");
  EXPECT_EQ(list->Size(), 5u);

  std::string other(kDiff);
  // Only the first hit changes, in the diff's opening line, which must equal the old list's first
  // line.
  other.replace(other.find("January 1"), 9, "January 2");
  EXPECT_FALSE(Nodelist::ReadWithDiff(kOld, other)) << "a diff of another list";
}

TEST(Nodelist, TheStationsListIsAFileOrTheNewestInAFolder) {
  FakeFileSystem fs;
  fs.Put("one/list.txt", std::string(kList));
  auto file = ReadStationNodelist(fs, "one/list.txt");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->file, "one/list.txt");
  EXPECT_TRUE(file->hints.empty());
  EXPECT_TRUE(file->book.Find(FtnAddress(2, 5020, 52, 0)));

  // Across a new year 003 is newer than 360; the diff 008 is newer than
  // 003 but no diff of it, so the hint tells and the list is used alone.
  fs.Put("lists/NODELIST.360", ";A old\r\n,1,Old,M,S,0,300,\r\n");
  fs.Put("lists/NODELIST.003", std::string(kList));
  // This diff opens with kOld's header, whose sum is 52057; kList's says 30554, so the two first
  // lines differ though both name day 001.
  fs.Put("lists/NODEDIFF.008", std::string(kDiff));
  auto folder = ReadStationNodelist(fs, "lists", 2);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->file, "lists/NODELIST.003");
  EXPECT_EQ(folder->diff, "");
  ASSERT_EQ(folder->hints.size(), 1u);
  EXPECT_NE(folder->hints[0].find("NODEDIFF.008"), std::string::npos);

  fs.Put("diffs/NODELIST.001", std::string(kOld));
  fs.Put("diffs/NODEDIFF.008", std::string(kDiff));
  auto diffed = ReadStationNodelist(fs, "diffs");
  ASSERT_TRUE(diffed);
  EXPECT_EQ(diffed->diff, "diffs/NODEDIFF.008");
  EXPECT_TRUE(diffed->hints.empty());
  // Node 4 is only in the diff, so finding it proves the diff was applied.
  EXPECT_TRUE(diffed->book.Find(FtnAddress(2, 5020, 4, 0)));

  std::string damaged(kList);
  damaged.replace(damaged.find("Tver"), 4, "Tula");
  fs.Put("bad/list.txt", damaged);
  auto bad = ReadStationNodelist(fs, "bad/list.txt");
  ASSERT_TRUE(bad);
  ASSERT_EQ(bad->hints.size(), 1u);
  EXPECT_NE(bad->hints[0].find("CRC"), std::string::npos);
  EXPECT_TRUE(bad->book.Find(FtnAddress(2, 5020, 54, 0))) << "still used";

  fs.MakeDirectory("empty");
  // A folder without a list fails just as a missing path does, rather than giving an empty book.
  EXPECT_FALSE(ReadStationNodelist(fs, "empty"));
  EXPECT_FALSE(ReadStationNodelist(fs, "missing.txt"));
}

}  // namespace
}  // namespace qv
