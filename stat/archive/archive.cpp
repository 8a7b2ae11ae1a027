// The money total file and the sessions archive: the day block appended once
// a day, and the figures of all archived days read back.
#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "common/text.h"
#include "platform/files.h"
#include "stat/archive/statistics.h"
#include "stat/run/debug_log.h"
#include "stat/run/initialize.h"
#include "stat/run/run.h"

namespace qv {

namespace {

constexpr std::string_view kSessionsMarker = "Sessions archive";
constexpr std::string_view kAnalyzeMarker = "Analyze archive";
constexpr std::string_view kDayHeader = "= Sessions archive_v3 : ";
constexpr std::string_view kAnalyzeHeader = "= Analyze archive : ";
// The header text in front of the date that names a block's day.
constexpr std::string_view kDateLead = "Sessions archive_v3 : ";

constexpr int kExponentBias = 129;
constexpr int kFractionBits = 39;
constexpr uint64_t kHiddenBit = uint64_t{1} << kFractionBits;

const char* Flag(uint8_t value) { return value == 1 ? "TRUE" : "FALSE"; }

// The block of `date` is the one whose header names exactly that day: "1/3"
// must not be taken for the block of "11/3".
bool IsHeaderOf(std::string_view line, std::string_view date) {
  if (!Contains(line, kSessionsMarker)) return false;
  const size_t at = line.find(kDateLead);
  return at != std::string_view::npos && line.substr(at + kDateLead.size()) == date;
}

std::unique_ptr<TextReader> OpenArchive(Run& run, int* error = nullptr) {
  std::unique_ptr<InputFile> file = run.platform.files.OpenRead(run.settings.Archive_Name, error);
  if (!file) return nullptr;
  return std::make_unique<TextReader>(std::move(file));
}

// A figure line is what this program wrote; one spoilt by hand reads as 0
// rather than stopping every later run until the archive is edited.
int32_t ReadIntegerFigure(TextReader& archive) {
  std::string_view line;
  archive.ReadLineView(line);
  return TextToInt(line);
}

double ReadRealFigure(TextReader& archive) {
  std::string_view line;
  archive.ReadLineView(line);
  return TextToReal(line);
}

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

// The month's total as the last run left it; nullopt when there is none. A
// file longer than one record keeps its first; a shorter one holds no total.
std::optional<double> ReadMoneyTotal(Run& run) {
  std::unique_ptr<InputFile> file = run.platform.files.OpenRead(kMoneyFile);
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

void WriteMoneyTotal(Run& run, double value) {
  const std::array<uint8_t, 6> record = ToReal48(value);
  DebugLog(run, "PrepareData: Opening mf for write ...");
  // Replaced whole, so a failure leaves the old total rather than none.
  ReplaceFile(run.platform.files, kMoneyFile, [&](OutputFile& out) {
    out.Write(std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
  });
  DebugLog(run, "PrepareData: Closing mf ...");
}

}  // namespace

void UpdateMoneyTotal(Run& run) {
  DayTotals& totals = run.totals;
  DebugLog(run, "PrepareData: Opening mf for read ...");
  const std::optional<double> stored = ReadMoneyTotal(run);
  if (!stored) {
    WriteMoneyTotal(run, totals.MoneySpent);
    return;
  }
  totals.MoneySpentFromBeginning = *stored + totals.MoneySpent;
  DebugLog(run, "PrepareData: Closing mf ...");
  if (run.today.Day == 1) totals.MoneySpentFromBeginning = 0;
  WriteMoneyTotal(run, totals.MoneySpentFromBeginning);
}

// ---------------------------------------------------------------- archive

bool AppendDayBlock(Run& run) {
  FileSystem& files = run.platform.files;
  const std::string& path = run.settings.Archive_Name;
  const DayTotals& totals = run.totals;
  const SessionTable& table = run.sessions;

  if (std::unique_ptr<TextReader> archive = OpenArchive(run)) {
    // The header of the day ends with the date behind the date lead, which
    // is what is looked for in the whole file at once.
    const std::string wanted = std::string(kDateLead) + totals.DateText;
    const std::string& date = totals.DateText;
    if (archive->SkipToLineWith(
            wanted, [&date](std::string_view line) { return IsHeaderOf(line, date); })) {
      return false;  // the first run of the day wins
    }
  }

  int error = 0;
  std::unique_ptr<OutputFile> file = OpenTextAppend(files, path, &error);
  DebugLog(run, "PrepareData: Opening FArchive for appending ...");
  bool created = false;
  if (!file) {
    // Only a missing archive is created; creating an existing one that
    // merely refused the append would empty the station's history.
    if (files.Size(path).has_value()) ThrowIoFailure(error, "append", path);
    file = files.Create(path, &error);
    if (!file) ThrowIoFailure(error, "create", path);
    created = true;
    DebugLog(run, "PrepareData: Opening FArchive for write ...");
  }

  TextWriter out(std::move(file));
  out.WriteLine(std::string(kDayHeader) + totals.DateText);
  const size_t count = static_cast<size_t>(table.Count());
  for (size_t i = 0; i < count && i < table.Sessions.size(); ++i) {
    const SessionRecord& s = table.Sessions[i];
    out.WriteLine(s.Address);
    out.WriteLine(s.Speed);
    out.WriteLine(s.BytesReceived);
    out.WriteLine(s.BytesSent);
    out.WriteLine(s.StartTime);
    out.WriteLine(s.Duration);
    out.WriteLine(Flag(s.Outgoing));
    out.WriteLine(Flag(s.Failed));
  }
  out.WriteLine(std::string(kAnalyzeHeader) + totals.DateText);
  out.WriteLine(IntToText(table.Count()));
  out.WriteLine(RealToText(totals.MaxKBytes));
  out.WriteLine(RealToText(totals.AbsoluteStationLoad));
  out.WriteLine(RealToText(totals.FailedSessionsPercent));
  out.WriteLine(IntToText(totals.MaxSessions));
  out.WriteLine(IntToText(totals.MaxNodes));
  out.WriteLine(IntToText(totals.OutboundSize));
  // On disk before the run goes on: the block marks the day as done.
  out.Sync();
  out.Close();
  if (created) {
    const std::string folder = FolderOf(path);
    const int rc = files.SyncDirectory(folder.empty() ? "." : folder);
    if (rc != 0) ThrowIoFailure(rc, "sync", folder.empty() ? "." : folder);
  }
  DebugLog(run, "PrepareData: Closing FArchive...");
  return true;
}

void SeekAnalyzeArchive(Run& run, TextReader& archive) {
  DebugLog(run, "Seeking analyze archive...");
  std::string_view line;
  if (archive.SkipToLineWith(kAnalyzeMarker)) archive.ReadLineView(line);
  DebugLog(run, "Done");
}

void ReadArchive(Run& run, bool day_block_written) {
  DayTotals& totals = run.totals;
  int error = 0;
  std::unique_ptr<TextReader> archive = OpenArchive(run, &error);
  DebugLog(run, "PrepareData: Opening FArchive for read ...");
  if (!archive) ThrowIoFailure(error, "open", run.settings.Archive_Name);

  // Lines before the first day header are the tail of a block that the
  // cutting took the head of; that day is left out.
  std::string_view line;
  if (archive->ReadLineView(line)) {
    if (Contains(line, kSessionsMarker)) {
      archive->Seek(0);
    } else if (archive->SkipToLineWith(kSessionsMarker)) {
      archive->ReadLineView(line);
    }
  }
  DebugLog(run, "Some archive lines skipped");
  SeekAnalyzeArchive(run, *archive);

  int32_t days = 0;
  int32_t max_sessions_sum = 0;
  int32_t max_nodes_sum = 0;
  double max_kbytes_sum = 0;
  double load_sum = 0;
  double failed_sum = 0;
  int32_t last_outbound = day_block_written ? totals.OutboundSize : 0;
  while (!archive->AtEnd()) {
    ++days;
    totals.PriorOutboundSize = last_outbound;
    ReadIntegerFigure(*archive);  // the day's session count enters no average
    const double max_kbytes = ReadRealFigure(*archive);
    const double load = ReadRealFigure(*archive);
    const double failed = ReadRealFigure(*archive);
    const int32_t max_sessions = ReadIntegerFigure(*archive);
    const int32_t max_nodes = ReadIntegerFigure(*archive);
    last_outbound = ReadIntegerFigure(*archive);
    SeekAnalyzeArchive(run, *archive);
    // Integer sums keep 32 bits, as the figures do (wrapping, as they did).
    max_sessions_sum = static_cast<int32_t>(int64_t{max_sessions_sum} + max_sessions);
    max_nodes_sum = static_cast<int32_t>(int64_t{max_nodes_sum} + max_nodes);
    max_kbytes_sum += max_kbytes;
    load_sum += load;
    failed_sum += failed;
  }
  totals.TotalDays = days;
  totals.ArchiveMaxKBytes = max_kbytes_sum;
  totals.ArchiveAbsoluteStationLoad = load_sum;
  totals.ArchiveLostPercent = failed_sum;
  totals.ArchiveMaxSessions = max_sessions_sum;
  totals.ArchiveMaxNodes = max_nodes_sum;
  archive.reset();
  DebugLog(run, "PrepareData: Closing FArchive ...");
}

}  // namespace qv
