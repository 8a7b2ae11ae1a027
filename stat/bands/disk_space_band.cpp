/*
 * Draws one line per drive with free space: its name, a bar of used cells, the used percentage and
 * the free bytes. The band picks the drives in letter order and checks their sizes before
 * DriveLine divides by them.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/drives.h"
#include "stat/bands/bands.h"

namespace qv {

namespace {

constexpr int kBarCells = 20;
constexpr char kUsedCell = '\xb2';  // ▓
constexpr char kFreeCell = '\xb0';  // ░
// Sizes stay 64-bit throughout, so a disk past 2 GB shows its real figures.
std::string DriveLine(const DriveSpace& drive, std::string_view divider, const BandTexts& texts) {
  const double size_kb = static_cast<double>(drive.total_bytes) / 1024;
  const double free_kb = static_cast<double>(drive.free_bytes) / 1024;
  const double used_kb = static_cast<double>(drive.total_bytes - drive.free_bytes) / 1024;
  // With 1000000000 bytes in all and 250000000 free this gives 15 cells. Halves go to the even
  // number: 2.5 % used is 0.5 and gives 0 cells, 7.5 % is 1.5 and gives 2.
  const int32_t used_cells = RoundEven(used_kb * kBarCells / size_kb);
  std::string bar(kBarCells, kFreeCell);
  for (int i = 0; i < used_cells && i < kBarCells; ++i) bar[i] = kUsedCell;
  const double used_percent = 100 - free_kb * 100 / size_kb;
  const std::string name = texts.names_folder && !drive.folder.empty()
                               ? drive.folder
                               : std::string(1, drive.letter) + ":";
  return std::string(texts.disk) + name + " " + bar + "  " + RealToText(used_percent) + "%  " +
         GroupDigits(IntToText(drive.free_bytes), divider) + std::string(texts.free_bytes);
}

}  // namespace

void DiskSpaceInformationBand(Drives& drive_list, std::string_view digits_divider,
                              const BandTexts& texts, ReportSink& report) {
  const std::vector<DriveSpace> drives = drive_list.List();
  // The order comes from this loop, not from the list, and drives A and B are left out.
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    for (const DriveSpace& drive : drives) {
      if (drive.letter != letter) continue;
      // A missing or full drive gets no line, nor one whose size is unknown.
      if (drive.free_bytes > 0 && drive.total_bytes > 0) {
        report.WriteLine(DriveLine(drive, digits_divider, texts));
      }
      // The first entry with a letter settles it, even when it gets no line.
      break;
    }
  }
}

}  // namespace qv
