#include "stat/archive/archive_pass.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "common/text.h"
#include "platform/memory_file.h"
#include "platform/text_reader.h"
#include "stat/archive/day_block.h"

namespace qv {

namespace {

constexpr size_t kWindow = 7;

int32_t Add32(int32_t sum, int32_t value) { return static_cast<int32_t>(int64_t{sum} + value); }

// The ends of the last seven day header lines, the earliest first.
class HeaderRing {
 public:
  void Push(int64_t end) {
    if (ends_.size() == kWindow) ends_.erase(ends_.begin());
    ends_.push_back(end);
  }
  // Where the week starts once one more block follows: behind the sixth
  // header from the end, or the first when there are fewer.
  std::optional<int64_t> StartWithOneMore() const {
    if (ends_.empty()) return std::nullopt;
    return ends_.size() == kWindow ? ends_[1] : ends_.front();
  }
  std::optional<int64_t> Start() const {
    if (ends_.empty()) return std::nullopt;
    return ends_.front();
  }

 private:
  std::vector<int64_t> ends_;
};

// Feeds `reader`'s lines up to `end` (a line start) to the week.
void FeedWeek(TextReader& reader, int64_t from, int64_t end, WeekReader& week) {
  reader.Seek(from);
  std::string_view line;
  while (reader.Offset() < end && reader.ReadLineView(line)) week.Line(line);
}

}  // namespace

// ------------------------------------------------------------------ sums

void SumsReader::Line(bool first, std::string_view line) {
  // The first header opens the days; lines before it are the tail of a
  // block that the cutting took the head of.
  const BlockPart part = scan_.Next(line, first);
  if (part.kind == BlockPartKind::kAnalyze) {
    figures_ = 0;
    day_max_kbytes_ = day_load_ = day_failed_ = 0;
    day_max_sessions_ = day_max_nodes_ = 0;
    return;
  }
  if (part.kind != BlockPartKind::kFigure) return;
  // A spoilt figure line reads as 0 rather than stopping every later run
  // until the archive is edited.
  if (part.index == 0) {
    ++days_;
    prior_outbound_ = last_outbound_;
  }
  switch (part.index) {
    case kFigureMaxKBytes:
      day_max_kbytes_ = TextToReal(line);
      break;
    case kFigureLoad:
      day_load_ = TextToReal(line);
      break;
    case kFigureFailedPercent:
      day_failed_ = TextToReal(line);
      break;
    case kFigureMaxSessions:
      day_max_sessions_ = TextToInt(line);
      break;
    case kFigureMaxNodes:
      day_max_nodes_ = TextToInt(line);
      break;
    default:
      break;  // the day's session count enters no average
  }
  figures_ = part.index + 1;
  if (figures_ == kFigureLines) EndDay(TextToInt(line));
}

void SumsReader::EndDay(int32_t outbound) {
  // Integer sums keep 32 bits and wrap, as the 32-bit figures they add up.
  max_sessions_ = Add32(max_sessions_, day_max_sessions_);
  max_nodes_ = Add32(max_nodes_, day_max_nodes_);
  max_kbytes_ += day_max_kbytes_;
  load_ += day_load_;
  failed_ += day_failed_;
  last_outbound_ = outbound;
  figures_ = 0;
}

ArchiveSums SumsReader::Sums(int32_t outbound_size, bool day_block_written) const {
  SumsReader reader = *this;
  // An analyse header with some of its lines: the missing ones read as 0. One
  // that is the archive's last line opens no day.
  if (reader.scan_.InFigures() && reader.figures_ > 0) reader.EndDay(0);
  ArchiveSums sums;
  sums.Days = reader.days_;
  sums.MaxKBytes = reader.max_kbytes_;
  sums.AbsoluteStationLoad = reader.load_;
  sums.LostPercent = reader.failed_;
  sums.MaxSessions = reader.max_sessions_;
  sums.MaxNodes = reader.max_nodes_;
  if (reader.days_ == 1) {
    sums.PriorOutboundSize = day_block_written ? outbound_size : 0;
  } else if (reader.days_ > 1) {
    sums.PriorOutboundSize = reader.prior_outbound_;
  }
  return sums;
}

// ------------------------------------------------------------------ week

void WeekReader::Line(std::string_view line) {
  const BlockPart part = scan_.Next(line);
  if (part.kind == BlockPartKind::kAnalyze) {
    ++day_;
    return;
  }
  if (part.kind != BlockPartKind::kRecordLine) return;
  // The rest of the record is not read.
  switch (part.index) {
    case kRecordAddress:
      week_.TotalWeeklySessions = Add32(week_.TotalWeeklySessions, 1);
      received_ = 0;
      break;
    case kRecordReceived:
      received_ = TextToInt(line);
      received_read_ = true;
      break;
    case kRecordSent:
      Add(received_, TextToInt(line));
      received_ = 0;
      received_read_ = false;
      break;
    default:
      break;
  }
}

void WeekReader::Add(int32_t received, int32_t sent) {
  week_.TotalWeeklyBytesReceived = Add32(week_.TotalWeeklyBytesReceived, received);
  week_.TotalWeeklyBytesSent = Add32(week_.TotalWeeklyBytesSent, sent);
  // A hand-edited archive may hold more analyse lines than day headers; the
  // chart has seven days and no more.
  if (day_ <= static_cast<int32_t>(kWindow)) {
    int32_t& traffic = week_.DayTraffic[static_cast<size_t>(day_ - 1)];
    traffic = Add32(Add32(traffic, received), sent);
  }
}

WeeklyTotals WeekReader::Week() const {
  WeeklyTotals week = week_;
  // A record cut short by the archive's end: its received bytes count.
  if (received_read_ && received_ != 0) {
    WeekReader rest = *this;
    rest.Add(received_, 0);
    week = rest.week_;
  }
  week.WeekDays = std::min<int32_t>(day_ - 1, static_cast<int32_t>(kWindow));
  return week;
}

// ------------------------------------------------------------------ pass

ArchivePass ArchivePass::Read(FileSystem& files, const std::string& path, const std::string& date) {
  ArchivePass pass;
  IoResult<OpenedArchive> archive = OpenArchive(files, path);
  if (!archive) {
    // A first run on a day without sessions finds no archive: all stays 0.
    pass.block_opens_week_ = true;
    return pass;
  }
  pass.exists_ = true;
  pass.appended_lines_change_ = archive->last == '\r';
  TextReader& reader = *archive->reader;
  const std::string wanted = std::string(kArchiveDateLead) + date;
  const std::string analyse = AnalyzeHeader(date);
  enum { kNotFound, kLooking, kCounting, kWhole } block = kNotFound;
  size_t counted = 0;
  HeaderRing headers;
  HeaderRing headers_before;

  // Only the lines that hold a mark, and the lines behind an analyse header,
  // are looked at; the search finds both marks at once.
  while (true) {
    const bool every = pass.sums_.WantsEveryLine() || block == kCounting;
    if (!every && !reader.SkipToLineWith(kArchiveMarksCommon)) break;
    const int64_t at = reader.Offset();
    std::string_view line;
    if (!reader.ReadLineView(line)) break;
    if (block == kNotFound && Contains(line, wanted) && IsHeaderOf(line, date)) {
      pass.day_block_ = at;
      pass.sums_before_ = pass.sums_;
      headers_before = headers;
      block = kLooking;
    } else if (block == kLooking && line == analyse) {
      block = kCounting;
    } else if (block == kCounting && ++counted == kFigureLines) {
      block = kWhole;
    }
    pass.sums_.Line(at == 0, line);
    if (IsDayHeader(line)) headers.Push(reader.Offset());
  }
  pass.day_block_whole_ = block == kWhole;
  if (!pass.day_block_) pass.sums_before_ = pass.sums_;

  // The week: the last seven blocks as they stand, and the last six up to
  // where the day's block would go, for the archive with that block.
  if (const std::optional<int64_t> start = headers.Start()) {
    FeedWeek(reader, *start, archive->size, pass.week_);
  }
  const int64_t end = pass.day_block_.value_or(archive->size);
  pass.end_ = end;
  const HeaderRing& before = pass.day_block_ ? headers_before : headers;
  if (const std::optional<int64_t> start = before.StartWithOneMore()) {
    pass.week_before_.emplace();
    FeedWeek(reader, *start, end, *pass.week_before_);
  } else {
    pass.block_opens_week_ = true;
  }
  return pass;
}

namespace {

// The lines of a day block as the archive holds it once appended.
template <typename Each>
void BlockLines(std::string_view block, Each each) {
  TextReader reader(std::make_unique<MemoryInputFile>(std::string(block)));
  std::string_view line;
  bool first = true;
  while (reader.ReadLineView(line)) {
    each(first, line);
    first = false;
  }
}

}  // namespace

std::optional<ArchiveSums> ArchivePass::SumsWith(std::string_view block,
                                                 int32_t outbound_size) const {
  if (!day_block_ && appended_lines_change_) return std::nullopt;
  SumsReader sums = sums_before_;
  const bool opens_archive = end_ == 0;
  BlockLines(block,
             [&](bool first, std::string_view line) { sums.Line(first && opens_archive, line); });
  return sums.Sums(outbound_size, true);
}

std::optional<WeeklyTotals> ArchivePass::WeekWith(std::string_view block) const {
  if (!day_block_ && appended_lines_change_) return std::nullopt;
  WeekReader week = block_opens_week_ ? WeekReader() : *week_before_;
  BlockLines(block, [&](bool first, std::string_view line) {
    if (!(first && block_opens_week_)) week.Line(line);
  });
  return week.Week();
}

}  // namespace qv
