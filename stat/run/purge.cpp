#include "stat/run/purge.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "common/messages.h"
#include "common/text.h"
#include "platform/replace_file.h"
#include "platform/text_reader.h"
#include "stat/archive/day_block.h"

namespace qv {
namespace {

void Result(Console& console, uint8_t colour, std::string_view word) {
  console.Write(colour, word);
  console.SetColour(kGrey);
  console.LineEnd();
}

bool ByRecords(const CutRule& rule) {
  return rule.count == LineCount::kWholeRecords && rule.record_size > 0;
}

// The offset from which the records are kept: the fewest whole records go
// for the rest to be below the limit. A last record cut short is being
// written and stays, so the kept part starts at a record.
int64_t RecordCut(int64_t size, int32_t limit, uint32_t record_size) {
  const int64_t whole = size / record_size;
  const int64_t dropped = std::min(whole, (size - limit) / record_size + 1);
  return dropped * record_size;
}

// The byte offset from which the lines are kept.
int64_t FindCut(FileSystem& files, DebugJournal& journal, const std::string& name, int64_t size,
                int32_t limit, CutRule rule) {
  if (ByRecords(rule)) return RecordCut(size, limit, rule.record_size);
  auto file = files.OpenRead(name);
  journal.Note(kNotePurgeReadOpen);
  if (!file) ThrowIoFailure(file.error(), "open", name);
  TextReader reader(std::move(*file));
  std::string_view line;
  int64_t counted = 0;
  int64_t cut = 0;
  int64_t last_header = -1;
  bool cut_found = false;
  // At least one line always goes; long lines count whole, as they are kept whole.
  while (true) {
    const int64_t start = reader.Offset();
    if (!reader.ReadFullLineView(line)) break;
    if (rule.keep_newest_day_block && IsDayHeader(line)) last_header = start;
    if (!cut_found) {
      counted += rule.count == LineCount::kAsStored ? reader.Offset() - start
                                                    : static_cast<int64_t>(line.size()) + 2;
      if (size - counted < limit) {
        cut = reader.Offset();
        cut_found = true;
        if (!rule.keep_newest_day_block) break;
      }
    }
  }
  if (!cut_found) cut = reader.Offset();
  if (rule.keep_newest_day_block && last_header >= 0 && last_header < cut) cut = last_header;
  return cut;
}

// A mailer may append to the log while it is cut. The tail from the cut on
// is copied in rounds: the first copies the file as it was, each further
// one what was appended during the one before, and each is synced, so that
// when a round finds nothing new the replace follows at once and the
// mailer's next line goes to the new file, after every line before it. A
// writer that never pauses would keep the rounds going: there are at most
// kCopyRounds.
constexpr int kCopyRounds = 8;

// Where the last line end in [from, end) is (just behind it), or `end` when
// the range holds none or the host cannot read at positions. A line the
// mailer writes across a page boundary can be seen half written; a round
// copies up to a line end, so a line is split between two rounds only when
// a round sees no line end at all, and the next round copies the rest. A
// file of records (`from` at a record's start) is copied so by whole records.
int64_t WholeLinesEnd(InputFile& file, int64_t from, int64_t end, const CutRule& rule) {
  if (ByRecords(rule)) {
    const int64_t whole = from + (end - from) / rule.record_size * rule.record_size;
    return whole > from ? whole : end;
  }
  if (!file.CanReadAt()) return end;
  char block[4096];
  for (int64_t stop = end; stop > from;) {
    const int64_t start = std::max<int64_t>(from, stop - static_cast<int64_t>(sizeof block));
    const size_t got = file.ReadAt(start, block, static_cast<size_t>(stop - start));
    if (got != static_cast<size_t>(stop - start)) return end;
    for (size_t i = got; i > 0; --i) {
      if (block[i - 1] == '\n') return start + static_cast<int64_t>(i);
    }
    stop = start;
  }
  return end;
}

// Returns the offset up to which the file was copied.
int64_t CopyTail(InputFile& file, int64_t from, OutputFile& out, const CutRule& rule) {
  int64_t at = from;
  for (int round = 0; round < kCopyRounds; ++round) {
    const int64_t size = file.Size();
    if (size <= at) break;
    const int64_t end = WholeLinesEnd(file, at, size, rule);
    const int64_t copied = out.CopyFrom(file, end - at);
    at += copied;
    if (at < end) break;  // it read shorter than its size
    out.Sync();
  }
  return at;
}

// A line the mailer began before the replace may land in the old file a
// moment later. The old file, still open here, is looked at right after the
// rename, before anything else, and again after pauses until it has stayed
// quiet twice; what it gained is added to the new file. The looks are
// bounded too: a writer that holds the old file open goes on writing there,
// and what it writes after the last look is not in the cut file.
constexpr uint32_t kLateLinePauseMs = 100;
constexpr int kQuietLooks = 2;
constexpr int kLateLooks = 20;  // about two seconds

class LateLines {
 public:
  LateLines(Platform& platform, const std::string& name, InputFile& old_file, const CutRule& rule)
      : platform_(platform), name_(name), old_file_(old_file), rule_(rule) {}
  // One look: copies what the old file gained since `at`; true when it had.
  bool Look() {
    const int64_t end = WholeLinesEnd(old_file_, at, old_file_.Size(), rule_);
    bool copied = false;
    while (at < end) {
      const size_t ask = static_cast<size_t>(std::min<int64_t>(end - at, buffer_.size()));
      const size_t n = old_file_.Read(buffer_.data(), ask);
      if (n == 0) break;
      auto out = platform_.files.OpenAppend(name_).OrThrow("open", name_);
      out->Write(std::string_view(buffer_.data(), n));
      out->Sync();
      out->Close();
      at += static_cast<int64_t>(n);
      copied = true;
    }
    return copied;
  }
  // The looks after the first; false when the old file still grew at the last.
  bool Settle() {
    int quiet = first_copied_ ? 0 : 1;
    for (int look = 1; look < kLateLooks && quiet < kQuietLooks; ++look) {
      platform_.processes.Sleep(kLateLinePauseMs);
      quiet = Look() ? 0 : quiet + 1;
    }
    return quiet >= kQuietLooks;
  }
  void First() { first_copied_ = Look(); }

  int64_t at = 0;  // how far the old file has been copied

 private:
  Platform& platform_;
  const std::string& name_;
  InputFile& old_file_;
  CutRule rule_;
  std::vector<char> buffer_ = std::vector<char>(size_t{1} << 20);
  bool first_copied_ = false;
};

}  // namespace

void PurgeAFile(Platform& platform, DebugJournal& journal, const std::string& name, int32_t limit,
                CutRule rule) {
  Console& console = platform.console;
  FileSystem& files = platform.files;
  console.Write(kGrey, "Cutting log-file \"" + name + "\" . . .");

  auto probe = files.OpenRead(name);
  journal.Note(kNotePurgeProbeOpen);
  const bool directory = files.IsDirectory(name);
  // A file that is there but cannot be opened is a failure of its own.
  if (!probe && !IsNotFound(probe.error()) && !directory) {
    ThrowIoFailure(probe.error(), "open", name);
  }
  if (!probe || directory) {
    Result(console, kLightRed, " failed");
    return;
  }
  const int64_t size = (*probe)->Size();
  *probe = nullptr;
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

  const int64_t cut = FindCut(files, journal, name, size, limit, rule);
  auto old_file = files.OpenRead(name).OrThrow("open", name);
  old_file->Seek(cut);
  journal.Note(kNotePurgeWriteOpen);
  LateLines late(platform, name, *old_file, rule);
  late.at = cut;
  ReplaceFile(
      files, name, [&](OutputFile& out) { late.at = CopyTail(*old_file, cut, out, rule); },
      kPurgeTempName, [&] { late.First(); });
  const bool settled = late.Settle();
  journal.Note(kNotePurgeWriteClose);
  journal.Note(kNotePurgeReadClose);
  Result(console, kGrey, " done");
  if (!settled) {
    ShowHint(console, "A program still writes to the old \"" + name +
                          "\" after the cut; what it writes there from now on is not in the cut "
                          "file.");
    console.LineEnd();
  }
}

}  // namespace qv
