#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/fake_platform.h"

namespace qv {
namespace {

// Hands out a file in small pieces, so that lines cross the reader's block
// boundaries as they do in a big log.
class TrickleFile : public InputFile {
 public:
  TrickleFile(std::string content, size_t piece) : content_(std::move(content)), piece_(piece) {}
  size_t Read(char* data, size_t n) override {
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
      {"^Z inside the file is a byte", "a\x1A" "b\r\n\x1A\r\n", {"a\x1A" "b", "\x1A"}},
      {"a long line reads as its first 255 bytes", long_line + "\r\nshort\r\n",
       {std::string(255, 'x'), "short"}},
      {"a long last line without a line end", "a\r\n" + long_line, {"a", std::string(255, 'x')}},
      {"255 bytes and CR LF keep all 255", exact + "\r\nz\r\n", {exact, "z"}},
      {"256 bytes then CR LF lose the last", exact + "f\r\nz\r\n", {exact, "z"}},
  };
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
  EXPECT_EQ(third, 7 + 302);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "third");
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "fourth");
  EXPECT_EQ(reader.Offset(), static_cast<int64_t>(content.size()));

  reader.Seek(third);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "third");
  reader.Seek(7);
  ASSERT_TRUE(reader.ReadFullLine(line));
  EXPECT_EQ(line, std::string(300, 'L'));
  EXPECT_EQ(reader.Offset(), third);
}

TEST(TextReader, ReadFullLineKeepsEveryByte) {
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
  TextReader reader(fs.OpenRead("log.txt"));
  fs.FailOn("read", 1, EIO);
  std::string line;
  try {
    reader.ReadLine(line);
    FAIL() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.error, EIO);
  }
}

TEST(TextWriter, EndsLinesWithCrLf) {
  FakeFileSystem fs;
  TextWriter writer(fs.Create("out.txt"));
  writer.Write("a");
  writer.WriteLine("b");
  writer.WriteLine("");
  writer.Write("tail");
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
    TextWriter writer(OpenTextAppend(fs, "debug.log"));
    ASSERT_TRUE(writer.IsOpen());
    writer.WriteLine("new");
    writer.Close();
    EXPECT_EQ(fs.Get("debug.log"), c.after);
  }
}

TEST(OpenTextAppend, MissingFileGivesNull) {
  FakeFileSystem fs;
  int error = 0;
  EXPECT_EQ(OpenTextAppend(fs, "none.log", &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(fs.Has("none.log"));
}

TEST(ReplaceFile, WritesTheNewContent) {
  FakeFileSystem fs;
  fs.Put("DATA\\Quorvik.$$", "old");
  ReplaceFile(fs, "data/quorvik.$$", [](OutputFile& out) { out.Write("new"); });
  EXPECT_EQ(fs.Get("data/Quorvik.$$"), "new");
  EXPECT_EQ(fs.Files().size(), 1u);  // no temporary file left
}

TEST(ReplaceFile, AFailureLeavesTheTargetAndNoTemporaryFile) {
  const struct {
    const char* operation;
    int nth;
  } cases[] = {{"create", 1}, {"write", 2}, {"sync", 1}, {"close", 1}, {"rename", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    FakeFileSystem fs;
    fs.Put("st/archive.dat", "old content");
    fs.FailOn(c.operation, c.nth, ENOSPC);
    try {
      ReplaceFile(fs, "st/archive.dat", [](OutputFile& out) {
        out.Write("new ");
        out.Write("content");
      });
      ADD_FAILURE() << "no failure";
    } catch (const IoFailure& failure) {
      EXPECT_EQ(failure.error, ENOSPC);
    }
    EXPECT_EQ(fs.Get("st/archive.dat"), "old content");
    EXPECT_EQ(fs.Files().size(), 1u);
  }
}

TEST(ReplaceFile, TemporaryNameGoesBesideTheTarget) {
  FakeFileSystem fs;
  fs.Put("logs/t-mail.log", "old");
  fs.Put("logs/other", "x");
  std::vector<std::string> seen;
  ReplaceFile(
      fs, "logs\\t-mail.log",
      [&](OutputFile& out) {
        for (const auto& [name, content] : fs.Files()) seen.push_back(name);
        out.Write("cut");
      },
      "$$$$$$$.$$$");
  EXPECT_EQ(seen, (std::vector<std::string>{"logs/$$$$$$$.$$$", "logs/other", "logs/t-mail.log"}));
  EXPECT_EQ(fs.Get("logs/t-mail.log"), "cut");
  EXPECT_FALSE(fs.Has("logs/$$$$$$$.$$$"));
}

TEST(ReplaceFile, ReadOnlyTargetIsKept) {
  FakeFileSystem fs;
  fs.Put("quorvik.ini", "old");
  fs.MakeReadOnly("quorvik.ini");
  EXPECT_THROW(ReplaceFile(fs, "quorvik.ini", [](OutputFile& out) { out.Write("new"); }),
               IoFailure);
  EXPECT_EQ(fs.Get("quorvik.ini"), "old");
  EXPECT_FALSE(fs.Has("quorvik.ini.$$$"));
}

TEST(ReplaceFile, WriterExceptionRemovesTheTemporaryFile) {
  FakeFileSystem fs;
  fs.Put("a.txt", "old");
  struct Stop {};
  EXPECT_THROW(ReplaceFile(fs, "a.txt",
                           [](OutputFile& out) {
                             out.Write("half");
                             throw Stop{};
                           }),
               Stop);
  EXPECT_EQ(fs.Get("a.txt"), "old");
  EXPECT_EQ(fs.Files().size(), 1u);
}

TEST(WildcardMatch, Cases) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.set", "english.set", true},
      {"*.set", "RUSSIAN.SET", true},
      {"*.SET", "russian.set", true},
      {"*.set", "english.settings", false},
      {"*.set", "set", false},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*", "anything.txt", true},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"quorvik.*", "QUORVIK", true},
      {"quorvik.*", "quorvik.ini", true},
      {"*.out", "00010002.OUT", true},
      {"", "", true},
      {"", "x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match);
  }
}

TEST(FolderOf, Cases) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\T-MAIL\\T-MAIL.LOG", "C:\\T-MAIL\\"},
      {"logs/t-mail.log", "logs/"},
      {"name.txt", ""},
      {"C:NAME.TXT", "C:"},
      {"a\\b/c", "a\\b/"},
      {"dir\\", "dir\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderOf(c.path), c.folder);
  }
}

TEST(ReadWholeFile, ContentOrNothing) {
  FakeFileSystem fs;
  fs.Put("a.bin", std::string("\0\x1A\r\n", 4));
  EXPECT_EQ(ReadWholeFile(fs, "A.BIN"), std::string("\0\x1A\r\n", 4));
  EXPECT_EQ(ReadWholeFile(fs, "b.bin"), std::nullopt);
}

}  // namespace
}  // namespace qv
