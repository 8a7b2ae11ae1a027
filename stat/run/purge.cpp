#include "stat/run/purge.h"

#include <cerrno>
#include <vector>

#include "common/messages.h"
#include "common/text.h"
#include "platform/error_numbers.h"

namespace qv {
namespace {

constexpr std::string_view kDayBlockMark = "Sessions archive";

void Result(Console& console, uint8_t colour, std::string_view word) {
  console.Write(colour, word);
  console.SetColour(kGrey);
  console.LineEnd();
}

// The byte offset from which the lines are kept.
int64_t FindCut(FileSystem& files, DebugJournal& journal, const std::string& name, int64_t size,
                int32_t limit, PurgeKind kind) {
  int error = 0;
  auto file = files.OpenRead(name, &error);
  journal.Note(kNotePurgeReadOpen);
  if (!file) ThrowIoFailure(error ? error : kHostIoError, "open", name);
  TextReader reader(std::move(file));
  std::string_view line;
  int64_t counted = 0;
  int64_t cut = 0;
  int64_t last_header = -1;
  bool cut_found = false;
  // At least one line always goes; long lines count whole, as they are kept whole.
  while (true) {
    const int64_t start = reader.Offset();
    if (!reader.ReadFullLineView(line)) break;
    if (kind == PurgeKind::kArchive && Contains(line, kDayBlockMark)) last_header = start;
    if (!cut_found) {
      counted += static_cast<int64_t>(line.size()) + 2;
      if (size - counted < limit) {
        cut = reader.Offset();
        cut_found = true;
        if (kind == PurgeKind::kLog) break;
      }
    }
  }
  if (!cut_found) cut = reader.Offset();
  if (kind == PurgeKind::kArchive && last_header >= 0 && last_header < cut) cut = last_header;
  return cut;
}

// Copies what is left to read of the file; the bytes a writer appends
// meanwhile are read as they come.
void CopyRest(InputFile& file, OutputFile& out) {
  while (out.CopyFrom(file) > 0) {
  }
}

// A mailer may append to the log while it is cut. What it appended after the
// copy, while the cut file was synced and renamed, went to the old file, which
// is still open here: it is added to the new file. A line the mailer began
// before the replace may land in the old file a moment later, so the old file
// is looked at again after a pause, until it has stayed quiet twice.
constexpr uint32_t kLateLinePauseMs = 100;
constexpr int kQuietLooks = 2;

void CopyLateLines(Platform& platform, const std::string& name, InputFile& old_file) {
  std::vector<char> buffer(1 << 20);
  for (int quiet = 0; quiet < kQuietLooks;) {
    bool copied = false;
    while (const size_t n = old_file.Read(buffer.data(), buffer.size())) {
      int error = 0;
      auto out = platform.files.OpenAppend(name, &error);
      if (!out) ThrowIoFailure(error ? error : kHostIoError, "open", name);
      out->Write(std::string_view(buffer.data(), n));
      out->Sync();
      out->Close();
      copied = true;
    }
    quiet = copied ? 0 : quiet + 1;
    if (quiet < kQuietLooks) platform.processes.Sleep(kLateLinePauseMs);
  }
}

}  // namespace

void PurgeAFile(Platform& platform, DebugJournal& journal, const std::string& name, int32_t limit,
                PurgeKind kind) {
  Console& console = platform.console;
  FileSystem& files = platform.files;
  console.Write(kGrey, "Cutting log-file \"" + name + "\" . . .");

  auto probe = files.OpenRead(name);
  journal.Note(kNotePurgeProbeOpen);
  if (!probe || files.IsDirectory(name)) {
    Result(console, kLightRed, " failed");
    return;
  }
  const int64_t size = probe->Size();
  probe.reset();
  journal.Note(kNotePurgeProbeClose);

  // A missing or unreadable limit would otherwise empty the file every night.
  if (limit <= 0) {
    Result(console, kYellow, " skipped");
    ShowHint(console, "The size limit for \"" + name + "\" is 0 or less, so nothing was cut.");
    console.LineEnd();
    return;
  }
  if (size < limit) {
    Result(console, kYellow, " no need");
    return;
  }

  const int64_t cut = FindCut(files, journal, name, size, limit, kind);
  int error = 0;
  auto old_file = files.OpenRead(name, &error);
  if (!old_file) ThrowIoFailure(error ? error : kHostIoError, "open", name);
  old_file->Seek(cut);
  journal.Note(kNotePurgeWriteOpen);
  ReplaceFile(
      files, name, [&](OutputFile& out) { CopyRest(*old_file, out); }, kPurgeTempName);
  CopyLateLines(platform, name, *old_file);
  journal.Note(kNotePurgeWriteClose);
  journal.Note(kNotePurgeReadClose);
  Result(console, kGrey, " done");
}

}  // namespace qv
