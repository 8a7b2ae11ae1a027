#include "platform/line_search.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake_platform.h"

namespace qv {
namespace {

// The offsets of the lines of `content` (whole lines, each ended by LF) that
// match, told line by line: the line end and a CR before it dropped, the
// line cut to `limit`.
std::vector<int64_t> MatchingLines(const std::string& content, const LineSearch& search) {
  std::vector<int64_t> found;
  for (size_t start = 0; start < content.size();) {
    const size_t newline = content.find('\n', start);
    size_t length = newline - start;
    if (length > 0 && content[newline - 1] == '\r') --length;
    if (search.Matches(std::string_view(content).substr(start, std::min(length, search.limit)))) {
      found.push_back(static_cast<int64_t>(start));
    }
    start = newline + 1;
  }
  return found;
}

// The offsets FirstIn stops at, from one match to the next.
std::vector<int64_t> FirstInFromMatchToMatch(const std::string& content, const LineSearch& search) {
  std::vector<int64_t> found;
  const char* begin = content.data();
  const char* end = begin + content.size();
  for (const char* from = begin; const char* hit = search.FirstIn(from, end);) {
    found.push_back(hit - begin);
    from = NextLineStart(hit, end);
  }
  return found;
}

TEST(LineSearch, FirstInFindsTheLinesALineByLineTestFinds) {
  const std::string far(249, 'x');  // "needle" behind it ends on byte 255
  const std::string contents[] = {
      "a\r\nneedle\r\nxx needle yy\nneedle needle\r\n\r\nlast needle\n",
      far + "needle\r\n" + far + "xneedle\r\n" + far + "x\r\nneedle\n",
      "nee\rdle\r\nneedle\r\nneedle\r\n",
      "\n\n\r\n",
  };
  const LineTest starts_with = [](std::string_view line) { return line.substr(0, 6) == "needle"; };
  const LineTest three = [](std::string_view line) { return line.size() == 3; };
  const struct {
    const char* name;
    LineSearch search;
  } searches[] = {
      {"a needle", LineSearch::Holding("needle", nullptr, 255)},
      {"a needle and a test", LineSearch::Holding("needle", &starts_with, 255)},
      {"a needle with a CR", LineSearch::Holding("dle\r", nullptr, 255)},
      {"a needle across a line end", LineSearch::Holding("e\r\nne", nullptr, 255)},
      {"a needle in lines cut short", LineSearch::Holding("needle", nullptr, 8)},
      {"no needle", LineSearch::Holding("", nullptr, 255)},
      {"a test alone", LineSearch::Passing(three, 255)},
  };
  for (const std::string& content : contents) {
    for (const auto& s : searches) {
      SCOPED_TRACE(::testing::Message() << s.name << " in \"" << content << "\"");
      EXPECT_EQ(FirstInFromMatchToMatch(content, s.search), MatchingLines(content, s.search));
    }
  }
}

// A file of the bytes `content`, read at positions; the reads stop short at
// `readable` bytes, as for a file cut after it was mapped.
class PositionalFile : public InputFile {
 public:
  PositionalFile(const std::string& content, size_t readable)
      : content_(content), readable_(readable) {}
  size_t Read(char*, size_t) override { return 0; }
  int64_t Size() override { return static_cast<int64_t>(readable_); }
  void Seek(int64_t) override {}
  bool CanReadAt() const override { return true; }
  size_t ReadAt(int64_t offset, char* data, size_t n) override {
    if (static_cast<size_t>(offset) >= readable_) return 0;
    return content_.copy(data, std::min(n, readable_ - static_cast<size_t>(offset)),
                         static_cast<size_t>(offset));
  }

 private:
  const std::string& content_;
  size_t readable_;
};

// 40 MB of lines with "mark" in the lines that start at the given offsets
// (or just after them): big enough to be split over several processors
// where there are some.
std::string BigContent(const std::vector<size_t>& marks, std::vector<int64_t>& starts) {
  std::string content;
  size_t next = 0;
  for (size_t i = 0; content.size() < (size_t{40} << 20); ++i) {
    const bool mark = next < marks.size() && content.size() >= marks[next];
    if (mark) {
      starts.push_back(static_cast<int64_t>(content.size()));
      ++next;
    }
    content +=
        mark ? "22/12 10:00:00 mark\r\n" : "21/11 10:00:00 " + std::string(i % 90, '-') + "\r\n";
  }
  return content;
}

TEST(LineSearch, ASplitSearchFindsTheEarliestLineAsOneProcessorDoes) {
  constexpr size_t kMB = size_t{1} << 20;
  const std::vector<std::vector<size_t>> layouts = {
      {},                                     // none
      {0},                                    // at the start
      {7 * kMB},                              // in the first part after the head
      {21 * kMB, 21 * kMB + 4096, 35 * kMB},  // a later part
      {39 * kMB},                             // in the last part only
  };
  const LineSearch search = LineSearch::Holding("mark", nullptr, 255);
  const LineTest dated = [](std::string_view line) { return line.substr(0, 5) == "22/12"; };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(::testing::Message()
                 << layout.size() << " marks, the first at " << (layout.empty() ? 0 : layout[0]));
    std::vector<int64_t> marks;
    const std::string content = BigContent(layout, marks);
    const char* begin = content.data();
    const char* end = begin + content.size();
    const int64_t first = marks.empty() ? -1 : marks[0];
    const auto offset = [&](const char* hit) { return hit ? hit - begin : -1; };
    EXPECT_EQ(offset(search.FirstIn(begin, end)), first);
    EXPECT_EQ(offset(search.FirstInParts(begin, end, nullptr, begin)), first);
    EXPECT_EQ(offset(LineSearch::Passing(dated, 255).FirstInParts(begin, end, nullptr, begin)),
              first);
    // Read at positions rather than through the map, whole or cut short.
    PositionalFile whole(content, content.size());
    EXPECT_EQ(offset(search.FirstInParts(begin, end, &whole, begin)), first);
    PositionalFile cut(content, content.size() / 3);
    EXPECT_EQ(offset(search.FirstInParts(begin, end, &cut, begin)), first);
  }
}

TEST(LineSearch, AReadThatFailsIsTheSearchsFailure) {
  std::vector<int64_t> marks;
  const std::string content = BigContent({}, marks);
  FakeFileSystem fs;
  fs.Put("big.log", content);
  std::unique_ptr<InputFile> file = *fs.OpenRead("big.log");
  fs.FailOn("read", 3, EIO);
  const LineSearch search = LineSearch::Holding("nowhere", nullptr, 255);
  try {
    search.FirstInParts(content.data(), content.data() + content.size(), file.get(),
                        content.data());
    FAIL() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.error, EIO);
  }
}

TEST(FirstRecordIn, FindsTheEarliestRecordAsAReadingFromTheStartDoes) {
  // 40 MB of 28-byte records, those at the given record numbers marked, and
  // a torn record at the end.
  constexpr size_t kRecord = 28;
  constexpr size_t kRecords = (size_t{40} << 20) / kRecord;
  const RecordFinder marked = [](std::string_view block) {
    for (size_t at = 0; at < block.size(); at += kRecord) {
      if (block[at] == 'M') return at;
    }
    return block.size();
  };
  const std::vector<std::vector<size_t>> layouts = {
      {}, {0}, {1, 700000}, {kRecords / 2, kRecords / 2 + 1}, {kRecords - 1},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(::testing::Message()
                 << layout.size() << " marks, the first " << (layout.empty() ? 0 : layout[0]));
    std::string content(kRecords * kRecord, '-');
    for (const size_t k : layout) content[k * kRecord] = 'M';
    content += "M torn";
    const auto size = static_cast<int64_t>(content.size());
    const auto stop = static_cast<int64_t>(kRecords * kRecord);
    // The first marked record whose bytes lie in [from, readable).
    const auto expected = [&](int64_t from, size_t readable) {
      for (const size_t k : layout) {
        const auto at = static_cast<int64_t>(k * kRecord);
        if (at >= from && k * kRecord + kRecord <= readable) return at;
      }
      return stop;
    };
    PositionalFile whole(content, content.size());
    EXPECT_EQ(FirstRecordIn(whole, 0, size, kRecord, marked), expected(0, content.size()));
    EXPECT_EQ(FirstRecordIn(whole, kRecord, size, kRecord, marked),
              expected(kRecord, content.size()));
    // A file that reads shorter than it said it was.
    PositionalFile cut(content, content.size() / 3);
    EXPECT_EQ(FirstRecordIn(cut, 0, size, kRecord, marked), expected(0, content.size() / 3));
  }

  FakeFileSystem fs;
  fs.Put("big.sts", std::string(kRecords * kRecord, '-'));
  std::unique_ptr<InputFile> file = *fs.OpenRead("big.sts");
  fs.FailOn("read", 3, EIO);
  try {
    FirstRecordIn(*file, 0, file->Size(), kRecord, marked);
    FAIL() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.error, EIO);
  }
}

TEST(LineSearch, AllInGathersEveryMatchBeforeWhereItStopped) {
  std::vector<size_t> layout;
  for (size_t at = 0; at < (size_t{40} << 20); at += 300 * 1024) layout.push_back(at);
  std::vector<int64_t> marks;
  const std::string content = BigContent(layout, marks);
  const char* begin = content.data();
  const char* end = begin + content.size();
  const LineSearch search = LineSearch::Holding("mark", nullptr, 255);
  for (const unsigned parts : {1u, 4u}) {
    for (const size_t cap : {size_t{1}, size_t{10}, size_t{100000}}) {
      SCOPED_TRACE(::testing::Message() << parts << " parts, at most " << cap);
      std::vector<int64_t> starts;
      const char* covered = search.AllIn(begin, end, begin, parts, cap, starts);
      // Everything before `covered` and nothing behind it, in order.
      std::vector<int64_t> expected;
      for (const int64_t mark : marks) {
        if (mark < covered - begin) expected.push_back(mark);
      }
      EXPECT_EQ(starts, expected);
      if (cap >= marks.size()) {
        EXPECT_EQ(covered, end);
      } else {
        EXPECT_LT(covered, end);
        EXPECT_GE(starts.size(), cap);
      }
      if (parts == 1) {
        EXPECT_LE(starts.size(), cap);
      }
    }
  }
}

}  // namespace
}  // namespace qv
