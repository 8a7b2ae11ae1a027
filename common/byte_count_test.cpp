/*
 * Checks ByteCount from both sides: a table of field texts against the flag, count and printed
 * text they give, then equality between values read from text and values built directly.
 */
#include "common/byte_count.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(ByteCount, ReadsTheFieldOfALog) {
  const struct {
    const char* text;
    bool known;
    int32_t count;
    const char* written;
  } cases[] = {
      {"735", true, 735, "735"},
      {"0", true, 0, "0"},
      {"?", false, 0, "?"},
      {"", true, 0, ""},
      {"2147483647", true, 2147483647, "2147483647"},
      // Not the count's own digits: counted as TextToInt reads it, written as
      // the log wrote it.
      {"0012", true, 12, "0012"},
      {"250/3", true, 0, "250/3"},
      {"$1F", true, 31, "$1F"},
      {" 5", true, 5, " 5"},
      {"9876543210", true, 0, "9876543210"},
      {"?1", true, 0, "?1"},
      // The field keeps ten characters.
      {"12345678901", true, 1234567890, "1234567890"},
  };
  for (const auto& c : cases) {
    // Quoted, so that a failure message shows the empty text and the leading blank.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const ByteCount bytes = ByteCount::Read(c.text);
    EXPECT_EQ(bytes.Known(), c.known);
    EXPECT_EQ(bytes.Count(), c.count);
    EXPECT_EQ(bytes.Text(), c.written);
  }
}

TEST(ByteCount, EqualWhenCountedAndWrittenAlike) {
  EXPECT_EQ(ByteCount::Read("12"), ByteCount(12));
  EXPECT_EQ(ByteCount(), ByteCount(0));
  // Both count 12, but the kept text "012" takes part in the comparison.
  EXPECT_NE(ByteCount::Read("012"), ByteCount(12));
  // Both count 0; the known flag alone sets them apart.
  EXPECT_NE(ByteCount::Unknown(), ByteCount(0));
  EXPECT_EQ(ByteCount::Read("?"), ByteCount::Unknown());
  EXPECT_EQ(ByteCount(-5).Text(), "-5");
}

}  // namespace
}  // namespace qv
