#include "stat/archive/block_scanner.h"

#include <algorithm>

namespace qv {

namespace {

// A line shorter than both marks holds neither: the fields of a record are
// told without a search.
constexpr size_t kShortestMark = std::min(kArchiveDayMark.size(), kArchiveAnalyzeMark.size());

bool HoldsDayMark(std::string_view line) {
  return line.size() >= kShortestMark && IsDayHeader(line);
}
bool HoldsAnalyzeMark(std::string_view line) {
  return line.size() >= kShortestMark && IsAnalyzeHeader(line);
}

}  // namespace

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

BlockPart BlockScanner::Next(std::string_view line, bool first) {
  switch (place_) {
    case Place::kOutside:
      return Outside(line, first);
    case Place::kRecords:
      return Records(line);
    case Place::kFigures:
      return Figure(line);
    case Place::kHeaderSlot:
      return Header();
  }
  return {};
}

BlockPart BlockScanner::Outside(std::string_view line, bool first) {
  if (!HoldsDayMark(line)) return {};
  // The old program looked for the first analyse mark from the archive's
  // first line when that line was a header, else from behind the header.
  if (reading_ == BlockReading::kFigures && first && HoldsAnalyzeMark(line)) return Analyze();
  return Header();
}

BlockPart BlockScanner::Records(std::string_view line) {
  switch (reading_) {
    case BlockReading::kStrict:
      // Where a record would start, the analyse header ends the records;
      // inside a record a header comes first: the block was cut short.
      if (at_ == kRecordAddress && HoldsAnalyzeMark(line)) return Analyze();
      if (HoldsDayMark(line)) return Header();
      if (HoldsAnalyzeMark(line)) return Analyze();
      break;
    case BlockReading::kCounted:
      if (at_ == kRecordAddress && HoldsAnalyzeMark(line)) return Analyze();
      break;
    case BlockReading::kFigures:
      if (HoldsAnalyzeMark(line)) return Analyze();
      if (HoldsDayMark(line)) return Header();
      return {};
  }
  const BlockPart part{BlockPartKind::kRecordLine, at_};
  if (++at_ == kRecordLines) at_ = 0;
  return part;
}

BlockPart BlockScanner::Figure(std::string_view line) {
  if (reading_ == BlockReading::kStrict) {
    if (HoldsDayMark(line)) return Header();
    if (HoldsAnalyzeMark(line)) return Analyze();
  }
  const BlockPart part{BlockPartKind::kFigure, at_};
  if (++at_ == kFigureLines) {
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
  return part;
}

}  // namespace qv
