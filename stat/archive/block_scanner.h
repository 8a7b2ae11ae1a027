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
  size_t index = 0;  // a RecordLine for kRecordLine, a FigureLine for kFigure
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
  BlockPart Next(std::string_view line, bool first = false);

  // Inside the figures, where every line counts whatever it holds.
  bool InFigures() const { return place_ == Place::kFigures; }

 private:
  // kRecords: behind a header, up to the analyse header (in kFigures, where
  // the records are not told apart). kHeaderSlot: the line that counts as
  // the next header (kCounted).
  enum class Place : uint8_t { kOutside, kRecords, kFigures, kHeaderSlot };
  BlockPart Outside(std::string_view line, bool first);
  BlockPart Records(std::string_view line);
  BlockPart Figure(std::string_view line);
  BlockPart Header();
  BlockPart Analyze();
  BlockReading reading_;
  Place place_ = Place::kOutside;
  size_t at_ = 0;  // the record line or the figure next
};

}  // namespace qv
