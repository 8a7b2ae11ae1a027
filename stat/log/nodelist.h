// The station's address book: the systems of a FidoNet nodelist, each by
// its address with its name, location and sysop, read once per run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ftn_address.h"
#include "platform/files.h"

namespace qv {

// How a line of the list lists its system.
enum class NodelistKind { kNode, kZone, kRegion, kHost, kHub, kPvt, kHold, kDown };

struct NodelistEntry {
  NodelistKind kind = NodelistKind::kNode;
  // The list's bytes with its underscores as blanks: code page 866 inside.
  std::string name;
  std::string location;
  std::string sysop;
  // A point is in no list: it is told by its node's entry, marked so.
  bool point = false;
  bool operator==(const NodelistEntry&) const = default;
};

// The day number and CRC the list's first line names, and what its bytes
// after that line add up to.
struct NodelistHeader {
  std::string line;  // the first line, as it stands
  std::optional<int> day;
  std::optional<uint16_t> crc;  // nullopt: the line names none
};

class Nodelist {
 public:
  Nodelist() = default;
  // An entry for every address the text's lines give; `default_zone` holds
  // the systems listed before the text's first Zone line (a net's segment).
  static Nodelist Read(std::string_view text, int32_t default_zone = 0);
  // The list that `diff` makes of `old` (its A lines added, C lines copied
  // from the old list, D lines passed over); nullopt when the diff's first
  // line is not the old list's first line, so that it is no diff of it.
  static std::optional<Nodelist> ReadWithDiff(std::string_view old, std::string_view diff,
                                              int32_t default_zone = 0);

  // The entry of `address`, or of its node for a point; nullopt where the
  // list does not know it (a failed call has no address).
  std::optional<NodelistEntry> Find(const FtnAddress& address) const;
  size_t Size() const { return rows_.size(); }
  const NodelistHeader& Header() const { return header_; }
  // Whether the bytes after the first line add up to the CRC it names.
  bool CrcMatches() const { return header_.crc && *header_.crc == crc_; }
  uint16_t ComputedCrc() const { return crc_; }
  // Lines that name no system (too few fields, a number that is none).
  size_t BrokenLines() const { return broken_; }

  class Builder;

 private:
  struct Row {
    int32_t zone, net, node;
    NodelistKind kind;
    uint32_t begin;  // name, location and sysop, one after the other in pool_
    uint16_t name_size, location_size, sysop_size;
  };
  std::vector<Row> rows_;  // sorted by address
  std::string pool_;
  NodelistHeader header_;
  uint16_t crc_ = 0;
  size_t broken_ = 0;
};

// The CRC-16 (polynomial 0x1021, start 0) of `bytes` following `crc`.
uint16_t NodelistCrc(std::string_view bytes, uint16_t crc = 0);

// What ReadStationNodelist found, for the run's hints.
struct StationNodelist {
  Nodelist book;
  std::string file;  // the list read
  std::string diff;  // the diff applied to it, or empty
  std::vector<std::string> hints;
};

// `path` names a list, or a folder where the newest NODELIST.nnn is taken
// and a newer NODEDIFF.nnn beside it that is a diff of it applied. A CRC
// that does not match is a hint and the list is still used. Fails with the
// reason when no list can be read.
IoResult<StationNodelist> ReadStationNodelist(FileSystem& fs, const std::string& path,
                                              int32_t default_zone = 0);

}  // namespace qv
