#include "stat/run/purge.h"

#include <cerrno>

#include "common/messages.h"
#include "common/text.h"
#include "stat/run/debug_log.h"
#include "stat/run/run.h"

namespace qv {
namespace {

constexpr std::string_view kDayBlockMark = "Sessions archive";

void Result(Console& console, uint8_t colour, std::string_view word) {
  console.Write(colour, word);
  console.SetColour(kGrey);
  console.LineEnd();
}

// The byte offset from which the lines are kept.
int64_t FindCut(Run& run, const std::string& name, int64_t size, int32_t limit, PurgeKind kind) {
  int error = 0;
  auto file = run.platform.files.OpenRead(name, &error);
  DebugLog(run, "PurgeAFile: Opening pr for read...");
  if (!file) ThrowIoFailure(error ? error : EIO, "open", name);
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

// Copies the file from `cut` to its end, including whatever a writer appended
// while the copy ran, so that no line written meanwhile is lost.
void CopyTail(Run& run, const std::string& name, InputFile& file, int64_t cut, OutputFile& out) {
  file.Seek(cut);
  int64_t offset = cut;
  while (true) {
    offset += out.CopyFrom(file);
    auto now = run.platform.files.Size(name);
    if (!now || *now <= offset) break;
  }
}

}  // namespace

void PurgeAFile(Run& run, const std::string& name, int32_t limit, PurgeKind kind) {
  Console& console = run.platform.console;
  FileSystem& files = run.platform.files;
  console.Write(kGrey, "Cutting log-file \"" + name + "\" . . .");

  auto probe = files.OpenRead(name);
  DebugLog(run, "PurgeAFile: Opening f for read...");
  if (!probe || files.IsDirectory(name)) {
    Result(console, kLightRed, " failed");
    return;
  }
  const int64_t size = probe->Size();
  probe.reset();
  DebugLog(run, "PurgeAFile: Closing f...");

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

  const int64_t cut = FindCut(run, name, size, limit, kind);
  // The old file is held open until the new one has taken its place, so that
  // the host frees its space after the cut rather than during the rename.
  int error = 0;
  auto old_file = files.OpenRead(name, &error);
  if (!old_file) ThrowIoFailure(error ? error : EIO, "open", name);
  DebugLog(run, "PurgeAFile: Opening rf for write...");
  ReplaceFile(
      files, name, [&](OutputFile& out) { CopyTail(run, name, *old_file, cut, out); },
      kPurgeTempName);
  old_file.reset();
  DebugLog(run, "PurgeAFile: Closing rf ...");
  DebugLog(run, "PurgeAFile: Closing pf ...");
  Result(console, kGrey, " done");
}

}  // namespace qv
