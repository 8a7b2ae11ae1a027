// The station's drives on a Windows host: the letters C: to Z: that exist,
// with their sizes in 64 bits.
#include <windows.h>

#include "platform/host.h"

namespace qv {

namespace {

class Win32Drives : public Drives {
 public:
  std::vector<DriveSpace> List() override {
    std::vector<DriveSpace> drives;
    // An empty card reader or floppy must not stop the run with a dialog.
    const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const DWORD present = GetLogicalDrives();
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
      if ((present & (1u << (letter - 'A'))) == 0) continue;
      const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
      const UINT type = GetDriveTypeW(root);
      // An optical disc is read-only; DOS found no free space there either.
      if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN || type == DRIVE_CDROM) continue;
      DriveSpace drive;
      drive.letter = letter;
      ULARGE_INTEGER available;
      ULARGE_INTEGER total;
      if (GetDiskFreeSpaceExW(root, &available, &total, nullptr)) {
        drive.free_bytes = static_cast<int64_t>(available.QuadPart);
        drive.total_bytes = static_cast<int64_t>(total.QuadPart);
      }
      drives.push_back(drive);
    }
    SetErrorMode(old_mode);
    return drives;
  }
};

}  // namespace

std::unique_ptr<Drives> MakeHostDrives() { return std::make_unique<Win32Drives>(); }

}  // namespace qv
