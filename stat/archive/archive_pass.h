// The daily run's one read of the sessions archive: whether it holds the
// day's block and whether that is whole, the sums of the archived days'
// figures and the week's traffic, gathered in one pass before the day's
// block is appended; what the block adds is then counted from the block in
// memory. The figures are read as the old program read them, damaged
// archives too (block_scanner.h): from the first day header on, each analyse
// header and the seven lines behind it whatever they hold, and the week from
// the seventh day header from the end in fixed steps of eight lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "stat/archive/block_scanner.h"
#include "stat/archive/day_figures.h"

namespace qv {

// The sums of the figures over the archived days.
struct ArchiveSums {
  int32_t Days = 0;
  double MaxKBytes = 0;
  double AbsoluteStationLoad = 0;
  double LostPercent = 0;
  int32_t MaxSessions = 0;
  int32_t MaxNodes = 0;
  int32_t PriorOutboundSize = 0;  // the outbound of the day before the last
  bool operator==(const ArchiveSums&) const = default;
};

// The analyse parts, line by line, as the old program read them
// (BlockReading::kFigures).
class SumsReader {
 public:
  // A line of the archive as the reader gives it (its first 255 bytes, in
  // which the marks are looked for); `first` for the archive's first line.
  // A line that holds no mark may be left out while WantsEveryLine() is
  // false.
  void Line(bool first, std::string_view line);
  bool WantsEveryLine() const { return scan_.InFigures(); }
  // `day_block_written`: the day's block was written by this run, so its
  // outbound size (`outbound_size`) is the prior size when the archive
  // holds only that block.
  ArchiveSums Sums(int32_t outbound_size, bool day_block_written) const;

 private:
  void EndDay(int32_t outbound);
  BlockScanner scan_{BlockReading::kFigures};
  size_t figures_ = 0;  // the figure lines of the day being read
  double day_max_kbytes_ = 0;
  double day_load_ = 0;
  double day_failed_ = 0;
  int32_t day_max_sessions_ = 0;
  int32_t day_max_nodes_ = 0;
  int32_t days_ = 0;
  int32_t max_sessions_ = 0;
  int32_t max_nodes_ = 0;
  double max_kbytes_ = 0;
  double load_ = 0;
  double failed_ = 0;
  int32_t last_outbound_ = 0;
  int32_t prior_outbound_ = 0;  // of the day before the last, when days_ > 1
};

// The week's traffic from the line behind a day header on, line by line, as
// the old program read it (BlockReading::kCounted).
class WeekReader {
 public:
  void Line(std::string_view line);
  WeeklyTotals Week() const;

 private:
  void Add(int32_t received, int32_t sent);
  BlockScanner scan_ = BlockScanner::BehindHeader(BlockReading::kCounted);
  WeeklyTotals week_;
  int32_t day_ = 1;
  bool received_read_ = false;  // of the record being read, its sent line not yet
  int32_t received_ = 0;
};

class ArchivePass {
 public:
  // Reads the archive at `path` once; `date` (D/M/YYYY) names the day whose
  // block is looked for. A missing archive reads as one without blocks.
  static ArchivePass Read(FileSystem& files, const std::string& path, const std::string& date);

  bool Exists() const { return exists_; }
  // The start of the day's header, the first that names exactly the day.
  std::optional<int64_t> DayBlock() const { return day_block_; }
  // Its analyse header and seven figure lines follow: a run killed while it
  // appended leaves less.
  bool DayBlockWhole() const { return day_block_whole_; }

  // The figures of the archive as it was read.
  ArchiveSums Sums(int32_t outbound_size, bool day_block_written) const {
    return sums_.Sums(outbound_size, day_block_written);
  }
  WeeklyTotals Week() const { return week_.Week(); }

  // The same once `block` has replaced the day's block that is not whole,
  // or been appended behind the last line, as AppendDayBlock does. Nullopt
  // where that cannot be told from the pass (a last line ending in a bare
  // CR, which the append's line end changes): the archive is read again.
  std::optional<ArchiveSums> SumsWith(std::string_view block, int32_t outbound_size) const;
  std::optional<WeeklyTotals> WeekWith(std::string_view block) const;

 private:
  bool exists_ = false;
  std::optional<int64_t> day_block_;
  bool day_block_whole_ = false;
  bool appended_lines_change_ = false;
  int64_t end_ = 0;         // where the day's block goes
  SumsReader sums_;         // of the whole archive
  SumsReader sums_before_;  // of the lines before the day's block, else all
  WeekReader week_;         // of the whole archive
  std::optional<WeekReader>
      week_before_;                // the window less its last block, up to where the block goes
  bool block_opens_week_ = false;  // no day header stands before where the block goes
};

}  // namespace qv
