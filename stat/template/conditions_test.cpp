/*
 * Checks comparisons directly against a few preset cludges, and the skipping by running whole
 * templates and comparing the report they write. The preset values make @In>0 true and @Zero>0
 * false in the template tests.
 */
#include "stat/template/conditions.h"

#include <gtest/gtest.h>

#include "stat/template/engine_test_support.h"

namespace qv {
namespace {

class ConditionsTest : public template_test::EngineTest {
 protected:
  ConditionsTest() {
    Set("@In", "7");
    Set("@Zero", "0");
    Set("@Bytes", "1 234 567");
    Set("@Name", "MyNode");
  }

  // The report of a template whose first line opens "r.txt".
  std::string Report(const std::string& body) {
    // The opening line holds only directives, which leave it empty, and an empty line is not
    // written. The expected reports therefore begin with the body.
    RunTemplate("@FileName(r.txt)@OpenFile()\r\n" + body);
    return fake.files.Get("r.txt");
  }
};

// Input that Compare does not recognise is false, not an error. "=>" and a missing operator match
// no case of the numeric branch, and a type with other letter case or a leading blank matches no
// branch, so even 1>0 fails there.
TEST_F(ConditionsTest, CompareCases) {
  const struct {
    const char* expression;
    const char* type;
    bool result;
  } cases[] = {
      {"@In>0", "", true},
      {"@Zero>0", "", false},
      {"@In>=7", "#AsNumeric", true},
      {"@In>=8", "#AsNumeric", false},
      {"@In<=6", "", false},
      {"@In<=7", "", true},
      {"@In=7", "", true},
      {"@In<>7", "", false},
      {"@In<8", "", true},
      {"@In<7", "", false},
      {"1.5>1.25", "", true},
      {"-1<0", "", true},
      {"@Bytes>1234566", "", true},  // dividers do not count
      {"@In >0", "", false},         // "@In " names no cludge and counts as 0
      {"abc=0", "", true},
      {"3>2=1", "", false},  // operator ">=", right operand 21
      {"5=>3", "", false},   // not an operator
      {"5", "", false},
      {"@Name=MyNode", "#AsString", true},
      {"@Name=mynode", "#AsString", false},
      {"@Name<>Other", "#AsString", true},
      {"@Name<>MyNode", "#AsString", false},
      {"@Name>A", "#AsString", false},
      {"1>0", "#asnumeric", false},
      {"1>0", " #AsNumeric", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " " + c.type);
    EXPECT_EQ(Compare(engine.cludges, c.expression, c.type, journal), c.result);
  }
}

// The note belongs to the numeric branch, so the text comparison adds no line.
TEST_F(ConditionsTest, NumericCompareWritesTheCleanedOperands) {
  settings.Debug = true;
  Compare(engine.cludges, "@Bytes>1,000", "", journal);
  Compare(engine.cludges, "@Name=MyNode", "#AsString", journal);
  const auto lines = DebugLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Compare: \"1234567\" and \"1000\" are compared.");
}

// The skip reads whole lines from the reader and leaves the line in hand alone. Text after the @If
// token is therefore kept, while text after the end marker goes with its line.
TEST_F(ConditionsTest, FalseConditionSkipsThroughTheEndMarker) {
  EXPECT_EQ(Report("@If(@Zero>0)kept after the token\r\n"
                   "skipped\r\n"
                   "@Header() also skipped @/If() and this too\r\n"
                   "after\r\n"),
            "kept after the token\r\nafter\r\n");
}

// Nothing is skipped here, so the end marker is met later as an ordinary token. No directive has
// its name; it vanishes and leaves "rest".
TEST_F(ConditionsTest, TrueConditionKeepsTheRestOfTheMarkerLine) {
  EXPECT_EQ(Report("@If(@In>0)\r\nshown\r\n@/If()rest\r\n"), "shown\r\nrest\r\n");
}

TEST_F(ConditionsTest, MarkerWithoutParenthesesNeitherEndsNorVanishes) {
  EXPECT_EQ(Report("@If(@Zero>0)\r\nskipped\r\n@/If\r\nskipped too\r\n@/If()\r\nafter\r\n"),
            "after\r\n");
  // This run opens the same "r.txt" again, and the report then holds its lines alone.
  EXPECT_EQ(Report("@If(@In>0)\r\nshown\r\n@/If\r\n"), "shown\r\n@/If\r\n");
}

// At the end of the template the skip simply stops. No error is raised, and the report keeps the
// lines written before it.
TEST_F(ConditionsTest, MissingEndMarkerConsumesTheRest) {
  EXPECT_EQ(Report("before\r\n@If(@Zero>0)\r\nskipped\r\nskipped\r\n"), "before\r\n");
}

TEST_F(ConditionsTest, NestedConditionsDoNotCount) {
  // The outer skip ends at the inner marker; what follows it is processed.
  EXPECT_EQ(Report("@If(@Zero>0)\r\n"
                   "@If(@In>0)\r\n"
                   "skipped\r\n"
                   "@/If()\r\n"
                   "between the markers\r\n"
                   "@/If()\r\n"),
            "between the markers\r\n");
  // The inner skip uses up the first marker. The second is then an ordinary token on a line that
  // becomes empty.
  EXPECT_EQ(Report("@If(@In>0)\r\n@If(@Zero>0)\r\ninner\r\n@/If()\r\nouter\r\n@/If()\r\n"),
            "outer\r\n");
}

// Skipped lines are never searched for tokens, so no entry is filled and nothing is printed. The
// check for "no" covers all terminal text, so a message with those letters would fail it too.
TEST_F(ConditionsTest, SkippedDirectivesHaveNoEffect) {
  Report("@If(@Zero>0)\r\n@Define(@X,1,#AsInteger)@Write(no)\r\n@/If()\r\n");
  EXPECT_FALSE(Lookup("@X").has_value());
  EXPECT_EQ(fake.terminal.text.find("no"), std::string::npos);
}

}  // namespace
}  // namespace qv
