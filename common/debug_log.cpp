#include "common/debug_log.h"

#include <string>

#include "platform/text_writer.h"

namespace qv {

namespace {

// Opens `path` for appending, creating it when it does not exist yet.
std::unique_ptr<OutputFile> AppendOrCreate(FileSystem& fs, const std::string& path, bool text) {
  IoResult<std::unique_ptr<OutputFile>> file =
      text ? OpenTextAppend(fs, path) : fs.OpenAppend(path);
  if (!file) file = fs.Create(path);
  return std::move(*file);  // null when neither opened it
}

// One shot: the character byte of every character/colour pair of the page,
// a line end after every 160 page bytes (one screen row), and the 48
// characters of the page's tail without a line end, so that the next shot
// follows on the same line.
std::string ScreenShotOf(const TextPage& page) {
  std::string shot;
  shot.reserve(TextPage::kBytes / 2 + 2 * TextPage::kRows);
  for (size_t i = 0; i < TextPage::kBytes; ++i) {
    if (i % 2 == 0) shot.push_back(static_cast<char>(page.bytes[i]));
    if ((i + 1) % 160 == 0) shot += "\r\n";
  }
  return shot;
}

}  // namespace

void DebugLog::Note(std::string_view message) {
  if (!debug_) return;
  // The journal must never stop the run: a line that cannot be written is lost.
  try {
    auto file = AppendOrCreate(files_, kDebugLogFile, true);
    if (!file) return;
    std::string line(message);
    line += "\r\n";
    file->Write(line);
    file->Close();
  } catch (const IoFailure&) {
  }
}

void DebugLog::Shot(const TextPage& page) {
  if (!screen_shots_) return;
  // A lost shot must not keep the operator's screen from coming back.
  try {
    // Plain append: the last shot ends without a line end on purpose.
    auto file = AppendOrCreate(files_, kScreenShotFile, false);
    if (file) {
      file->Write(ScreenShotOf(page));
      file->Close();
    }
  } catch (const IoFailure&) {
  }
}

}  // namespace qv
