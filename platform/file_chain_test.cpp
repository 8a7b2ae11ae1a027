#include "platform/file_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_file.h"
#include "platform/text_reader.h"

namespace qv {
namespace {

std::unique_ptr<InputFile> Chain(const std::vector<std::string>& parts) {
  std::vector<std::unique_ptr<InputFile>> files;
  for (const auto& part : parts) files.push_back(std::make_unique<MemoryInputFile>(part));
  return ChainFiles(std::move(files));
}

std::string ReadAll(InputFile& file, size_t step) {
  std::string out;
  std::string block(step, '\0');
  while (const size_t got = file.Read(block.data(), block.size())) out.append(block, 0, got);
  return out;
}

TEST(ChainFiles, TheFilesBytesInTurnEachLastLineEnded) {
  const struct {
    std::vector<std::string> parts;
    std::string bytes;
  } cases[] = {
      {{"a\n", "b\n"}, "a\nb\n"},
      {{"a\r\n", "b\r\n"}, "a\r\nb\r\n"},
      // A file cut in the middle of its last line keeps it a line of its own.
      {{"a\nb", "c\n"}, "a\nb\nc\n"},
      {{"a", "", "", "b"}, "a\nb"},
      {{"", "a\n", ""}, "a\n"},
      {{"a\n", "\n", "b"}, "a\n\nb"},
      {{}, ""},
      {{"", ""}, ""},
  };
  for (const auto& c : cases) {
    for (size_t step : {size_t{1}, size_t{2}, size_t{4096}}) {
      auto chain = Chain(c.parts);
      EXPECT_EQ(ReadAll(*chain, step), c.bytes) << c.parts.size() << " parts, step " << step;
    }
    // Back to any place read before, the line ends given included; and
    // from there on to a place later in the chain and back again.
    auto chain = Chain(c.parts);
    ReadAll(*chain, 3);
    for (size_t at = 0; at <= c.bytes.size(); ++at) {
      chain->Seek(static_cast<int64_t>(at));
      EXPECT_EQ(ReadAll(*chain, 2), c.bytes.substr(at)) << "from " << at;
      chain->Seek(static_cast<int64_t>(at / 2));
      EXPECT_EQ(ReadAll(*chain, 4096), c.bytes.substr(at / 2)) << "from " << at / 2;
    }
  }
}

TEST(ChainFiles, ATextReaderReadsAcrossTheFilesAndSeekStartsAgain) {
  // A file's last line ends with the file, as it would read alone.
  TextReader reader(Chain({"one\r\ntw", "o\nthree", "four\n"}), 255);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "tw", "o", "three", "four"}));
  reader.Seek(0);
  ASSERT_TRUE(reader.SkipToLine([](std::string_view l) { return l == "three"; }));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "three");
  EXPECT_EQ(Chain({"ab", "", "cde"})->Size(), 5);
}

TEST(FileFrom, AChainFromAPlaceInItsFirstFileReadsAndSeeksInsideThatPart) {
  const struct {
    std::string first;
    int64_t start;
    std::string bytes;
  } cases[] = {
      {"old\nday\nb", 4, "day\nb\nc\n"},
      // From the first file's end: nothing of it, and no line end of its own.
      {"old\nb", 5, "c\n"},
      {"old\n", 0, "old\nc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " from " + std::to_string(c.start));
    std::vector<std::unique_ptr<InputFile>> files;
    files.push_back(FileFrom(std::make_unique<MemoryInputFile>(c.first), c.start));
    files.push_back(std::make_unique<MemoryInputFile>("c\n"));
    auto chain = ChainFiles(std::move(files));
    EXPECT_EQ(chain->Size(), static_cast<int64_t>(c.first.size()) - c.start + 2);
    EXPECT_EQ(ReadAll(*chain, 3), c.bytes);
    for (size_t at = 0; at <= c.bytes.size(); ++at) {
      chain->Seek(static_cast<int64_t>(at));
      EXPECT_EQ(ReadAll(*chain, 2), c.bytes.substr(at)) << "from " << at;
    }
  }
}

}  // namespace
}  // namespace qv
