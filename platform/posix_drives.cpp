// The station's drives on a POSIX host: its mounted local file systems, in
// the order of the mount table, lettered from C: on.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "platform/host.h"
#include "platform/text_charset.h"

namespace qv {

namespace {

// Kernel interfaces, memory-backed and network file systems: none of them is
// a disk of the station.
bool IsDiskType(const std::string& type) {
  // Built once, on the first call. Names are compared whole, so fuse.sshfs is dropped while a FUSE
  // type not listed here still counts as a disk.
  static const std::set<std::string> kNotDisks = {
      "proc",       "sysfs",      "tmpfs",      "devtmpfs",    "devpts",      "mqueue",
      "securityfs", "debugfs",    "tracefs",    "pstore",      "bpf",         "configfs",
      "fusectl",    "hugetlbfs",  "autofs",     "binfmt_misc", "nsfs",        "squashfs",
      "ramfs",      "rpc_pipefs", "nfsd",       "efivarfs",    "selinuxfs",   "nfs",
      "nfs4",       "cifs",       "smb3",       "smbfs",       "ncpfs",       "afs",
      "ceph",       "glusterfs",  "fuse.sshfs", "fuse.lxcfs",  "fuse.portal", "fuse.gvfsd-fuse",
  };
  // Matched by prefix, so that cgroup and cgroup2 are both dropped.
  if (type.rfind("cgroup", 0) == 0) return false;
  return kNotDisks.count(type) == 0;
}

// The mount table writes a blank, tab, newline and backslash in octal.
std::string Unescape(const std::string& field) {
  // The bounds check lets the loop look up to three bytes past a backslash that ends the field.
  auto octal = [&](size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

}  // namespace

std::vector<DiskMount> DiskMounts(std::string_view table) {
  std::vector<DiskMount> mounts;
  size_t at = 0;
  while (at < table.size()) {
    size_t end = table.find('\n', at);
    if (end == std::string_view::npos) end = table.size();
    const std::string line(table.substr(at, end - at));
    at = end + 1;
    char device[4096];
    char point[4096];
    char type[256];
    // Each width is one less than its buffer, which leaves room for the NUL. A line with fewer
    // than three fields is skipped. Splitting at blanks works because those inside a name are
    // still escaped here; Unescape runs only afterwards.
    if (std::sscanf(line.c_str(), "%4095s %4095s %255s", device, point, type) != 3) continue;
    if (!IsDiskType(type)) continue;
    mounts.push_back(DiskMount{Unescape(device), Unescape(point)});
  }
  return mounts;
}

namespace {

class PosixDrives : public Drives {
 public:
  std::vector<DriveSpace> List() override {
    std::vector<DriveSpace> drives;
    std::string table;
    // The e flag closes the descriptor on exec, so a child program does not inherit it.
    FILE* file = std::fopen("/proc/self/mounts", "re");
    if (file == nullptr) file = std::fopen("/etc/mtab", "re");
    if (file == nullptr) return drives;
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) table.append(block, n);
    std::fclose(file);

    std::set<std::pair<dev_t, std::string>> seen;
    for (const DiskMount& mount : DiskMounts(table)) {
      if (drives.size() == 24) break;  // C: to Z:
      struct stat st;
      // The same file system mounted at several places is one drive.
      const auto key = stat(mount.point.c_str(), &st) == 0
                           ? std::make_pair(st.st_dev, std::string())
                           : std::make_pair(dev_t{0}, mount.device);
      // A mount whose stat succeeded is known by its device number, one whose stat failed by its
      // device name. The first in table order keeps the letter.
      if (!seen.insert(key).second) continue;
      DriveSpace drive;
      drive.letter = static_cast<char>('C' + drives.size());
      drive.folder = Utf8TextToCp866(mount.point);
      struct statvfs space;
      // When this fails the drive is still listed, with the sizes DriveSpace starts with.
      if (statvfs(mount.point.c_str(), &space) == 0) {
        // f_blocks and f_bavail count in f_frsize units; f_bsize stands in when that is zero.
        const auto unit = static_cast<int64_t>(space.f_frsize ? space.f_frsize : space.f_bsize);
        drive.total_bytes = static_cast<int64_t>(space.f_blocks) * unit;
        // f_bavail leaves out the blocks reserved for root, so it tells what ordinary users can
        // fill.
        drive.free_bytes = static_cast<int64_t>(space.f_bavail) * unit;
      }
      drives.push_back(drive);
    }
    return drives;
  }
};

}  // namespace

std::unique_ptr<Drives> MakeHostDrives() { return std::make_unique<PosixDrives>(); }

}  // namespace qv
