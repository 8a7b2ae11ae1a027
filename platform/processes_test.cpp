#include "platform/processes.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SplitCommandTail, Cases) {
  using Args = std::vector<std::string>;
  const struct {
    const char* tail;
    Args args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"post REPORT.TXT", {"post", "REPORT.TXT"}},
      {"  many   blanks\tand tab  ", {"many", "blanks", "and", "tab"}},
      {"-From \"Statistics Center\" -To All", {"-From", "Statistics Center", "-To", "All"}},
      {"-Subj \"Daily statistics\"", {"-Subj", "Daily statistics"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" empty", {"", "empty"}},
      {"\"unclosed group", {"unclosed group"}},
      {"C:\\FE\\feutil.exe post", {"C:\\FE\\feutil.exe", "post"}},
      {"a\\\\b", {"a\\\\b"}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},
      {"\"a\\\\\" b", {"a\\", "b"}},
      {"/C nightly.bat", {"/C", "nightly.bat"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(SplitCommandTail(c.tail), c.args);
  }
}

}  // namespace
}  // namespace qv
