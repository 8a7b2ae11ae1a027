/*
 * Feeds compressed bytes from memory through GzipInput and compares what comes out with the text
 * that went in. Whole streams, seeks through a TextReader and damaged data are covered, then the
 * file names that count as gzip. Inflate does the reading for the whole-stream and the damage
 * tests, and LongText gives them input long enough to cross blocks.
 */
#include "platform/gzip_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_file.h"
#include "platform/text_reader.h"
#include "tests/support/gzip_bytes.h"

namespace qv {
namespace {

using testing::GzipBytes;

// All the inflated bytes of `gz`, read `step` bytes at a time.
std::string Inflate(const std::string& gz, size_t step = 4096) {
  auto file = GzipInput(std::make_unique<MemoryInputFile>(gz), "log.gz");
  std::string out;
  std::string block(step, '\0');
  while (const size_t got = file->Read(block.data(), block.size())) out.append(block, 0, got);
  return out;
}

// Lines well beyond one block of the compressed and the inflated side, so
// that both refill in the middle of a line.
std::string LongText() {
  // The number in brackets jumps from line to line, so the text does not shrink to almost nothing
  // when compressed. The largest product, 39999 * 7919 = 316752081, still fits a 32-bit int.
  std::string text;
  for (int k = 0; k < 40000; ++k) {
    text += "+ 21 Dec 13:02:" + std::to_string(k % 60) + " [" + std::to_string(k * 7919 % 100003) +
            "] sent: file" + std::to_string(k) + "\n";
  }
  return text;
}

TEST(GzipInput, InflatesWhatGzipWrote) {
  const std::string text = LongText();
  const struct {
    const char* what;
    std::string gz;
    std::string inflated;
  } cases[] = {
      {"a long log", GzipBytes(text), text},
      {"an empty text", GzipBytes(""), ""},
      {"an empty file", "", ""},
      // gzip -c a >> log.gz; gzip -c b >> log.gz reads as a then b.
      {"two members", GzipBytes("first\n") + GzipBytes("second\n"), "first\nsecond\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty `gz` inflates to nothing without an error, so it is accepted only where nothing is
    // expected.
    ASSERT_FALSE(c.gz.empty() && !c.inflated.empty());
    EXPECT_EQ(Inflate(c.gz), c.inflated);
    // With room for one byte per call, inflate has to stop and resume after every byte, also
    // around the end of a member.
    EXPECT_EQ(Inflate(c.gz, 1), c.inflated);
  }
}

TEST(GzipInput, ATextReaderReadsItsLinesAndSeekStartsAgain) {
  const std::string text = LongText();
  TextReader reader(GzipInput(std::make_unique<MemoryInputFile>(GzipBytes(text)), "log.gz"), 255);
  // SkipToLine leaves the line it found to be read next. This one is the last, so the second
  // ReadLine below meets the end.
  ASSERT_TRUE(reader.SkipToLine([](std::string_view line) { return line.ends_with("file39999"); }));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line.substr(line.find("sent:")), "sent: file39999");
  EXPECT_FALSE(reader.ReadLine(line));
  reader.Seek(0);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "+ 21 Dec 13:02:0 [0] sent: file0");
  // Back into the middle, across the blocks inflated before.
  const size_t at = text.find("sent: file30000");
  // The place is inside a line, so the line read starts at "sent:". Each line has at least 33
  // bytes, which puts the place beyond 990000 and makes Seek inflate and drop many 64 KiB blocks.
  reader.Seek(static_cast<int64_t>(at));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "sent: file30000");
}

TEST(GzipInput, DamagedDataIsToldWithTheFilesName) {
  const std::string gz = GzipBytes(LongText());
  std::string flipped = gz;
  flipped[gz.size() / 2] = static_cast<char>(flipped[gz.size() / 2] ^ 0x55);
  std::string bad_crc = GzipBytes("a line\n");
  // A gzip member ends in four bytes of check sum and four of length, so the sixth byte from the
  // end belongs to the check sum. The data itself inflates whole and only the final check fails.
  bad_crc[bad_crc.size() - 6] = static_cast<char>(bad_crc[bad_crc.size() - 6] ^ 1);
  const struct {
    const char* what;
    std::string gz;
    const char* reason;  // the start of it
  } cases[] = {
      {"not gzip data", "+ 21 Dec 13:02:10 [5260] a plain log\n", "the compressed data is damaged"},
      {"a flipped byte", flipped, "the compressed data is damaged"},
      {"a wrong check sum", bad_crc, "the compressed data is damaged"},
      {"cut short", gz.substr(0, gz.size() / 3), "the compressed data is cut short"},
      {"no trailer", gz.substr(0, gz.size() - 4), "the compressed data is cut short"},
  };
  // Without its last four bytes the member lacks its length: all the text has come out, but the
  // member's end has not, so it counts as cut short.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Inflate(c.gz);
      ADD_FAILURE() << "inflated";
    } catch (const DamagedFile& damaged) {
      EXPECT_EQ(damaged.path, "log.gz");
      // Only the start is compared, since zlib's own message may follow in brackets.
      EXPECT_TRUE(damaged.reason.starts_with(c.reason)) << damaged.reason;
      EXPECT_TRUE(std::string(damaged.what()).starts_with("\"log.gz\": ")) << damaged.what();
    }
  }
}

TEST(GzipInput, TheNamesThatSayGzip) {
  const struct {
    const char* name;
    bool gzip;
  } cases[] = {{"binkd.log.2.gz", true},
               {"BINKD.LOG.GZ", true},
               {"x.Gz", true},
               {".gz", true},
               {"binkd.log.1", false},
               {"binkd.gzip", false},
               {"gz", false},
               {"binkdgz", false},
               {"", false}};
  // ".gz" is the shortest name that passes; "binkdgz" fails for want of the dot, and "binkd.gzip"
  // because its last three letters are "zip".
  for (const auto& c : cases) EXPECT_EQ(IsGzipName(c.name), c.gzip) << c.name;
}

}  // namespace
}  // namespace qv
