/*
 * Runs CheckTemplates on small templates in a fake file system and compares the exact findings,
 * their order and their wording. The first test feeds one main template per case, the second makes
 * an included file or the header unreadable, and the last looks at the `posts` flag and the list
 * of files. Each case builds a fresh fake platform, so no file or start error carries over.
 */
#include "stat/template/template_check.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "common/text.h"
#include "platform/fake_platform.h"
#include "stat/template/cludges.h"
#include "stat/template/standard_cludges.h"

namespace qv {
namespace {

// The findings of a main template t.tpl, one "line: kind: text" each.
std::vector<std::string> Found(FakePlatform& fake, const Settings& settings) {
  // The origin "Quorvik.ini", 9 shows up only in a finding about the main template itself; the
  // others name the template and its line.
  const TemplateCheck check = CheckTemplates(fake.platform, settings, "Quorvik.ini", 9);
  std::vector<std::string> found;
  for (const Finding& f : check.findings) found.push_back(FindingLine(f));
  return found;
}

std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// Each case is a whole t.tpl with the findings it must give; an empty list means that none may
// appear. The self-including template expects a single finding, because only the deepest of its 16
// nested readings refuses the include.
TEST(CheckTemplates, FollowsTheTemplatesAsTheRunReadsThem) {
  // The cludge table's entries the standard cludges leave.
  const int free_entries = static_cast<int>(kCludgeEntries - StandardCludgeNames().size());
  // The same name each time is enough to fill the table, since each named @Define takes an entry
  // even when the name is already known.
  const std::string define = "@Define(@X,1,#AsInteger)\r\n";
  // The empty first argument leaves the entry free, but the line still fails once the table is
  // full.
  const std::string unnamed = "@Define(,1,#AsInteger)\r\n";
  const struct {
    const char* what;
    std::string text;
    // In walk order, which puts an earlier token's finding first. Since each repeated @Define has
    // its own line, the one too many stands on line free_entries + 1. Where another @Define
    // follows it, still only one finding is expected, as the table's overflow is named once.
    std::vector<std::string> found;
  } cases[] = {
      {"a cludge of an earlier @Define", "@Define(@X,1+1,#AsInteger)@X() @Day()\r\n", {}},
      {"a cludge used before its @Define",
       "@X()\r\n@Define(@X,1,#AsInteger)\r\n",
       {"t.tpl:1: error: @X() is neither a directive, a standard cludge nor a cludge of an "
        "earlier @Define; the run drops it"}},
      {"the end marker of @If, a comment, an e-mail address without ')'",
       "@If(@Day>0)\r\n// @Nothing()\r\n@/If() mail@example.org\r\n",
       {}},
      {"lines after an unconditional @Break are never read", "@Break()\r\n@Nothing()\r\n", {}},
      {"lines after a @Break within an @If are read",
       "@If(@Day>0)@Break()\r\n@/If()\r\n@Nothing()\r\n",
       {"t.tpl:3: error: @Nothing() is neither a directive, a standard cludge nor a cludge of "
        "an earlier @Define; the run drops it"}},
      {"a band's section is the band's own: its columns are not template tokens",
       "@EmptyCallsBand()\r\n @Address(24,r)\r\n@/EmptyCallsBand\r\n",
       {}},
      {"a band of more than 20 lines",
       "@EmptyCallsBand()\r\n" + Repeated(" @Address()\r\n", 21) + "@/EmptyCallsBand\r\n",
       {"t.tpl:1: note: @EmptyCallsBand() holds 21 lines; the band uses only the first 20"}},
      {"@OpenFile before @FileName, and @FileName without a name",
       "@OpenFile()\r\n@FileName()\r\n",
       {"t.tpl:1: error: @OpenFile() comes before any @FileName; the run stops",
        "t.tpl:2: error: @FileName() names no file; the run stops"}},
      {"a program that cannot be started",
       "@ExecuteProgram(/no/tool,x)\r\n",
       {"t.tpl:1: error: @ExecuteProgram(/no/tool,x): the program \"/no/tool\" cannot be "
        "started (error 2, " +
        SystemErrorText(2) + ")"}},
      {"a @Define without a name takes no cludge entry",
       unnamed + Repeated(define, free_entries),
       {}},
      {"one @Define more than the table holds",
       Repeated(define, free_entries) + define,
       {"t.tpl:" + IntToText(free_entries + 1) +
        ": error: @Define(@X,1,#AsInteger) needs a cludge entry more than the 100 there are; "
        "the run stops"}},
      {"a @Define without a name still needs a free entry",
       Repeated(define, free_entries) + unnamed + define,
       {"t.tpl:" + IntToText(free_entries + 1) +
        ": error: @Define(,1,#AsInteger) needs a cludge entry more than the 100 there are; the "
        "run stops"}},
      {"the bands' languages, named in any case",
       "@BandLanguage(English)\r\n@BandLanguage(russian)\r\n",
       {}},
      {"a band language that is none",
       "@BandLanguage(German)\r\n@BandLanguage()\r\n",
       {"t.tpl:1: error: @BandLanguage(German) names no band language (English or Russian); "
        "the bands keep the language they had",
        "t.tpl:2: error: @BandLanguage() names no band language (English or Russian); the "
        "bands keep the language they had"}},
      {"a template that includes itself",
       "@Include(t.tpl)\r\n",
       {"t.tpl:1: error: @Include(t.tpl): more than 16 templates nested; the run stops"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    // Makes the fake refuse this one program with error 2, which the finding must repeat with its
    // system text. Cases that start no program are not affected.
    fake.processes.start_errors["/no/tool"] = 2;
    fake.files.Put("t.tpl", c.text);
    Settings settings;
    settings.Template_FileName = "t.tpl";
    // Compares whole lists, so an extra finding fails the case just as a lacking one does.
    EXPECT_EQ(Found(fake, settings), c.found);
  }
}

// A file that is not there gives no lines; one that is there but cannot be
// read (here a folder) stops the run.
TEST(CheckTemplates, AnIncludedFileOrTheHeaderThatCannotBeReadStopsTheRun) {
  // A path that was never put into the fake fails with error 2.
  const std::string missing = "(error 2, " + SystemErrorText(2) + ")";
  // Reading a folder as a file fails with EISDIR, which stands for a file that exists but can't be
  // read.
  const std::string folder = "(error " + IntToText(EISDIR) + ", " + SystemErrorText(EISDIR) + ")";
  const struct {
    const char* text;
    // The path to create as a folder; "" leaves the file missing.
    const char* folder;
    std::string found;
  } cases[] = {
      {"@Include(i.tpl)\r\n", "",
       "t.tpl:1: error: @Include(i.tpl): the file cannot be read " + missing +
           "; it adds no lines"},
      {"@Include(i.tpl)\r\n", "i.tpl",
       "t.tpl:1: error: @Include(i.tpl): the file cannot be read " + folder +
           "; the run stops with a run-time error"},
      {"@Header()\r\n", "",
       "t.tpl:1: error: @Header(): \"header.tpl\" cannot be read " + missing +
           "; the header has no lines"},
      {"@Header()\r\n", "header.tpl",
       "t.tpl:1: error: @Header(): \"header.tpl\" cannot be read " + folder +
           "; the run stops with a run-time error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    FakePlatform fake;
    fake.files.Put("t.tpl", c.text);
    // The folder takes the very name the template asks for, so the lookup succeeds and the reading
    // fails.
    if (*c.folder != '\0') fake.files.MakeDirectory(c.folder);
    Settings settings;
    settings.Template_FileName = "t.tpl";
    // Exactly one finding, placed at the token in t.tpl and not in the file that could not be
    // read.
    EXPECT_EQ(Found(fake, settings), std::vector<std::string>{c.found});
  }
}

// The @PostStatistics stands in the included file, so the flag has to come back from a nested
// template to the one result. The setting alone decides it, as the files are the same in both
// rounds.
TEST(CheckTemplates, TellsWhetherTheTemplatesPostAndNamesTheFilesRead) {
  for (const bool post : {true, false}) {
    FakePlatform fake;
    fake.files.Put("t.tpl", "@Header()@Include(i.tpl)\r\n");
    fake.files.Put("i.tpl", "@PostStatistics(s)\r\n");
    fake.files.Put("header.tpl", "head\r\n");
    Settings settings;
    settings.Template_FileName = "t.tpl";
    settings.Post_Statistics = post;
    const TemplateCheck check = CheckTemplates(fake.platform, settings, "Quorvik.ini", 9);
    // A posting directive that the settings hold back is no problem to report.
    EXPECT_TRUE(check.findings.empty());
    EXPECT_EQ(check.posts, post);
    // The order is that of reading: t.tpl is listed before its lines are walked, then its first
    // token reads the header and its second the include.
    EXPECT_EQ(check.files, (std::vector<std::string>{"t.tpl", "header.tpl", "i.tpl"}));
  }
  // The main template itself is missing here. The finding therefore carries the origin passed to
  // CheckTemplates, and it says that the run stops, where a missing include would only add no
  // lines.
  FakePlatform fake;
  Settings settings;
  settings.Template_FileName = "none.tpl";
  EXPECT_EQ(Found(fake, settings),
            std::vector<std::string>{"Quorvik.ini:9: error: Template_FileName \"none.tpl\": the "
                                     "file cannot be read (error 2, " +
                                     SystemErrorText(2) + "); the run stops"});
}

}  // namespace
}  // namespace qv
