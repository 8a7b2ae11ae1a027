/*
 * Checks the template scanner from its smallest step up: parsing one token at a given position,
 * centring a value in a field, and expanding a whole line through a handler. The tables hold the
 * edge cases that templates can contain, such as missing parentheses, surplus arguments and lines
 * that grow too long.
 */
#include "stat/bands/tokens.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

TEST(ParseCludgeCall, Cases) {
  // The first ')' closes a token, so "@Name(a(b,c)" has the arguments "a(b" and "c". Blanks inside
  // an argument are kept, and a lone comma makes two empty arguments. An eleventh argument is
  // counted in arg_count but not stored.
  const struct {
    const char* line;
    size_t position;
    const char* name;
    std::vector<std::string> args;  // the first ones; the rest must be empty
    int arg_count;
    int length;
  } cases[] = {
      {"@Delay(500)", 0, "@Delay", {"500"}, 1, 11},
      {"@OpenFile()", 0, "@OpenFile", {}, 0, 11},
      {"@X(,)", 0, "@X", {"", ""}, 2, 5},
      {"@X(10, r)", 0, "@X", {"10", " r"}, 2, 9},
      {"@A(1) and @B(2)", 0, "@A", {"1"}, 1, 5},
      {"@A(1) and @B(2)", 10, "@B", {"2"}, 1, 5},
      {"text @Name(a(b,c) tail", 5, "@Name", {"a(b", "c"}, 2, 12},
      {"@NoList)", 0, "@NoList)", {}, 0, 8},
      {"@Define(@T,@A+@B,#AsInteger)", 0, "@Define", {"@T", "@A+@B", "#AsInteger"}, 3, 28},
      {"@M(1,2,3,4,5,6,7,8,9,10,11)",
       0,
       "@M",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
       11,
       27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.position));
    const auto call = ParseCludgeCall(c.line, c.position);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->Name, c.name);
    EXPECT_EQ(call->ArgCount, c.arg_count);
    EXPECT_EQ(call->Length, c.length);
    // Goes through the ten slots, not just the expected ones, so that text put into a wrong slot
    // is noticed.
    for (size_t i = 0; i < call->Args.size(); ++i) {
      EXPECT_EQ(call->Args[i], i < c.args.size() ? c.args[i] : "") << "argument " << i + 1;
    }
  }
}

TEST(ParseCludgeCall, AnAtSignWithoutClosingParenthesisIsNoToken) {
  EXPECT_FALSE(ParseCludgeCall("mail me at sysop@example.org", 16).has_value());
  EXPECT_FALSE(ParseCludgeCall("@Open(", 0).has_value());
  // A ')' in front of the '@' does not count.
  EXPECT_FALSE(ParseCludgeCall("x) @Y(", 3).has_value());
}

TEST(CentreText, Cases) {
  // An odd rest goes behind the text: 10 - 3 = 7 gives 3 blanks before and 4 after. A text wider
  // than its field is kept whole. As a byte, -251 is 5 as well, because 256 is added.
  const struct {
    const char* text;
    int width;
    const char* result;
  } cases[] = {
      {"abc", 10, "   abc    "},
      {"abcd", 10, "   abcd   "},
      {"abcdefghijkl", 10, "abcdefghijkl"},
      {"ab", 2, "ab"},
      {"ab", 0, "ab"},
      {"ab", 261, " ab  "},  // the width is a byte: 261 is 5
      {"ab", -251, " ab  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    EXPECT_EQ(CentreText(c.text, c.width), c.result);
  }
}

// The one scanner of template and band lines: each token in turn, left to
// right, its replacement not scanned again, a broken token kept.
TEST(ExpandTokens, Cases) {
  // In the last case 250 characters and the 7 of "<@Wide>" make 257, so the cut to 255 takes the
  // final "e>".
  const struct {
    const char* name;
    std::string line;
    std::string expanded;
    std::vector<std::string> seen;  // the names handed over, in order
  } cases[] = {
      {"every token in turn", "a @X(1) b @Y() c", "a <@X> b <@Y> c", {"@X", "@Y"}},
      {"an inserted value is not scanned again", "@At()@X()", "<@At><@X>", {"@At", "@X"}},
      {"a '@' that no ')' follows stays with the rest of the line",
       "@X() mail@host @Y(",
       "<@X> mail@host @Y(",
       {"@X"}},
      {"a ')' before the '@' does not close it", "x) @Y(", "x) @Y(", {}},
      {"a token without its list vanishes whole", "a @NoList) b", "a <@NoList)> b", {"@NoList)"}},
      {"the line is cut to 255 after each token",
       std::string(250, 'x') + "@Wide()",
       std::string(250, 'x') + "<@Wid",
       {"@Wide"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    std::string line = c.line;
    // The handler wraps the name in angle brackets, which shows where each value went and leaves
    // an '@' in the line that a second scan would pick up.
    EXPECT_TRUE(ExpandTokens(line, [&](const CludgeCall& call, std::string& replacement) {
      seen.push_back(call.Name);
      replacement = "<" + call.Name + ">";
      return true;
    }));
    EXPECT_EQ(line, c.expanded);
    EXPECT_EQ(seen, c.seen);
  }
}

TEST(ExpandTokens, AHandlerThatEndsTheScanLeavesTheRestUnseen) {
  std::string line = "@A() @Stop() @B()";
  std::vector<std::string> seen;
  // The replacement is left empty, so @A() vanishes. The false at @Stop ends the scan before @B is
  // handed over.
  EXPECT_FALSE(ExpandTokens(line, [&](const CludgeCall& call, std::string&) {
    seen.push_back(call.Name);
    return call.Name != "@Stop";
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"@A", "@Stop"}));
}

}  // namespace
}  // namespace qv
