/*
 * Holds the reader to one yardstick: however the bytes of a file reach it, the same lines, offsets
 * and search hits must come out. Some tests write the expected values out; others take a plain run
 * of ReadLine as the reference and compare searches, views and the look from the end back with it.
 * TrickleFile and GrowingFile give files in pieces or mapped in part, and Sources offers one
 * content in four ways. A reader owns its file, so each pass builds a new one.
 */
#include "platform/text_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake_platform.h"

namespace qv {
namespace {

// Hands out a file in small pieces, so that lines cross the reader's block
// boundaries as they do in a big log.
class TrickleFile : public InputFile {
 public:
  TrickleFile(std::string content, size_t piece) : content_(std::move(content)), piece_(piece) {}
  size_t Read(char* data, size_t n) override {
    // The 0 returned once pos_ reaches the size is what tells Fill that the file has ended. The
    // subtraction is unsigned, so pos_ must not pass the size.
    const size_t count = std::min({n, piece_, content_.size() - pos_});
    content_.copy(data, count, pos_);
    pos_ += count;
    return count;
  }
  int64_t Size() override { return static_cast<int64_t>(content_.size()); }
  void Seek(int64_t offset) override { pos_ = static_cast<size_t>(offset); }

 private:
  std::string content_;
  size_t piece_;
  size_t pos_ = 0;
};

std::vector<std::string> ReadAll(const std::string& content, size_t piece = 1 << 20) {
  TextReader reader(std::make_unique<TrickleFile>(content, piece));
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_TRUE(reader.AtEnd());
  return lines;
}

TEST(TextReader, LineRules) {
  const std::string long_line(300, 'x');
  // With its CR this line is 256 bytes long, one past the limit. NextLine takes the CR off the
  // length before it cuts to 255, so no byte of the text is lost.
  const std::string exact(255, 'e');
  const struct {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF line ends", "one\r\ntwo\r\n", {"one", "two"}},
      {"bare LF line ends", "one\ntwo\n", {"one", "two"}},
      {"mixed line ends", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
      {"last line without a line end", "one\r\ntwo", {"one", "two"}},
      {"empty lines are lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"a lone CR stays in the line", "a\rb\r\n", {"a\rb"}},
      {"^Z as last byte after a line end", "one\r\n\x1A", {"one"}},
      {"^Z as last byte of an unended line", "one\r\ntwo\x1A", {"one", "two"}},
      {"^Z alone", "\x1A", {}},
      {"^Z inside the file is a byte",
       "a\x1A"
       "b\r\n\x1A\r\n",
       {"a\x1A"
        "b",
        "\x1A"}},
      {"a long line reads as its first 255 bytes",
       long_line + "\r\nshort\r\n",
       {std::string(255, 'x'), "short"}},
      {"a long last line without a line end", "a\r\n" + long_line, {"a", std::string(255, 'x')}},
      {"255 bytes and CR LF keep all 255", exact + "\r\nz\r\n", {exact, "z"}},
      {"256 bytes then CR LF lose the last", exact + "f\r\nz\r\n", {exact, "z"}},
  };
  // In pieces of 3 bytes a ^Z can be the last byte at hand without being the last of the file. The
  // content with ^Z inside arrives as "a^Zb", then CR LF ^Z, then CR LF: after the first line the
  // ^Z stands alone until AtEnd fills once more and sees what follows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.content), c.lines);
    // The same file handed out a few bytes at a time reads the same.
    EXPECT_EQ(ReadAll(c.content, 3), c.lines);
  }
}

TEST(TextReader, LinesAcrossTheBlockBoundary) {
  // Lines of growing length put every line end and every CR at some point on
  // either side of the 64 KiB block boundary.
  std::string content;
  std::vector<std::string> expected;
  for (int i = 0; content.size() < 200 * 1024; ++i) {
    std::string line(static_cast<size_t>(i % 300), static_cast<char>('a' + i % 26));
    content += line + (i % 3 == 0 ? "\n" : "\r\n");
    expected.push_back(line.substr(0, 255));
  }
  // The first pass breaks the content at multiples of 64 KiB, the second at multiples of 7777
  // bytes.
  EXPECT_EQ(ReadAll(content), expected);
  EXPECT_EQ(ReadAll(content, 7777), expected);
}

TEST(TextReader, AtEndAfterTheLastLine) {
  const struct {
    const char* content;
    int lines;
  } cases[] = {{"a\r\nb\r\n", 2}, {"a\r\nb", 2}, {"a\r\n\x1A", 1}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    TextReader reader(std::make_unique<TrickleFile>(c.content, 100));
    std::string line;
    for (int i = 0; i < c.lines; ++i) {
      // Asking for the end may fill the buffer but must not use up a byte: the ReadLine behind it
      // still gets the line.
      EXPECT_FALSE(reader.AtEnd());
      EXPECT_TRUE(reader.ReadLine(line));
    }
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.ReadLine(line));
  }
}

TEST(TextReader, OffsetAndSeekReturnToALineStart) {
  const std::string content = "first\r\n" + std::string(300, 'L') + "\r\nthird\nfourth";
  TextReader reader(std::make_unique<TrickleFile>(content, 5));
  std::string line;
  EXPECT_EQ(reader.Offset(), 0);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(reader.Offset(), 7);
  ASSERT_TRUE(reader.ReadLine(line));  // the long line, skipped to its end
  const int64_t third = reader.Offset();
  // The offset counts bytes of the file, not bytes handed out: ReadLine gives 255 of the 300 but
  // moves over all of them and the CR LF, 302 in all, to offset 309.
  EXPECT_EQ(third, 7 + 302);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "third");
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "fourth");
  EXPECT_EQ(reader.Offset(), static_cast<int64_t>(content.size()));

  // The reader stands at the end here, so Seek must also clear the end-of-file state, or Fill
  // would refuse to read again.
  reader.Seek(third);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "third");
  reader.Seek(7);
  ASSERT_TRUE(reader.ReadFullLine(line));
  EXPECT_EQ(line, std::string(300, 'L'));
  EXPECT_EQ(reader.Offset(), third);
}

TEST(TextReader, ReadFullLineKeepsEveryByte) {
  // Longer than a 64 KiB block and handed out 4096 bytes at a time: the line is put together from
  // 25 reads, the last of which also brings its CR LF and the next line.
  const std::string huge(100000, 'h');
  TextReader reader(std::make_unique<TrickleFile>(huge + "\r\nnext\x1A", 4096));
  std::string line;
  ASSERT_TRUE(reader.ReadFullLine(line));
  EXPECT_EQ(line, huge);
  ASSERT_TRUE(reader.ReadFullLine(line));
  EXPECT_EQ(line, "next");
  EXPECT_FALSE(reader.ReadFullLine(line));
}

TEST(TextReader, ReadFailureIsThrown) {
  FakeFileSystem fs;
  fs.Put("log.txt", "a\r\nb\r\n");
  TextReader reader(*fs.OpenRead("log.txt"));
  fs.FailOn("read", 1, EIO);
  std::string line;
  try {
    reader.ReadLine(line);
    // Without this a ReadLine that returns normally would pass the test, as the catch would not
    // run. The catch is there to check the error code as well as the type.
    FAIL() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.error, EIO);
  }
}

// A mapped file that a writer went on appending to: the map holds its first
// `mapped` bytes, Read gives the rest.
class GrowingFile : public InputFile {
 public:
  GrowingFile(std::string content, size_t mapped) : content_(std::move(content)), mapped_(mapped) {}
  size_t Read(char* data, size_t n) override {
    const size_t count = std::min(n, content_.size() - pos_);
    content_.copy(data, count, pos_);
    pos_ += count;
    return count;
  }
  // The whole length, also when the map is shorter: by this difference EndsOfLastLinesWith knows
  // that the file has grown.
  int64_t Size() override { return static_cast<int64_t>(content_.size()); }
  void Seek(int64_t offset) override { pos_ = static_cast<size_t>(offset); }
  std::optional<std::string_view> Map() override {
    return std::string_view(content_).substr(0, mapped_);
  }

 private:
  std::string content_;
  size_t mapped_;
  size_t pos_ = 0;
};

// The ways a file reaches a reader: mapped whole, in blocks, in small
// pieces, and mapped in part with the rest read behind the map.
std::vector<std::pair<std::string, std::unique_ptr<InputFile>>> Sources(
    FakeFileSystem& fs, const std::string& content) {
  std::vector<std::pair<std::string, std::unique_ptr<InputFile>>> sources;
  fs.Put("file.txt", content);
  fs.SetMappable(true);
  sources.emplace_back("mapped", *fs.OpenRead("file.txt"));
  fs.SetMappable(false);
  sources.emplace_back("in blocks", *fs.OpenRead("file.txt"));
  sources.emplace_back("in pieces of 3 bytes", std::make_unique<TrickleFile>(content, 3));
  // The map may end inside a line or between CR and LF. For empty content it is empty too, and the
  // reader then reads in blocks.
  sources.emplace_back("mapped in part",
                       std::make_unique<GrowingFile>(content, content.size() / 2));
  return sources;
}

// The offsets of the lines that a plain line-by-line read finds.
std::vector<int64_t> FoundByLines(const std::string& content,
                                  const std::function<bool(const std::string&)>& test) {
  TextReader reader(std::make_unique<TrickleFile>(content, 1 << 20));
  std::vector<int64_t> found;
  std::string line;
  while (true) {
    const int64_t start = reader.Offset();
    if (!reader.ReadLine(line)) break;
    if (test(line)) found.push_back(start);
  }
  return found;
}

// The offsets a search stops at, one line after another.
std::vector<int64_t> FoundBySearch(TextReader& reader, const std::function<bool()>& skip) {
  std::vector<int64_t> found;
  std::string line;
  // A hit leaves the reader at the start of the line, so the line is read before the next search,
  // or that search would stop at it again. Searching again for the same needle also takes a mapped
  // reader from the plain search to the matches gathered in walk_.
  while (skip()) {
    found.push_back(reader.Offset());
    if (!reader.ReadLine(line)) {
      ADD_FAILURE() << "a search stopped at the end";
      break;
    }
  }
  EXPECT_TRUE(reader.AtEnd());
  return found;
}

TEST(TextReader, SearchesStopWhereALineByLineReadFindsTheLine) {
  // One more x, as in the second line of the content below, moves the needle to bytes 251 to 256;
  // the line then reads only as far as "needl" and does not match. The hits in that content are at
  // 0 and 806.
  const std::string far(249, 'x');  // "needle" behind it ends on byte 255
  const struct {
    const char* name;
    std::string content;
  } contents[] = {
      {"line ends of both kinds", "a\r\nneedle\r\nxx needle yy\nneedle needle\r\n\r\nlast needle"},
      {"a needle in the read part of a long line and one beyond it",
       far + "needle" + std::string(40, 'y') + "\r\n" + far + "xneedle\r\n" + far + "\r\nneedle\n"},
      {"a CR inside a line and before the end", "nee\rdle\r\nneedle\r\nneedle\r"},
      {"^Z at the end and inside", "needle\x1Ax\r\n\x1Aneedle\x1A"},
      {"only the ^Z of the end", "needle\r\n\x1A"},
      {"no line end at all", "so needle"},
      {"nothing", ""},
  };
  // A line loses the CR of its CR LF, so "dle\r" matches only where a last line without an LF
  // keeps its CR: "needle\r" at offset 17. The needle across a line end stands in the bytes of a
  // file but in no line.
  const struct {
    const char* name;
    std::string needle;
    TextReader::LineTest also;
  } searches[] = {
      {"needle", "needle", nullptr},
      {"needle in a line that starts with it", "needle",
       [](std::string_view line) { return line.substr(0, 6) == "needle"; }},
      {"a needle with a CR", "dle\r", nullptr},
      {"a needle across a line end", "e\r\nne", nullptr},
      {"^Z", "\x1A", nullptr},
      {"no needle", "", nullptr},
  };
  for (const auto& c : contents) {
    for (const auto& search : searches) {
      SCOPED_TRACE(std::string(c.name) + " / " + search.name);
      const auto expected = FoundByLines(c.content, [&](const std::string& line) {
        // find gives 0 for an empty needle, which would make every line a match, while
        // SkipToLineWith finds none.
        return !search.needle.empty() && line.find(search.needle) != std::string::npos &&
               (!search.also || search.also(line));
      });
      FakeFileSystem fs;
      for (auto& [how, file] : Sources(fs, c.content)) {
        SCOPED_TRACE(how);
        TextReader reader(std::move(file));
        EXPECT_EQ(FoundBySearch(reader,
                                [&] { return reader.SkipToLineWith(search.needle, search.also); }),
                  expected);
      }
    }
    SCOPED_TRACE(std::string(c.name) + " / lines of three bytes");
    const auto three = [](std::string_view line) { return line.size() == 3; };
    const auto expected = FoundByLines(c.content, three);
    FakeFileSystem fs;
    for (auto& [how, file] : Sources(fs, c.content)) {
      SCOPED_TRACE(how);
      TextReader reader(std::move(file));
      EXPECT_EQ(FoundBySearch(reader, [&] { return reader.SkipToLine(three); }), expected);
    }
  }
}

TEST(TextReader, TheLastLinesWithANeedleAreThoseALineByLineReadFindsLast) {
  // With "mark" behind it the line is 254 bytes long, so the needle lies within the limit. The
  // lines of that content that hold it end at 8, 264 and 272; a count of 2 gives 264 and 272.
  const std::string far(250, 'x');
  const std::string contents[] = {
      "",
      "mark\r\n",
      "a\r\nmark 1\r\nb\nmark 2\r\nmark 3\nc\r\nmark 4\r\n",
      "mark 1\r\n" + far + "mark\r\nmark 2\r\n" + far + "\r\n",
      "mark 1\r\nmark 2",
      "mark 1\r\nmark 2\x1A",
      "mark 1\r\n\x1A",
      "mark 1\r\nmark\r",
      "\x1A",
      "mark\r\n\r\n\r\n",
  };
  for (const std::string& content : contents) {
    // A count of 0 must give an empty list, not nullopt; 7 is more than any content holds and
    // gives all its matches.
    for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{7}}) {
      SCOPED_TRACE(::testing::Message() << "\"" << content << "\", " << count);
      std::vector<int64_t> expected;
      {
        TextReader reader(std::make_unique<TrickleFile>(content, 1 << 20));
        std::string line;
        while (reader.ReadLine(line)) {
          // After the read the offset lies behind the line end, as the method reports it. For a
          // last line without one it is the file's size, a last ^Z included: 15 for the content
          // that ends in "mark 2\x1A".
          if (line.find("mark") != std::string::npos) expected.push_back(reader.Offset());
        }
      }
      if (expected.size() > count) expected.erase(expected.begin(), expected.end() - count);
      FakeFileSystem fs;
      fs.Put("a.log", content);
      TextReader reader(*fs.OpenRead("a.log"));
      const auto found = reader.EndsOfLastLinesWith("mark", count);
      if (content.empty()) {
        EXPECT_EQ(found, std::nullopt);  // an empty file is not mapped
        continue;
      }
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, expected);
      EXPECT_EQ(reader.Offset(), 0);
    }
  }
  // Where the reader cannot look from the end back.
  FakeFileSystem fs;
  fs.Put("a.log", "mark\r\n");
  fs.SetMappable(false);
  EXPECT_EQ(TextReader(*fs.OpenRead("a.log")).EndsOfLastLinesWith("mark", 1), std::nullopt);
  // The map holds 6 of the 12 bytes, so a look back from its end would miss the second line.
  EXPECT_EQ(TextReader(std::make_unique<GrowingFile>("mark\r\nmark\r\n", 6))
                .EndsOfLastLinesWith("mark", 1),
            std::nullopt);
}

TEST(TextReader, ViewsReadWhatCopiesRead) {
  std::string content;
  for (int i = 0; i < 2000; ++i) {
    content += std::string(static_cast<size_t>(i * 7 % 400), static_cast<char>('a' + i % 26));
    content += i % 3 == 0 ? "\n" : "\r\n";
  }
  content += "end\x1A";
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "whole lines" : "lines of 255 bytes");
    std::vector<std::string> expected;
    {
      TextReader reader(std::make_unique<TrickleFile>(content, 1 << 20));
      std::string line;
      while (full ? reader.ReadFullLine(line) : reader.ReadLine(line)) expected.push_back(line);
    }
    FakeFileSystem fs;
    for (auto& [how, file] : Sources(fs, content)) {
      SCOPED_TRACE(how);
      TextReader reader(std::move(file));
      std::vector<std::string> lines;
      std::string_view line;
      while (full ? reader.ReadFullLineView(line) : reader.ReadLineView(line)) {
        // The view holds only until the next call on the reader, so the line is copied before the
        // loop asks for another.
        lines.emplace_back(line);
      }
      EXPECT_EQ(lines, expected);
    }
  }
}

TEST(TextReader, ABigSearchFindsTheEarliestLine) {
  // Big enough to be split over several processors where there are some.
  // The lines that match lie at the start, then every 5 MB (so that every
  // part of a split search holds some), two close together, and on the last
  // line; each search from one of them finds the next.
  std::string content;
  std::vector<int64_t> marks;
  const size_t size = size_t{40} << 20;
  const size_t spacing = size_t{5} << 20;
  for (size_t i = 0; content.size() < size; ++i) {
    const size_t at = content.size();
    const bool mark = i == 3 || at >= static_cast<size_t>(marks.size()) * spacing ||
                      (marks.size() == 3 && at >= 2 * spacing + 4096);
    if (mark) marks.push_back(static_cast<int64_t>(at));
    content +=
        mark ? "22/12 10:00:00 mark\r\n" : "21/11 10:00:00 " + std::string(i % 90, '-') + "\r\n";
  }
  // This match has no line end, so it lies behind the last complete line: Skip reads it whole with
  // NextLine, then seeks back to its start.
  marks.push_back(static_cast<int64_t>(content.size()));
  content += "22/12 23:59:59 mark";
  FakeFileSystem fs;
  for (const bool mappable : {true, false}) {
    SCOPED_TRACE(mappable ? "mapped" : "in blocks");
    fs.SetMappable(mappable);
    fs.Put("big.log", content);
    {
      TextReader reader(*fs.OpenRead("big.log"));
      // In the mapped pass the second search gathers the matches of all complete lines ahead,
      // since they take less than the 64 MiB of kWalkChunk; later searches look there first.
      EXPECT_EQ(FoundBySearch(reader, [&] { return reader.SkipToLineWith("mark"); }), marks);
    }
    {
      TextReader reader(*fs.OpenRead("big.log"));
      const auto dated = [](std::string_view line) { return line.substr(0, 5) == "22/12"; };
      EXPECT_EQ(FoundBySearch(reader, [&] { return reader.SkipToLine(dated); }), marks);
    }
    TextReader reader(*fs.OpenRead("big.log"));
    EXPECT_FALSE(reader.SkipToLineWith("nowhere"));
    EXPECT_TRUE(reader.AtEnd());
  }
  // A read that fails on the way is the search's failure.
  fs.SetMappable(true);
  TextReader reader(*fs.OpenRead("big.log"));
  // Skip hands the file itself to the search when a mapped file can be read at positions, so a
  // read can fail on a mapped file too.
  fs.FailOn("read", 3, EIO);
  EXPECT_THROW(reader.SkipToLineWith("nowhere"), IoFailure);
}

TEST(TextReader, ReadsOnBehindTheMap) {
  // What the map holds ends in the middle of a line; the writer added the
  // rest of it and another line.
  const std::string content = "one\r\ntwo and\r\nthree\r\n";
  const struct {
    const char* name;
    size_t mapped;
  } cases[] = {{"inside a line", 9}, {"on the CR", 12}, {"on the line end", 13}, {"whole", 21}};
  // A map of 9 bytes ends behind "two ", one of 12 behind "two and" with the CR outside, one of 13
  // between CR and LF, and 21 is the whole file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TextReader reader(std::make_unique<GrowingFile>(content, c.mapped));
      std::vector<std::string> lines;
      std::string line;
      while (reader.ReadLine(line)) lines.push_back(line);
      EXPECT_EQ(lines, (std::vector<std::string>{"one", "two and", "three"}));
    }
    TextReader reader(std::make_unique<GrowingFile>(content, c.mapped));
    ASSERT_TRUE(reader.SkipToLineWith("and"));
    // With a map of 9 bytes this line runs on beyond the map, so it is read through the buffer,
    // and the hit takes the reader back to its start inside the map.
    EXPECT_EQ(reader.Offset(), 5);
    ASSERT_TRUE(reader.SkipToLineWith("thr"));
    EXPECT_EQ(reader.Offset(), 14);
    // Offset 14 lies behind the three shorter maps, so going back to 5 must enter the map again
    // and join the line across its end once more.
    reader.Seek(5);
    std::string line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "two and");
  }
}

}  // namespace
}  // namespace qv
