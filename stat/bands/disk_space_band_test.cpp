#include <gtest/gtest.h>

#include "stat/bands/band_test_support.h"
#include "stat/bands/bands.h"

namespace qv {
namespace {

std::string Line(char letter, int used_cells, const std::string& percent, const std::string& free) {
  // Each block is several bytes in UTF-8, so the bar is appended piece by piece and becomes one
  // byte per cell only through Cp.
  std::string bar;
  for (int i = 0; i < 20; ++i) bar += i < used_cells ? "▓" : "░";
  return Cp(" Диск ") + letter + ": " + Cp(bar) + "  " + percent + "%  " + free +
         Cp(" байт свободно.") + "\r\n";
}

TEST(DiskSpaceInformationBand, OneLinePerDriveWithFreeSpaceFromCUp) {
  BandRun t;
  t.settings.Digits_Divider.assign(1, '.');
  t.fake.drives.drives = {
      {'A', 1000, 2000, {}},
      {'D', 998400, 1024000, {}},  // 2.5 % used: half a cell rounds to none
      {'C', 250000000, 1000000000, {}},
      {'E', 947200, 1024000, {}},             // 7.5 % used: a cell and a half round to two
      {'F', 0, 1024000, {}},                  // full
      {'G', 1024000, 1024000, {}},            // empty
      {'H', -1, -1, {}},                      // cannot be asked
      {'I', 300000000000, 500000000000, {}},  // past 2 GB
  };
  DiskSpaceInformationBand(t.fake.drives, t.settings.Digits_Divider,
                           TextsOf(BandLanguage::kRussian), t.report);
  EXPECT_EQ(t.Report(), Line('C', 15, "75.00", "250.000.000") + Line('D', 0, "2.50", "998.400") +
                            Line('E', 2, "7.50", "947.200") + Line('G', 0, "0.00", "1.024.000") +
                            Line('I', 8, "40.00", "300.000.000.000"));
}

// The English texts name a drive by the folder it measured where the host
// gives one; the Russian texts keep the letter, as the old reports did.
TEST(DiskSpaceInformationBand, EnglishNamesTheFolderMeasured) {
  const std::string bar = Cp("▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓░░░░░");
  for (const BandLanguage language : {BandLanguage::kRussian, BandLanguage::kEnglish}) {
    SCOPED_TRACE(static_cast<int>(language));
    BandRun t;
    t.settings.Digits_Divider.assign(1, ',');
    t.fake.drives.drives = {
        {'C', 250000000, 1000000000, "/srv/fido"},
        {'D', 250000000, 1000000000, ""},  // a host with letters names no folder
    };
    DiskSpaceInformationBand(t.fake.drives, t.settings.Digits_Divider, TextsOf(language), t.report);
    if (language == BandLanguage::kEnglish) {
      EXPECT_EQ(t.Report(), " Disk /srv/fido " + bar + "  75.00%  250,000,000 bytes free.\r\n" +
                                " Disk D: " + bar + "  75.00%  250,000,000 bytes free.\r\n");
    } else {
      EXPECT_EQ(t.Report(),
                Line('C', 15, "75.00", "250,000,000") + Line('D', 15, "75.00", "250,000,000"));
    }
  }
}

TEST(DiskSpaceInformationBand, NoDriveWithFreeSpaceWritesNothing) {
  BandRun t;
  t.fake.drives.drives = {{'C', 0, 1000, {}}};
  DiskSpaceInformationBand(t.fake.drives, t.settings.Digits_Divider,
                           TextsOf(BandLanguage::kRussian), t.report);
  EXPECT_EQ(t.Report(), "");
}

}  // namespace
}  // namespace qv
