/*
 * Builds and recognises the day block's header lines and opens the archive for its readers.
 * OpenArchive looks at the file's last bytes before it hands the rewound file to a TextReader;
 * IsOldFormatArchive opens through it and searches for a date lead.
 */
#include "stat/archive/day_block.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace qv {

std::optional<std::string_view> HeaderDateText(std::string_view line) {
  const size_t at = line.find(kArchiveDateLead);
  if (at == std::string_view::npos) return std::nullopt;
  return line.substr(at + kArchiveDateLead.size());
}

bool IsHeaderOf(std::string_view line, std::string_view date) {
  if (!IsDayHeader(line)) return false;
  const std::optional<std::string_view> named = HeaderDateText(line);
  return named && *named == date;
}

std::string DayHeader(std::string_view date) {
  return std::string(kArchiveDayHeader) + std::string(date);
}

std::string AnalyzeHeader(std::string_view date) {
  return std::string(kArchiveAnalyzeHeader) + std::string(date);
}

IoResult<OpenedArchive> OpenArchive(FileSystem& files, const std::string& path) {
  IoResult<std::unique_ptr<InputFile>> opened = files.OpenRead(path);
  if (!opened && IsNotFound(opened.error())) return IoError(opened.error());
  std::unique_ptr<InputFile> file = std::move(opened).OrThrow("open", path);
  OpenedArchive archive;
  archive.size = file->Size();
  if (archive.size > 0) {
    char tail[2] = {'\n', '\n'};
    const int64_t from = std::max<int64_t>(0, archive.size - 2);
    file->Seek(from);
    size_t got = 0;
    const auto want = static_cast<size_t>(archive.size - from);
    // One read may bring fewer bytes than asked, so it repeats until the tail is full or the file
    // ends.
    while (got < want) {
      const size_t n = file->Read(tail + got, want - got);
      if (n == 0) break;
      got += n;
    }
    char last = got > 0 ? tail[got - 1] : '\n';
    // A tail of '\n' and ^Z gives '\n'; a file of ^Z alone counts as ended too.
    if (last == kDosEndOfFile) last = got > 1 ? tail[got - 2] : '\n';
    archive.last = last;
    // The reader must start at the first byte, not behind the tail.
    file->Seek(0);
  }
  archive.reader = std::make_unique<TextReader>(std::move(file));
  return archive;
}

bool IsOldFormatArchive(FileSystem& files, const std::string& path) {
  IoResult<OpenedArchive> archive = OpenArchive(files, path);
  // A missing archive stops at the first test, before its reader is touched.
  if (!archive || archive->reader->AtEnd()) return false;  // not a line in it
  return !archive->reader->SkipToLineWith(kArchiveDateLead);
}

}  // namespace qv
