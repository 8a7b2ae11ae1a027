/*
 * Turns a log's byte field into a value that prints back as the log wrote it, up to the field's
 * width.
 */
#include "common/byte_count.h"

#include "common/text.h"

namespace qv {

ByteCount ByteCount::Unknown() {
  ByteCount bytes;
  bytes.known_ = false;
  return bytes;
}

ByteCount ByteCount::Read(std::string_view text) {
  const std::string field = Cut(text, kWidth);
  if (field == "?") return Unknown();
  ByteCount bytes(TextToInt(field));
  // Text kept only on a mismatch lets Read("12") equal ByteCount(12).
  if (IntToText(bytes.count_) != field) {
    bytes.as_written_ = true;
    bytes.written_ = field;
  }
  return bytes;
}

std::string ByteCount::Text() const {
  if (!known_) return "?";
  return as_written_ ? written_ : IntToText(count_);
}

}  // namespace qv
