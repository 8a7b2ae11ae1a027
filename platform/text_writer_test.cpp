/*
 * Drives the text writer and the text append against a FakeFileSystem and compares the whole
 * stored text, so a missing or doubled line end fails a case.
 */
#include "platform/text_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/fake_platform.h"

namespace qv {
namespace {

TEST(TextWriter, EndsLinesWithCrLf) {
  FakeFileSystem fs;
  TextWriter writer(*fs.Create("out.txt"));
  writer.Write("a");
  writer.WriteLine("b");
  writer.WriteLine("");
  writer.Write("tail");
  // The few bytes written stay in pending_, far below the 64 KB block, until Close hands them
  // over; the comparison needs that.
  writer.Close();
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(fs.Get("out.txt"), "ab\r\n\r\ntail");
}

TEST(OpenTextAppend, NeverGluesOntoTheOldLastLine) {
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"ended last line", "old\r\n", "old\r\nnew\r\n"},
      {"unended last line", "old", "old\r\nnew\r\n"},
      {"^Z after an ended line", "old\r\n\x1A", "old\r\nnew\r\n"},
      {"^Z after an unended line", "old\x1A", "old\r\nnew\r\n"},
      {"a half line end", "old\r", "old\r\nnew\r\n"},
      {"empty file", "", "new\r\n"},
      {"only a ^Z", "\x1A", "new\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fs;
    fs.Put("debug.log", c.before);
    // The tail is mended before the writer exists: "old\x1A" is cut from 4 bytes to 3, then CR LF
    // follows the 'd'.
    TextWriter writer(*OpenTextAppend(fs, "debug.log"));
    ASSERT_TRUE(writer.IsOpen());
    writer.WriteLine("new");
    writer.Close();
    EXPECT_EQ(fs.Get("debug.log"), c.after);
  }
}

TEST(OpenTextAppend, AMissingFileFailsAndStaysMissing) {
  FakeFileSystem fs;
  EXPECT_EQ(OpenTextAppend(fs, "none.log").error(), ENOENT);
  EXPECT_FALSE(fs.Has("none.log"));
}

}  // namespace
}  // namespace qv
