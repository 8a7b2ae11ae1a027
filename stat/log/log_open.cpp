#include "stat/log/log_open.h"

#include "common/messages.h"
#include "common/stop_error.h"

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

void SeekWorkingDay(TextReader& log, const LineTest& opens_day, Console& /*console*/,
                    DebugJournal& journal) {
  journal.Note(kNoteSeeking);
  if (log.SkipToLine(opens_day)) {
    journal.Note(kNoteSeekDone);
    return;
  }
  throw StopError(kNoWorkingDay);
}

}  // namespace qv
