// Disk drives and their space.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct DriveSpace {
  char letter = 'C';
  int64_t free_bytes = -1;  // -1 when the drive cannot be asked
  int64_t total_bytes = -1;
  // The folder measured, in code page 866, on a host without drive letters;
  // empty where the letter is the drive's own name.
  std::string folder;
  bool operator==(const DriveSpace&) const = default;
};

class Drives {
 public:
  virtual ~Drives() = default;
  // The station's hard disks, lettered C: upward, in order.
  virtual std::vector<DriveSpace> List() = 0;
};

}  // namespace qv
