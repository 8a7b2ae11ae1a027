/*
 * Checks WildcardMatch and FolderOf against tables of cases; both work on the text alone and need
 * no file system.
 */
#include "platform/wildcard.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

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
    // "*.*" fails on "README" at first for want of a dot, then matches once ".*" is cut off and
    // "*" is left.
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
    // The cut falls just after the last separator, which stays in the result: "C:NAME.TXT" gives
    // "C:" and "dir\" comes back whole.
    EXPECT_EQ(FolderOf(c.path), c.folder);
  }
}

}  // namespace
}  // namespace qv
