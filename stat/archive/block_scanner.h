// The one parser of the archive's day blocks: told the archive's lines one
// by one, it says which part of a block each is (a header, a line of a
// session record, the analyse header, a figure, or a line outside the
// blocks). How it tells them is the reading it is made with:
//
// - kStrict, for the history: a line that holds a mark is that mark's
//   header wherever it stands, so a block cut short shows as a header or
//   an analyse header where a record or the figures should go on; the
//   reader of the parts then finds every field that does not read.
// - kCounted, the old program's reading of the records (the week): from a
//   header on, records of eight lines by count whatever they hold, an
//   analyse mark seen only where a record would start, then seven figure
//   lines and the next header's line by count.
// - kFigures, the old program's reading of the figures (the sums): from the
//   first header on, the seven lines behind any line that holds the
//   analyse mark, whatever they hold; the records are not told apart.
//
// The old program read the records and the figures by counts from two
// different places, and on a damaged archive the two disagree about the
// same line; the daily run's figures must stay what they were, so both
// counts are readings of this one parser rather than one reconciled count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stat/archive/day_block.h"

namespace qv {

enum class BlockReading : uint8_t { kStrict, kCounted, kFigures };

// kOutside: a line outside the blocks, or one that the reading does not read.
enum class BlockPartKind : uint8_t { kOutside, kHeader, kRecordLine, kAnalyze, kFigure };

struct BlockPart {
  BlockPartKind kind = BlockPartKind::kOutside;
  uint8_t index = 0;  // a RecordLine for kRecordLine, a FigureLine for kFigure
  bool operator==(const BlockPart&) const = default;
};

class BlockScanner {
 public:
  // Outside the blocks, before a header.
  explicit BlockScanner(BlockReading reading) : reading_(reading) {}
  // Behind a block's header, where its first record or its analyse header
  // stands.
  static BlockScanner BehindHeader(BlockReading reading);
  // Where a block's header stands, whatever that line holds (kCounted).
  static BlockScanner AtHeader(BlockReading reading);

  // The part `line` is; `first` for the archive's first line.
  BlockPart Next(std::string_view line, bool first = false) {
    // Most lines are too short for a mark: their place alone tells them.
    if (line.size() >= kShortestMark) [[unlikely]] {
      return Marked(line, first);
    }
    switch (place_) {
      case Place::kRecords:
        return reading_ == BlockReading::kFigures ? BlockPart{} : RecordLine();
      case Place::kFigures:
        return FigureLine();
      case Place::kHeaderSlot:
        return Header();
      case Place::kOutside:
        break;
    }
    return {};
  }

  // Inside the figures, where every line counts whatever it holds.
  bool InFigures() const { return place_ == Place::kFigures; }

 private:
  // kRecords: behind a header, up to the analyse header (in kFigures, where
  // the records are not told apart). kHeaderSlot: the line that counts as
  // the next header (kCounted).
  enum class Place : uint8_t { kOutside, kRecords, kFigures, kHeaderSlot };
  static constexpr size_t kShortestMark = kArchiveDayMark.size() < kArchiveAnalyzeMark.size()
                                              ? kArchiveDayMark.size()
                                              : kArchiveAnalyzeMark.size();
  BlockPart Marked(std::string_view line, bool first);
  BlockPart RecordLine() {
    const BlockPart part{BlockPartKind::kRecordLine, at_};
    if (++at_ == kRecordLines) at_ = 0;
    return part;
  }
  BlockPart FigureLine() {
    const BlockPart part{BlockPartKind::kFigure, at_};
    if (++at_ == kFigureLines) EndFigures();
    return part;
  }
  void EndFigures();
  BlockPart Header();
  BlockPart Analyze();
  BlockReading reading_;
  Place place_ = Place::kOutside;
  uint8_t at_ = 0;  // the record line or the figure next
};

}  // namespace qv
