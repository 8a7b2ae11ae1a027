/*
 * Checks how IoResult carries a value or an error number out of a file operation, and how
 * ReadWholeFile passes both on, against a FakeFileSystem that holds a single file in each test.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <exception>
#include <string>
#include <utility>

#include "platform/error_numbers.h"
#include "platform/fake_platform.h"

namespace qv {
namespace {

TEST(IoResult, AFailureCarriesANonZeroNumberThatOrThrowReports) {
  FakeFileSystem fs;
  fs.Put("a.txt", "abc");
  IoResult<int64_t> size = fs.Size("a.txt");
  ASSERT_TRUE(size);
  EXPECT_EQ(size.error(), 0);
  // OrThrow can only be called on an rvalue here, because it moves the value out; `size` is not
  // read again.
  EXPECT_EQ(std::move(size).OrThrow("size", "a.txt"), 3);

  IoResult<int64_t> missing = fs.Size("b.txt");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.value_or(-1), -1);
  try {
    std::move(missing).OrThrow("size", "b.txt");
    FAIL() << "no failure";
  } catch (const std::exception& thrown) {
    // Caught as the base class and cast back, so the test also holds that a handler for
    // std::exception gets the whole IoFailure.
    const auto* failure = dynamic_cast<const IoFailure*>(&thrown);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->error, ENOENT);
    EXPECT_EQ(failure->action, "size");
    EXPECT_EQ(failure->path, "b.txt");
    EXPECT_EQ(std::string(thrown.what()), "size of \"b.txt\": " + SystemErrorText(ENOENT) +
                                              " (error " + std::to_string(ENOENT) + ")");
  }
  EXPECT_THROW(fs.Erase("b.txt").OrThrow("erase", "b.txt"), IoFailure);
  // A failure without a number to tell is still a failure, numbered as the
  // host numbers an I/O error (5 on Windows would read "Access is denied").
  const IoResult<void> unnumbered = IoError(0);
  EXPECT_FALSE(unnumbered);
  EXPECT_EQ(unnumbered.error(), kHostIoError);
}

TEST(ReadWholeFile, ContentOrNothing) {
  FakeFileSystem fs;
  // The length is given because the content starts with a NUL, at which a plain C string would
  // end.
  fs.Put("a.bin", std::string("\0\x1A\r\n", 4));
  EXPECT_EQ(*ReadWholeFile(fs, "A.BIN"), std::string("\0\x1A\r\n", 4));
  EXPECT_EQ(ReadWholeFile(fs, "b.bin").error(), ENOENT);
}

}  // namespace
}  // namespace qv
