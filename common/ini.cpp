/*
 * Finds settings in the lines of an operator's file, forgiving misspelled keys. Load keeps the
 * lines in memory, and every lookup scans them again. Find looks for the key as spelled through
 * the whole file before it tries other letter cases and near spellings; FindAll gathers the lines
 * of a repeated key. Both pass the rest of the line through ValueAfter and cut it to kMaxText. The
 * notify list is read from the same lines, between its two marks.
 */
#include "common/ini.h"

#include <algorithm>
#include <array>
#include <memory>

#include "common/config.h"
#include "common/messages.h"
#include "common/settings_keys.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "platform/text_charset.h"
#include "platform/text_reader.h"

namespace qv {

namespace {

// In the order the check names what it finds of them.
constexpr std::array<SettingKey, 34> kSettingsKeys = {
    settings_key::kProgramVersion,
    settings_key::kWorkTime,
    settings_key::kDebug,
    settings_key::kScreenShot,
    settings_key::kFromField,
    settings_key::kToField,
    settings_key::kLogPath,
    settings_key::kOutboundPath,
    settings_key::kLogFileSizeLimit,
    settings_key::kPurgeLogFile,
    settings_key::kArchiveFileSizeLimit,
    settings_key::kPurgeArchiveFile,
    settings_key::kPostProgramDirectory,
    settings_key::kPostProgramTemplate,
    settings_key::kPostStatistics,
    settings_key::kEraseStatistics,
    settings_key::kNetworkAddress,
    settings_key::kSysopName,
    settings_key::kStationName,
    settings_key::kReportArea,
    settings_key::kTemplateFileName,
    settings_key::kLangSet,
    settings_key::kArchiveName,
    settings_key::kMinCost,
    settings_key::kFreeMinutes,
    settings_key::kBusyGraphUsedChar,
    settings_key::kBusyGraphNotUsedChar,
    settings_key::kDigitsDivider,
    settings_key::kFEDirectory,
    settings_key::kLogFormat,
    settings_key::kBinkdLogPath,
    settings_key::kSideLog,
    settings_key::kBinlogWriter,
    settings_key::kNodelistPath,
};

constexpr std::array<SettingKey, 8> kLanguageSetKeys = {{
    {"OutgoingCall_Text"},
    {"IncomingCall_Text"},
    {"Failure_Text"},
    {"Using_Text"},
    {"Bytes_Text"},
    {"Time_Text"},
    {"Cancelled_Text"},
    {"LanguageSet_Caption"},
}};

// Folds only a to z, so bytes from 128 up pass unchanged whatever the locale.
std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// Distance of a key's column on the keyboard from the column of H; -1 for
// characters that have no key column.
int KeyWeight(char c) {
  // Expects upper case: a lower-case letter, a digit or '_' gives -1. The distance carries no
  // side, so G and J both give 1.
  switch (c) {
    case 'H':
      return 0;
    case 'Y':
    case 'N':
    case 'B':
    case 'U':
    case 'G':
    case 'J':
      return 1;
    case 'T':
    case 'V':
    case 'F':
    case 'I':
    case 'K':
    case 'M':
      return 2;
    case 'R':
    case 'D':
    case 'C':
    case 'O':
    case 'L':
    case ',':
      return 3;
    case 'E':
    case 'S':
    case 'X':
    case 'P':
    case ';':
    case '.':
      return 4;
    case 'W':
    case 'A':
    case 'Z':
    case '[':
    case '\'':
    case '/':
      return 5;
    case 'Q':
    case ']':
      return 6;
    default:
      return -1;
  }
}

// Whether `text` less its i-th character, for some i, occurs in `other`.
bool ShortenedOccurs(const std::string& text, const std::string& other) {
  if (text.size() < 2) return false;  // an empty remainder never counts
  // The remainder may occur anywhere in `other`: LANGSET without its E is LANGST, which is found
  // in LANGST and in XLANGST alike.
  for (size_t i = 0; i < text.size(); ++i) {
    std::string shortened = text;
    shortened.erase(i, 1);
    if (other.find(shortened) != std::string::npos) return true;
  }
  return false;
}

// Bytes 128 to 159 are the capital Cyrillic letters of code page 866. The parameter is unsigned
// because a plain char may be negative and would miss that range.
bool IsWordChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c >= 128 && c <= 159) || c == '-' || c == '+' || c == '_' || c == '=';
}

// The value of a line whose first `key_length` characters are the key: two
// separator characters are skipped, a ';' starts a comment, an opening
// double quote goes with everything from the next one.
std::string ValueAfter(const std::string& line, size_t key_length) {
  // A line that ends within the separators has an empty value; the test also keeps substr from
  // throwing on a start past the line's end.
  std::string value = key_length + 2 < line.size() ? line.substr(key_length + 2) : "";
  // The comment is cut before quotes are looked at, so a ';' between quotes ends the value too.
  const size_t comment = value.find(';');
  if (comment != std::string::npos) value.erase(comment);
  if (!value.empty() && value[0] == '"') {
    value.erase(0, 1);
    const size_t quote = value.find('"');
    if (quote != std::string::npos) value.erase(quote);
  }
  return value;
}

// A word that names another real key of the file is that key, not a typo.
bool IsOtherKey(const std::string& word, std::string_view key,
                std::span<const SettingKey> known_keys) {
  const std::string upper_word = Upper(word);
  const std::string upper_key = Upper(key);
  for (const SettingKey& known : known_keys) {
    const std::string upper_known = Upper(known.name);
    // The key itself is passed over, so its own name in another letter case is not refused as a
    // different key.
    if (upper_known != upper_key && upper_known == upper_word) return true;
  }
  return false;
}

}  // namespace

std::span<const SettingKey> SettingsKeys() { return kSettingsKeys; }
std::span<const SettingKey> LanguageSetKeys() { return kLanguageSetKeys; }

IniFile IniFile::Load(Platform& platform, const std::string& file) {
  // A file that cannot be opened stops the run here, so a caller never takes it for a file without
  // settings.
  IoResult<std::unique_ptr<InputFile>> input = OpenOperatorText(platform.files, file);
  if (!input) {
    throw StopError("Cannot load \"" + file + "\" file" + UnlessMissing(input.error()) + ".");
  }
  TextReader reader(std::move(*input));
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return IniFile(std::move(lines));
}

std::string IniFile::Value(std::string_view key, std::span<const SettingKey> known_keys) const {
  // A missing key and a key with an empty value both give "" here; Find tells them apart.
  const std::optional<Answer> answer = Find(key, known_keys);
  return answer ? answer->value : "";
}

std::optional<IniFile::Answer> IniFile::Find(std::string_view key,
                                             std::span<const SettingKey> known_keys) const {
  // The exact spelling wins over a near one even when the near one stands on an earlier line. Only
  // the key's own length is compared, from the line's first character, so an indented key is not
  // found.
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    if (line.compare(0, key.size(), key) == 0) {
      return Answer{i, std::string(key), true, Cut(ValueAfter(line, key.size()), kMaxText)};
    }
  }
  const auto known = std::find_if(known_keys.begin(), known_keys.end(),
                                  [&](const SettingKey& k) { return k.name == key; });
  // A key that is not in `known_keys` counts as typo tolerant.
  const bool exact_only = known != known_keys.end() && !known->typo_tolerant;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string word = LeadingWord(lines_[i]);
    if (exact_only) {
      // Its letter case is forgiven, as the other keys' is.
      if (EqualIgnoringCase(word, key)) {
        return Answer{i, word, false, Cut(ValueAfter(lines_[i], word.size()), kMaxText)};
      }
      continue;
    }
    // Must come before KeysAlike, which can take one real key for another: Bytes_Text and
    // Using_Text have two near pairs, B with U and T with I, and so count as alike.
    if (IsOtherKey(word, key, known_keys)) continue;
    if (KeysAlike(key, word)) {
      return Answer{i, word, false, Cut(ValueAfter(lines_[i], word.size()), kMaxText)};
    }
  }
  return std::nullopt;
}

std::vector<IniFile::Answer> IniFile::FindAll(std::string_view key) const {
  std::vector<Answer> answers;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string word = LeadingWord(lines_[i]);
    // Unlike Find, this compares the whole leading word, and near spellings do not match.
    if (EqualIgnoringCase(word, key)) {
      answers.push_back(
          Answer{i, word, word == key, Cut(ValueAfter(lines_[i], word.size()), kMaxText)});
    }
  }
  return answers;
}

std::string LeadingWord(const std::string& line) {
  // A line that begins with a blank, ';' or '%' has an empty word.
  size_t n = 0;
  while (n < line.size() && IsWordChar(static_cast<unsigned char>(line[n]))) ++n;
  return line.substr(0, n);
}

std::vector<FtnAddress> ReadNotifyList(const IniFile& settings_file) {
  static constexpr std::string_view kNotifyStart = "%Notify list";
  static constexpr std::string_view kNotifyEnd = "%End notify";
  std::vector<FtnAddress> list;
  bool in_section = false;
  for (const std::string& line : settings_file.Lines()) {
    if (!in_section) {
      // A mark must be the whole line, in the same letter case and without trailing blanks. The
      // start mark itself is no entry.
      in_section = line == kNotifyStart;
      continue;
    }
    if (line == kNotifyEnd) break;
    // Read never fails, so each line of the section becomes an entry, an empty one as 0:0/0.0.
    // Entries past kMaxNotifyEntries are dropped silently, and without an end mark the section
    // runs to the file's end.
    if (list.size() < kMaxNotifyEntries) list.push_back(FtnAddress::Read(line));
  }
  return list;
}

bool IsDevice(FileSystem& files, const std::string& path) {
  return files.Target(path).OrThrow("open", path).kind == FileKind::kOther;
}

std::string DeviceRefusal(std::string_view key, const std::string& path,
                          const std::string& settings_file) {
  // Only builds the words; RefuseDevice is what stops the run with them.
  return "Check \"" + std::string(key) + "\" setting in \"" + settings_file + "\": \"" + path +
         "\" is a device or FIFO, not a file.";
}

void RefuseDevice(Platform& platform, std::string_view key, const std::string& path,
                  const std::string& settings_file) {
  if (IsDevice(platform.files, path)) throw StopError(DeviceRefusal(key, path, settings_file));
}

bool KeysAlike(std::string_view key, std::string_view word) {
  const std::string k = Upper(key);
  const std::string w = Upper(word);
  // The first call catches a letter missing from the word, the second one too many. Equal words of
  // two or more letters pass as well, which is how Find accepts a tolerant key in another letter
  // case.
  if (ShortenedOccurs(k, w) || ShortenedOccurs(w, k)) return true;
  // Near replacements: positions past the word's end and characters without a
  // key column are not near pairs, so an empty word never answers.
  int near = 0;
  for (size_t i = 0; i < k.size() && i < w.size(); ++i) {
    if (k[i] == w[i]) continue;
    const int a = KeyWeight(k[i]);
    const int b = KeyWeight(w[i]);
    // A pair that is too far apart is not counted, but it does not rule the word out either.
    if (a >= 0 && b >= 0 && (a > b ? a - b : b - a) <= 2) ++near;
  }
  // Denug answers for Debug with one near pair, N for B. No near pair, or three and more, means a
  // different word.
  return near == 1 || near == 2;
}

}  // namespace qv
