// The money total file and the sessions archive: the day block appended once
// a day, and the figures of all archived days read back.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "platform/wildcard.h"
#include "stat/archive/archive_format.h"
#include "stat/archive/archive_pass.h"
#include "stat/archive/day_block.h"
#include "stat/archive/statistics.h"
#include "stat/log/log_passes.h"

namespace qv {

namespace {

constexpr int kExponentBias = 129;
constexpr int kFractionBits = 39;
constexpr uint64_t kHiddenBit = uint64_t{1} << kFractionBits;

const char* Flag(uint8_t value) { return value == 1 ? "TRUE" : "FALSE"; }

}  // namespace

// ------------------------------------------------------------ money total

std::array<uint8_t, 6> ToReal48(double value) {
  std::array<uint8_t, 6> bytes{};
  if (std::isnan(value) || value == 0) return bytes;
  const bool negative = std::signbit(value);
  int exponent = 0;
  uint64_t fraction = 0;
  if (std::isinf(value)) {
    exponent = 255;
    fraction = kHiddenBit - 1;
  } else {
    int power = 0;
    const double mantissa = std::frexp(std::fabs(value), &power);  // [0.5, 1)
    // 1.f x 2^(E - 129) with 39 bits of f, rounded to the nearest.
    uint64_t scaled =
        static_cast<uint64_t>(std::nearbyint(std::ldexp(mantissa, kFractionBits + 1)));
    exponent = power + kExponentBias - 1;
    if (scaled == 2 * kHiddenBit) {
      scaled = kHiddenBit;
      ++exponent;
    }
    fraction = scaled - kHiddenBit;
    if (exponent < 1) return bytes;  // below the smallest value: 0
    if (exponent > 255) {            // above the largest: the largest
      exponent = 255;
      fraction = kHiddenBit - 1;
    }
  }
  bytes[0] = static_cast<uint8_t>(exponent);
  for (int i = 1; i <= 5; ++i) {
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(fraction >> (8 * (i - 1)));
  }
  if (negative) bytes[5] = static_cast<uint8_t>(bytes[5] | 0x80);
  return bytes;
}

double FromReal48(const std::array<uint8_t, 6>& bytes) {
  if (bytes[0] == 0) return 0;
  uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) {
    fraction = (fraction << 8) | bytes[static_cast<size_t>(i)];
  }
  fraction &= kHiddenBit - 1;
  const double magnitude = std::ldexp(static_cast<double>(kHiddenBit | fraction),
                                      bytes[0] - kExponentBias - kFractionBits);
  return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

namespace {

// Opens a file the run keeps and rewrites; null only when it does not exist.
// Any other failure is thrown: taken for a missing file, the file would be
// written anew without what it held.
std::unique_ptr<InputFile> OpenKeptFile(FileSystem& files, const std::string& path) {
  IoResult<std::unique_ptr<InputFile>> file = files.OpenRead(path);
  if (!file && !IsNotFound(file.error())) ThrowIoFailure(file.error(), "open", path);
  return std::move(*file);
}

// The month's total as the last run left it; nullopt when there is none. A
// file longer than one record keeps its first; a shorter one holds no total.
std::optional<double> ReadMoneyTotal(FileSystem& files) {
  std::unique_ptr<InputFile> file = OpenKeptFile(files, kMoneyFile);
  if (!file) return std::nullopt;
  std::array<uint8_t, 6> record{};
  size_t got = 0;
  while (got < record.size()) {
    const size_t n = file->Read(reinterpret_cast<char*>(record.data()) + got, record.size() - got);
    if (n == 0) break;
    got += n;
  }
  if (got < record.size()) return std::nullopt;
  return FromReal48(record);
}

void WriteMoneyTotal(FileSystem& files, DebugJournal& journal, double value) {
  const std::array<uint8_t, 6> record = ToReal48(value);
  journal.Note(kNoteMoneyOpenWrite);
  // Replaced whole, so a failure leaves the old total rather than none.
  ReplaceFile(files, kMoneyFile, [&](OutputFile& out) {
    out.Write(std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
  });
  journal.Note(kNoteMoneyClose);
}

// "Quorvik.day": the day, the money total before the day's first run, and
// the postings the runs of the day made, until a run of the day has ended.
struct MoneyBase {
  std::string date;              // DateText of the day
  bool known = true;             // false: no run of the day has counted money yet
  std::optional<double> before;  // the total before its first run; none: no file
  std::vector<NotedPosting> postings;
};

constexpr size_t kLongestDayNote = 1 << 20;
// A posting is noted as started before its program starts, and as posted
// once the program has ended well. An older release wrote only "Posted: "
// lines, before the program started; a station's note of such a run is
// read as it always was, as postings made.
constexpr std::string_view kPostedLead = "Posted: ";
constexpr std::string_view kStartedLead = "Posting: ";
constexpr std::string_view kNoBaseYet = "-";

// "<date>" CR LF, the 6-byte real in hexadecimal, "none" or "-", CR LF, then
// a "Posting: " line for each posting handed to its program and a "Posted: "
// line for each one whose program ended well. A file that does not read so
// is no note.
std::optional<MoneyBase> ReadMoneyBase(FileSystem& files) {
  std::unique_ptr<InputFile> file = OpenKeptFile(files, kMoneyDayFile);
  if (!file) return std::nullopt;
  std::string content;
  char block[4096];
  while (const size_t n = file->Read(block, sizeof block)) {
    content.append(block, n);
    if (content.size() > kLongestDayNote) return std::nullopt;  // not a day note
  }
  std::vector<std::string> lines;
  for (size_t at = 0; at < content.size();) {
    const size_t end = content.find("\r\n", at);
    if (end == std::string::npos) return std::nullopt;
    lines.push_back(content.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() < 2) return std::nullopt;
  MoneyBase base;
  base.date = lines[0];
  for (size_t i = 2; i < lines.size(); ++i) {
    if (lines[i].starts_with(kPostedLead)) {
      base.postings.push_back(NotedPosting{lines[i].substr(kPostedLead.size()), true});
    } else if (lines[i].starts_with(kStartedLead)) {
      base.postings.push_back(NotedPosting{lines[i].substr(kStartedLead.size()), false});
    } else {
      return std::nullopt;
    }
  }
  const std::string& value = lines[1];
  if (value == "none") return base;
  if (value == kNoBaseYet) {
    base.known = false;
    return base;
  }
  if (value.size() != 12) return std::nullopt;
  std::array<uint8_t, 6> record{};
  for (size_t i = 0; i < 12; ++i) {
    const char c = value[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return std::nullopt;
    record[i / 2] = static_cast<uint8_t>(record[i / 2] << 4 | digit);
  }
  base.before = FromReal48(record);
  return base;
}

void WriteMoneyBase(FileSystem& files, const MoneyBase& base,
                    const std::function<void()>& in_place = nullptr) {
  std::string value = base.known ? "none" : std::string(kNoBaseYet);
  if (base.known && base.before) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    value.clear();
    for (const uint8_t byte : ToReal48(*base.before)) {
      value += kHex[byte >> 4];
      value += kHex[byte & 15];
    }
  }
  std::string text = base.date + "\r\n" + value + "\r\n";
  for (const NotedPosting& noted : base.postings) {
    text += std::string(noted.done ? kPostedLead : kStartedLead) + noted.posting + "\r\n";
  }
  ReplaceFile(
      files, kMoneyDayFile, [&](OutputFile& out) { out.Write(text); }, "", in_place);
}

}  // namespace

MoneyTotal UpdateMoneyTotal(FileSystem& files, const Date& today, double money_spent,
                            DebugJournal& journal) {
  MoneyTotal total;
  const std::string date = DateText(today);
  journal.Note(kNoteMoneyOpenRead);
  // The total before the run is noted with the day until the run has made its
  // report. A run of the day that failed or was killed after the total was
  // written leaves the note, and the next run starts from the same total, so
  // the day's spending is not counted twice; a run after a finished one adds
  // its spending again.
  std::optional<double> stored;
  const std::optional<MoneyBase> base = ReadMoneyBase(files);
  const bool of_today = base && base->date == date;
  if (of_today && base->known) {
    stored = base->before;
    total.Resumed = true;
  } else {
    stored = ReadMoneyTotal(files);
    // The postings of an unfinished run of the day that counted no money stay.
    WriteMoneyBase(files, MoneyBase{date, true, stored,
                                    of_today ? base->postings : std::vector<NotedPosting>()});
  }
  // The first total the station keeps is the day's spending; the report shows
  // no total before it.
  if (!stored) {
    WriteMoneyTotal(files, journal, money_spent);
    return total;
  }
  total.FromBeginning = *stored + money_spent;
  journal.Note(kNoteMoneyClose);
  if (today.Day == 1) total.FromBeginning = 0;
  WriteMoneyTotal(files, journal, total.FromBeginning);
  return total;
}

// ---------------------------------------------------------------- archive

std::string DayBlockText(const DayLog& table, const DayTotals& totals) {
  std::string block;
  const auto line = [&block](std::string_view text) {
    block.append(text);
    block.append("\r\n");
  };
  line(DayHeader(totals.DateText));
  const size_t count = static_cast<size_t>(table.Count());
  for (size_t i = 0; i < count && i < table.Sessions.size(); ++i) {
    const SessionRecord& s = table.Sessions[i];
    line(s.Address.Text());
    line(s.Speed);
    line(s.BytesReceived.Text());
    line(s.BytesSent.Text());
    line(s.StartTime);
    line(s.Duration);
    line(Flag(s.Outgoing));
    line(Flag(s.Failed));
  }
  line(AnalyzeHeader(totals.DateText));
  line(IntToText(table.Count()));
  line(RealToText(totals.MaxKBytes));
  line(RealToText(totals.AbsoluteStationLoad));
  line(RealToText(totals.FailedSessionsPercent));
  line(IntToText(totals.MaxSessions));
  line(IntToText(totals.MaxNodes));
  line(IntToText(totals.OutboundSize));
  return block;
}

bool AppendDayBlock(FileSystem& files, const std::string& path, const ArchivePass& archive,
                    std::string_view block, DebugJournal& journal) {
  // Only a missing archive starts empty: one that merely cannot be read would
  // lose the station's history, or get the day's block twice.
  const bool exists = archive.Exists();
  if (const std::optional<int64_t> header = archive.DayBlock()) {
    if (archive.DayBlockWhole()) return false;  // the first run wins
    // The day's block was cut short by a killed run: it is written again.
    files.Truncate(path, *header).OrThrow("truncate", path);
  }

  // Appended in one write and synced before the run goes on: the block marks
  // the day as done. A failed append is taken back, so the archive never
  // keeps half a block.
  journal.Note(kNoteArchiveOpenAppend);
  std::unique_ptr<OutputFile> out =
      exists ? OpenTextAppend(files, path).OrThrow("append", path) : nullptr;
  if (!out) {
    out = files.Create(path).OrThrow("create", path);
    journal.Note(kNoteArchiveOpenWrite);
  }
  const int64_t before = exists ? files.Size(path).value_or(0) : 0;
  try {
    out->Write(block);
    out->Sync();
    out->Close();
    if (!exists) (void)files.SyncDirectory(FolderOf(path));
  } catch (const IoFailure&) {
    out.reset();
    (void)files.Truncate(path, before);
    throw;
  }
  journal.Note(kNoteArchiveCloseAppend);
  return true;
}

bool AppendDayBlock(FileSystem& files, const std::string& path, const DayLog& day,
                    const DayTotals& totals, DebugJournal& journal) {
  return AppendDayBlock(files, path, ArchivePass::Read(files, path, totals.DateText),
                        DayBlockText(day, totals), journal);
}

void NoteArchiveRead(DebugJournal& journal, int32_t days) {
  journal.Note(kNoteArchiveOpenRead);
  journal.Note(kNoteArchiveLinesSkipped);
  // The analyse headers were looked for once and once more behind each day.
  for (int32_t i = 0; i <= days; ++i) {
    journal.Note(kNoteSeekingAnalyze);
    journal.Note(kNoteSeekDone);
  }
  journal.Note(kNoteArchiveCloseRead);
}

std::vector<NotedPosting> PostingsOfUnfinishedRuns(FileSystem& files, const Date& today) {
  const std::optional<MoneyBase> base = ReadMoneyBase(files);
  if (!base || base->date != DateText(today)) return {};
  return base->postings;
}

namespace {

// The first noted posting `posting` whose program has not been seen to end.
std::vector<NotedPosting>::iterator Started(std::vector<NotedPosting>& postings,
                                            const std::string& posting) {
  return std::find_if(postings.begin(), postings.end(), [&](const NotedPosting& noted) {
    return !noted.done && noted.posting == posting;
  });
}

}  // namespace

void NotePosting(FileSystem& files, const Date& today, const std::string& posting,
                 const std::function<void()>& then) {
  std::optional<MoneyBase> base = ReadMoneyBase(files);
  if (!base || base->date != DateText(today)) base = MoneyBase{DateText(today), false, {}, {}};
  // Posted again after a run that stopped during it: the start noted then
  // stands for this one.
  if (Started(base->postings, posting) != base->postings.end()) {
    then();
    return;
  }
  base->postings.push_back(NotedPosting{posting, false});
  WriteMoneyBase(files, *base, then);
}

void NotePostingDone(FileSystem& files, const Date& today, const std::string& posting) {
  std::optional<MoneyBase> base = ReadMoneyBase(files);
  if (!base || base->date != DateText(today)) base = MoneyBase{DateText(today), false, {}, {}};
  const auto started = Started(base->postings, posting);
  if (started != base->postings.end()) {
    started->done = true;
  } else {
    base->postings.push_back(NotedPosting{posting, true});
  }
  WriteMoneyBase(files, *base);
}

void WithdrawPosting(FileSystem& files, const Date& today, const std::string& posting) {
  std::optional<MoneyBase> base = ReadMoneyBase(files);
  if (!base || base->date != DateText(today)) return;
  const auto started = Started(base->postings, posting);
  if (started == base->postings.end()) return;
  base->postings.erase(started);
  WriteMoneyBase(files, *base);
}

void EndDayRun(FileSystem& files, DebugJournal& journal) {
  // The note of an unfinished run goes; a missing note is no error. A note
  // that stays would make the next run of the day take itself for the re-run
  // of an unfinished one and leave its money out of the total.
  const IoResult<void> erased = files.Erase(kMoneyDayFile);
  if (!erased && !IsNotFound(erased.error())) {
    ThrowIoFailure(erased.error(), "erase", kMoneyDayFile);
  }
  if (erased) journal.Note(kNoteDayNoteErased);
}

ArchiveSums ReadArchive(FileSystem& files, const std::string& archive_name, int32_t outbound_size,
                        bool day_block_written, DebugJournal& journal) {
  const ArchivePass archive = ArchivePass::Read(files, archive_name, std::string());
  if (!archive.Exists()) {
    journal.Note(kNoteArchiveOpenRead);
    (void)OpenArchive(files, archive_name).OrThrow("open", archive_name);
  }
  const ArchiveSums sums = archive.Sums(outbound_size, day_block_written);
  NoteArchiveRead(journal, sums.Days);
  return sums;
}

WeeklyTotals LoadWeeklyTotals(FileSystem& files, const std::string& archive_name) {
  return ArchivePass::Read(files, archive_name, std::string()).Week();
}

}  // namespace qv
