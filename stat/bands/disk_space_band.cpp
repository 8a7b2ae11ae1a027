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
// " Диск " and " байт свободно."
constexpr const char* kDiskText = " \x84\xa8\xe1\xaa ";
constexpr const char* kFreeBytesText = " \xa1\xa0\xa9\xe2 \xe1\xa2\xae\xa1\xae\xa4\xad\xae.";

// Sizes stay 64-bit throughout, so a disk past 2 GB shows its real figures.
std::string DriveLine(const DriveSpace& drive, std::string_view divider) {
  const double size_kb = static_cast<double>(drive.total_bytes) / 1024;
  const double free_kb = static_cast<double>(drive.free_bytes) / 1024;
  const double used_kb = static_cast<double>(drive.total_bytes - drive.free_bytes) / 1024;
  const int32_t used_cells = RoundEven(used_kb * kBarCells / size_kb);
  std::string bar(kBarCells, kFreeCell);
  for (int i = 0; i < used_cells && i < kBarCells; ++i) bar[i] = kUsedCell;
  const double used_percent = 100 - free_kb * 100 / size_kb;
  return std::string(kDiskText) + drive.letter + ": " + bar + "  " + RealToText(used_percent) +
         "%  " + GroupDigits(IntToText(drive.free_bytes), divider) + kFreeBytesText;
}

}  // namespace

void DiskSpaceInformationBand(Drives& drive_list, std::string_view digits_divider,
                              ReportSink& report) {
  const std::vector<DriveSpace> drives = drive_list.List();
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    for (const DriveSpace& drive : drives) {
      if (drive.letter != letter) continue;
      // A missing or full drive gets no line, nor one whose size is unknown.
      if (drive.free_bytes > 0 && drive.total_bytes > 0) {
        report.WriteLine(DriveLine(drive, digits_divider));
      }
      break;
    }
  }
}

}  // namespace qv
