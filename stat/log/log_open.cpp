#include "stat/log/log_open.h"

#include <vector>

#include "common/messages.h"
#include "common/stop_error.h"
#include "platform/file_chain.h"
#include "platform/gzip_file.h"
#include "platform/wildcard.h"
#include "stat/log/rotated_logs.h"

namespace qv {

OpenedLog OpenLog(Platform& platform, const std::string& path, DebugJournal& journal,
                  const std::string& failure, const char* note, size_t limit) {
  auto file = platform.files.OpenRead(path);
  journal.Note(note);
  if (!file) throw StopError(failure + UnlessMissing(file.error()) + ".");
  OpenedLog log;
  log.stamp = (*file)->Stamp();
  log.reader = std::make_unique<TextReader>(std::move(*file), limit);
  return log;
}

namespace {

// Whether the working day may begin before the first line of `log`: its
// first dated line opens the day, or it has no dated line to tell. Reads
// from the log's position.
// Line by line: the first dated line is near the start, and a search over
// the processors would cost more than the lines it passes.
bool DayMayBeginBefore(TextReader& log, const LogFormatRow& row, const WorkingDay& day) {
  std::string_view line;
  while (log.ReadLineView(line)) {
    if (row.dated_line(line)) return row.opens_day(line, day);
  }
  return true;
}

// A rotated predecessor opened to be read, inflated where it is a .gz.
std::unique_ptr<InputFile> OpenPredecessor(Platform& platform, const std::string& path) {
  auto file = platform.files.OpenRead(path);
  if (!file) {
    throw StopError("Cannot load the rotated log file \"" + path + "\" (" +
                    ErrorText(file.error()) + ").");
  }
  if (IsGzipName(path)) return GzipInput(std::move(*file), path);
  return std::move(*file);
}

// The oldest predecessor of the chain, which holds the day's first line or
// ends before it, from that line on (from its end where no line opens the
// day): searched alone it is read as a log is, mapped and on several
// processors, where the chain is read in blocks. A .gz is read from its
// start as it inflates.
std::unique_ptr<InputFile> OpenOldestPredecessor(Platform& platform, const std::string& path,
                                                 const LogFormatRow& row, const WorkingDay& day,
                                                 size_t limit) {
  if (IsGzipName(path)) return OpenPredecessor(platform, path);
  TextReader search(OpenPredecessor(platform, path), limit);
  search.SkipToLine([&](std::string_view line) { return row.opens_day(line, day); });
  return FileFrom(OpenPredecessor(platform, path), search.Offset());
}

}  // namespace

OpenedLog OpenDayLog(Platform& platform, const std::string& path, const LogFormatRow& row,
                     const WorkingDay& day, DebugJournal& journal, const std::string& failure,
                     const char* note, size_t limit) {
  OpenedLog log = OpenLog(platform, path, journal, failure, note, limit);
  if (!row.dated_line || !DayMayBeginBefore(*log.reader, row, day)) {
    log.reader->Seek(0);
    return log;
  }
  const std::string folder = FolderOf(path);
  auto listing = platform.files.List(folder, "*");
  std::vector<std::string> chain;  // the predecessors to read, the newest first
  if (!listing) {
    journal.Note("Main: The folder of the log cannot be listed: no rotated log is read");
  } else {
    for (const std::string& name : RotatedPredecessors(path.substr(folder.size()), *listing)) {
      const std::string rotated = folder + name;
      chain.push_back(rotated);
      TextReader probe(OpenPredecessor(platform, rotated), limit);
      if (!DayMayBeginBefore(probe, row, day)) break;
    }
  }
  if (chain.empty()) {
    log.reader->Seek(0);
    return log;
  }
  std::vector<std::unique_ptr<InputFile>> files;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    journal.Note("Main: Reading the rotated log " + *it + " before it");
    files.push_back(it == chain.rbegin() ? OpenOldestPredecessor(platform, *it, row, day, limit)
                                         : OpenPredecessor(platform, *it));
  }
  auto own = platform.files.OpenRead(path);
  if (!own) throw StopError(failure + UnlessMissing(own.error()) + ".");
  files.push_back(std::move(*own));
  log.reader = std::make_unique<TextReader>(ChainFiles(std::move(files)), limit);
  return log;
}

void SeekWorkingDay(TextReader& log, const LineTest& opens_day, DebugJournal& journal) {
  journal.Note(kNoteSeeking);
  if (log.SkipToLine(opens_day)) {
    journal.Note(kNoteSeekDone);
    return;
  }
  throw StopError(kNoWorkingDay);
}

}  // namespace qv
