// The bytes a session moved one way, read once from the log's text: a
// count, or unknown where the log did not tell. The archive and the reports
// write it as "?" when unknown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class ByteCount {
 public:
  // The archive's field of a byte count is 10 characters wide.
  static constexpr size_t kWidth = 10;

  ByteCount() = default;  // 0
  explicit ByteCount(int32_t count) : count_(count) {}
  static ByteCount Unknown();
  // The field a log gives, cut to kWidth: "?" is unknown; any other text
  // counts what TextToInt reads in it (0 for "250/3"). A text that is not
  // the count's own digits ("0012", "250/3", "9876543210") is kept as
  // written, for the archive and the report to show as the log did.
  static ByteCount Read(std::string_view text);

  bool Known() const { return known_; }
  // What the figures add: 0 when unknown or unreadable.
  int32_t Count() const { return count_; }
  // As the archive and the report write it: "?", the count's digits, or
  // the log's own text.
  std::string Text() const;

  bool operator==(const ByteCount&) const = default;

 private:
  bool known_ = true;
  int32_t count_ = 0;
  // The log's text, when it is not the count's digits. (A flag beside the
  // text rather than an optional text: GCC 12 warns wrongly on copying one.)
  bool as_written_ = false;
  std::string written_;
};

}  // namespace qv
