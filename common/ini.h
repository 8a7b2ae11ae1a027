// Settings-style files: lines that begin with a key, two separator characters
// and the value; ';' starts a comment, an opening double quote is removed
// with everything from the next one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ftn_address.h"
#include "platform/platform.h"

namespace qv {

// A key of a settings-style file, and how a line is found for it.
struct SettingKey {
  std::string_view name;
  // Whether the typo-tolerant pass may find it (a line whose leading word
  // is near the key, KeysAlike); one that may not answers only as spelled,
  // letter case aside.
  bool typo_tolerant = true;
  // Whether it may stand on any number of lines, each read (IniFile::FindAll).
  bool repeats = false;
};

// The keys the programs read from each kind of file, as both programs find
// them (what quorvik does with each is the table of stat/run/settings_table.h).
// In the typo-tolerant pass a line that begins with another key of the same
// kind never answers.
std::span<const SettingKey> SettingsKeys();
std::span<const SettingKey> LanguageSetKeys();

// A settings-style file read once, as its lines (each cut to 255 bytes).
class IniFile {
 public:
  // A file that cannot be opened stops the program: "Cannot load "<file>" file.".
  static IniFile Load(Platform& platform, const std::string& file);
  explicit IniFile(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // The value of `key`, or "" when no line answers: the first line that
  // begins with the key exactly, else the first whose leading word is near
  // it (KeysAlike) and names no other of `known_keys`, when `key` is one of
  // them that is typo-tolerant.
  std::string Value(std::string_view key, std::span<const SettingKey> known_keys) const;

  // The line that answers `key`, as Value finds it, and how.
  struct Answer {
    size_t line = 0;    // 0-based
    std::string word;   // the line's leading word (the key itself when exact)
    bool exact = true;  // false: found by the typo-tolerant pass
    std::string value;  // as Value gives it
  };
  std::optional<Answer> Find(std::string_view key, std::span<const SettingKey> known_keys) const;
  // Every line whose leading word is `key`, letter case aside, in the
  // file's order: a key that may stand on any number of lines, found only
  // as spelled.
  std::vector<Answer> FindAll(std::string_view key) const;

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// The "%Notify list" section of a settings file: the watched stations'
// addresses (FtnAddress::Read of each line), at most kMaxNotifyEntries. Without the
// section the list is empty; without "%End notify" the section runs to the end
// of the file. Lines beyond the list's room are read past and dropped.
std::vector<FtnAddress> ReadNotifyList(const IniFile& settings_file);

// Whether `path` names a device or FIFO (its links followed); throws
// IoFailure when that cannot be told. The log, the archive, the main
// template and the language set are read whole (and the log and the archive
// cut by putting a new file in their place): a device or FIFO there would be
// read without end (or wait for a writer), and be replaced by a regular file.
bool IsDevice(FileSystem& files, const std::string& path);
// What the run says when it refuses `path`, the value of the setting `key`
// in `settings_file`, as a device or FIFO.
std::string DeviceRefusal(std::string_view key, const std::string& path,
                          const std::string& settings_file);
// Throws StopError, with DeviceRefusal, when IsDevice.
void RefuseDevice(Platform& platform, std::string_view key, const std::string& path,
                  const std::string& settings_file);

// The typo-tolerant comparison of the fuzzy pass.
bool KeysAlike(std::string_view key, std::string_view word);
// The leading word of a settings line: the characters a key may hold.
std::string LeadingWord(const std::string& line);

}  // namespace qv
