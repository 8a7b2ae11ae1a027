#include "stat/archive/block_scanner.h"

namespace qv {

BlockScanner BlockScanner::BehindHeader(BlockReading reading) {
  BlockScanner scanner(reading);
  scanner.place_ = Place::kRecords;
  return scanner;
}

BlockScanner BlockScanner::AtHeader(BlockReading reading) {
  BlockScanner scanner(reading);
  scanner.place_ = Place::kHeaderSlot;
  return scanner;
}

BlockPart BlockScanner::Header() {
  place_ = Place::kRecords;
  at_ = 0;
  return {BlockPartKind::kHeader, 0};
}

BlockPart BlockScanner::Analyze() {
  place_ = Place::kFigures;
  at_ = 0;
  return {BlockPartKind::kAnalyze, 0};
}

// A line long enough to hold a mark.
BlockPart BlockScanner::Marked(std::string_view line, bool first) {
  switch (place_) {
    case Place::kOutside:
      if (!IsDayHeader(line)) return {};
      // The old program looked for the first analyse mark from the archive's
      // first line when that line was a header, else from behind the header.
      if (reading_ == BlockReading::kFigures && first && IsAnalyzeHeader(line)) return Analyze();
      return Header();
    case Place::kRecords:
      switch (reading_) {
        case BlockReading::kStrict:
          // Where a record would start, the analyse header ends the records;
          // inside a record a header comes first: the block was cut short.
          if (at_ == kRecordAddress && IsAnalyzeHeader(line)) return Analyze();
          if (IsDayHeader(line)) return Header();
          if (IsAnalyzeHeader(line)) return Analyze();
          break;
        case BlockReading::kCounted:
          if (at_ == kRecordAddress && IsAnalyzeHeader(line)) return Analyze();
          break;
        case BlockReading::kFigures:
          if (IsAnalyzeHeader(line)) return Analyze();
          if (IsDayHeader(line)) return Header();
          return {};
      }
      return RecordLine();
    case Place::kFigures:
      if (reading_ == BlockReading::kStrict) {
        if (IsDayHeader(line)) return Header();
        if (IsAnalyzeHeader(line)) return Analyze();
      }
      return FigureLine();
    case Place::kHeaderSlot:
      return Header();
  }
  return {};
}

void BlockScanner::EndFigures() {
  at_ = 0;
  switch (reading_) {
    case BlockReading::kStrict:
      place_ = Place::kOutside;
      break;
    case BlockReading::kCounted:
      place_ = Place::kHeaderSlot;
      break;
    case BlockReading::kFigures:
      place_ = Place::kRecords;
      break;
  }
}

}  // namespace qv
