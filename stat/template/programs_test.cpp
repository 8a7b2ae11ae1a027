/*
 * Drives report posting and program execution through fake files, console and processes, and in
 * the last fixture through real programs on the host. Many tests run a small template and then
 * compare the program and arguments recorded by the fake, the text on the terminal, the files left
 * behind and the troubles in the outcome. A behaviour function stands in for the started program,
 * so a test can choose its result or look at the files at the moment it starts. Recorded calls
 * pile up across template runs, so tests that loop over cases clear them before each turn.
 */
#include "stat/template/programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "common/messages.h"
#include "platform/host.h"
#include "stat/archive/statistics.h"
#include "stat/template/directives.h"
#include "stat/template/engine.h"
#include "stat/template/engine_test_support.h"

namespace qv {
namespace {

using Args = std::vector<std::string>;

// Expected paths and the skipping of POSIX-only tests both hang on this one value.
const bool kPosixHost = HostCommandLineStyle() == CommandLineStyle::kPosix;

// A path in DOS form as the host's programs get it: a POSIX host turns its
// backslashes into slashes, a DOS-style host keeps it as written.
std::string OnHost(std::string path) {
  if (kPosixHost) std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Gives each test the same posting settings, so a test sets only the one it is about. With them a
// posting names an area, both name fields and a program folder in DOS form, which shows the path
// conversion on a POSIX host.
class ProgramsTest : public template_test::EngineTest {
 protected:
  ProgramsTest() {
    settings.PostProgram_Directory = "C:\\FE";
    settings.PostProgram_Template = template_test::kDefaultPostTemplate;
    settings.From_Field = "Statistics Center";
    settings.To_Field = "All";
    settings.Report_Area = "STAT.AREA";
  }

  // The one program started, or a failed expectation.
  FakeProcesses::Call OnlyCall() {
    // An ASSERT cannot be used in a function that returns a value, so the count is only expected
    // here and the empty list is handled next. The caller then compares against an empty call
    // instead of reading past the end.
    EXPECT_EQ(fake.processes.calls.size(), 1u);
    if (fake.processes.calls.empty()) return {};
    return fake.processes.calls[0];
  }

  void FailPosting(ProgramResult result) {
    // The result is captured by value because the function runs long after this parameter is gone.
    // It answers every later start until the behaviour is replaced or set to nullptr.
    fake.processes.behaviour = [result](const FakeProcesses::Call&, Console&) { return result; };
  }
};

TEST_F(ProgramsTest, PostingCommandOfTheDefaultTemplate) {
  // The area after the comma is empty, so the posting falls back to Report_Area, which is
  // STAT.AREA here.
  RunTemplate(
      "@FileName(REPORT.TXT)@OpenFile()\r\nx\r\n@CloseFile()"
      "@PostStatistics(Daily statistics,)\r\n");
  const auto call = OnlyCall();
  EXPECT_EQ(call.program, OnHost("C:\\FE\\feutil.exe"));
  EXPECT_EQ(call.args, (Args{"post", "REPORT.TXT", "STAT.AREA", "-From", "Statistics Center", "-To",
                             "All", "-Subj", "Daily statistics"}));
  // Only the value of @Path has been converted at this stage, so a POSIX host gets the mixed path
  // C:/FE\feutil.exe. The template's own backslash is turned when RunPostProgram passes the
  // split-off program through HostPath, which is why the recorded program above has slashes
  // throughout.
  EXPECT_EQ(
      BuildPostCommand(settings, fake.processes, "REPORT.TXT", "STAT.AREA", "Daily statistics"),
      OnHost("C:\\FE") +
          "\\feutil.exe post REPORT.TXT STAT.AREA -From \"Statistics Center\" "
          "-To All -Subj \"Daily statistics\"");
}

TEST_F(ProgramsTest, AreaChoice) {
  const struct {
    const char* token;
    const char* area;
  } cases[] = {
      {"@PostStatistics(s,#DefaultReportArea)", "STAT.AREA"},
      {"@PostStatistics(s,)", "STAT.AREA"},
      {"@PostStatistics(s)", "STAT.AREA"},
      {"@PostStatistics(s,LOCAL.STAT)", "LOCAL.STAT"},
      {"@PostStatistics(s,#defaultreportarea)", "#defaultreportarea"},
  };
  // The placeholder is compared exactly: #DefaultReportArea gives STAT.AREA, while the lower-case
  // spelling is taken for the name of an area and handed on unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    fake.processes.calls.clear();
    RunTemplate(std::string("@FileName(r.txt)") + c.token + "\r\n");
    const auto call = OnlyCall();
    // The default template puts the area third, after the word post and the report name. The
    // ASSERT keeps a short argument list from being indexed out of range.
    ASSERT_GE(call.args.size(), 3u);
    EXPECT_EQ(call.args[2], c.area);
  }
}

TEST_F(ProgramsTest, PostingIsOffWithTheSetting) {
  settings.Post_Statistics = false;
  settings.Debug = true;
  RunTemplate("@FileName(r.txt)@PostStatistics(s,a)\r\n");
  EXPECT_TRUE(fake.processes.calls.empty());
  // With the setting off not even the note that PostStatistics writes on entry may appear, so the
  // whole log is searched for the word.
  for (const auto& line : DebugLines()) EXPECT_EQ(line.find("Posting"), std::string::npos);
}

TEST_F(ProgramsTest, PostingDebugLine) {
  settings.Debug = true;
  RunTemplate("@FileName(r.txt)@PostStatistics(s,a)\r\n");
  const auto lines = DebugLines();
  // This note is written before PostStatistics decides anything, so it tells that posting was
  // reached, not that it succeeded.
  EXPECT_NE(std::find(lines.begin(), lines.end(), kNotePosting), lines.end());
}

TEST_F(ProgramsTest, MacroReplacementPasses) {
  const struct {
    const char* post_template;
    const char* command;
  } cases[] = {
      {"p @Area @Area", "p STAT STAT"},
      {"p @Area @Area @Area @Area @Area @Area @Area", "p STAT STAT STAT STAT STAT STAT @Area"},
      {"p @Tox", "p Allx"},   // a plain text search
      {"p @From", "p subj"},  // the value brought @Subject in
      {"p@ReportFileName", kPosixHost ? "pr/in/r.txt" : "pr\\in\\r.txt"},  // the name's folders
  };
  // Each of the six passes replaces at most one occurrence of each macro, so seven @Area leave the
  // last one standing. @From comes before @Subject in the macro list, so in the "p @From" case the
  // value @Subject, once brought in, is itself replaced by subj within the same pass. Reordering
  // the list or changing the pass count changes these results.
  settings.From_Field = "@Subject";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.post_template);
    settings.PostProgram_Template = c.post_template;
    // The report name is given in DOS form, so the last case also shows that it goes through
    // HostPath before it is filled in.
    EXPECT_EQ(BuildPostCommand(settings, fake.processes, "r\\in\\r.txt", "STAT", "subj"),
              c.command);
  }
}

TEST_F(ProgramsTest, CommandSplitting) {
  const struct {
    const char* command;
    const char* program;
    Args args;
  } cases[] = {
      {"poster", "poster", {}},
      {"poster ", "poster", {}},
      {"tools\\poster.exe a  \"b c\" d", "tools\\poster.exe", {"a", "b c", "d"}},
      {"\"C:\\Program Files\\poster.exe\" a b", "C:\\Program Files\\poster.exe", {"a", "b"}},
      {"\"my poster\"", "my poster", {}},
      {"\"unclosed poster", "unclosed poster", {}},
      {"poster DIR out\\packets", "poster", {"DIR", "out\\packets"}},  // a path in DOS form
      {"poster a\\\"b", "poster", {"a\"b"}},
  };
  // An unquoted program ends at the first blank, so "poster " has empty parameters. A quoted one
  // ends at its closing quote and loses one blank after it; without a closing quote all the rest
  // is the program. In the last case the backslash escapes the quote, so it is not turned into a
  // slash and the argument is a"b.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    fake.processes.calls.clear();
    // None of these commands holds a macro, so BuildPostCommand hands them on unchanged and only
    // the splitting is tested.
    settings.PostProgram_Template = c.command;
    RunPostProgram(settings, fake.platform, "r.txt", "A", "S");
    const auto call = OnlyCall();
    EXPECT_EQ(call.program, OnHost(c.program));
    Args args;
    // Arguments are converted like the program path, so out\packets arrives as out/packets on a
    // POSIX host.
    for (const std::string& arg : c.args) args.push_back(OnHost(arg));
    EXPECT_EQ(call.args, args);
  }
}

TEST_F(ProgramsTest, ScreenIsShotAndRestoredAfterPosting) {
  settings.ScreenShot = true;
  fake.console.Write("before");
  // The page is copied before the run, so that it can be compared with what WithScreenKept puts
  // back.
  const TextPage before = fake.console.Page();
  fake.processes.behaviour = [](const FakeProcesses::Call&, Console& console) {
    console.ProgramOutput("poster says hello\r\n");
    ProgramResult result;
    result.started = true;
    return result;
  };
  RunTemplate("@FileName(r.txt)@PostStatistics(s)\r\n");
  EXPECT_EQ(fake.console.Page().bytes, before.bytes);
  // The cursor column belongs to the kept screen too; bytes alone would let later output land in
  // the wrong place unnoticed.
  EXPECT_EQ(fake.console.Page().column, before.column);
  // The terminal text gathers all that was ever shown, so the program's output is still found
  // there after the page was restored.
  EXPECT_NE(fake.terminal.text.find("poster says hello"), std::string::npos);
  // The shot is of what the program left, before the screen came back.
  EXPECT_NE(fake.files.Get("scrshot.dat").find("poster says hello"), std::string::npos);
}

TEST_F(ProgramsTest, PostingThatCannotStartIsNamedAndKeepsTheReport) {
  settings.Debug = true;
  ProgramResult failed;
  // The started flag keeps its default, and ProgramTrouble looks at it first, so the start error
  // is named and neither the time bound nor the exit status is considered.
  failed.start_error = 2;
  FailPosting(failed);
  RunTemplate(
      "@FileName(r.txt)@OpenFile()\r\nreport\r\n@CloseFile()@PostStatistics(s)\r\n"
      "@EraseFile()\r\nnext line\r\n");
  // The template asks for the erasure, but the failed posting has marked the report, so the file
  // must still be there in full.
  EXPECT_EQ(fake.files.Get("r.txt"), "report\r\n");
  const std::string& screen = fake.terminal.text;
  EXPECT_NE(screen.find("Hint"), std::string::npos);
  EXPECT_NE(screen.find("\"" + OnHost("C:\\FE\\feutil.exe") + "\" could not be started (error 2"),
            std::string::npos);
  EXPECT_NE(screen.find("\"r.txt\" is kept"), std::string::npos);
  const auto lines = DebugLines();
  // Only the beginning of the line is compared, because the error text that follows is not what
  // this test is about.
  const auto named = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("TemplateEngine: Posting program \"" + OnHost("C:\\FE\\feutil.exe") +
                     "\" could not be started") == 0;
  });
  EXPECT_NE(named, lines.end());
  // The erasure is not even begun: its note is missing from the log.
  EXPECT_EQ(std::find(lines.begin(), lines.end(), kNoteReportErase), lines.end());
}

TEST_F(ProgramsTest, PostingThatFailsIsNamedWithItsStatus) {
  ProgramResult failed;
  failed.started = true;
  // The program did start here, so the trouble comes from the status, the last of the checks in
  // ProgramTrouble.
  failed.exit_status = 3;
  FailPosting(failed);
  RunTemplate(
      "@FileName(r.txt)@OpenFile()\r\nreport\r\n@CloseFile()@PostStatistics(s)\r\n"
      "@EraseFile()\r\n");
  EXPECT_TRUE(fake.files.Has("r.txt"));
  EXPECT_NE(fake.terminal.text.find("\"" + OnHost("C:\\FE\\feutil.exe") + "\" ended with status 3"),
            std::string::npos);
}

TEST_F(ProgramsTest, PostingThatHangsIsNamedAndKeepsTheReport) {
  ProgramResult hung;
  hung.started = true;
  // A status other than zero is set along with the time-out on purpose. The time bound is checked
  // first, so the hint must speak of it and not of status 137.
  hung.exit_status = 128 + 9;
  hung.timed_out = true;
  FailPosting(hung);
  RunTemplate(
      "@FileName(r.txt)@OpenFile()\r\nreport\r\n@CloseFile()@PostStatistics(s)\r\n"
      "@EraseFile()\r\nafter\r\n");
  EXPECT_TRUE(fake.files.Has("r.txt"));
  EXPECT_NE(fake.terminal.text.find("\"" + OnHost("C:\\FE\\feutil.exe") +
                                    "\" ran past its time bound and was stopped"),
            std::string::npos);
}

TEST_F(ProgramsTest, NewReportAfterAFailedPostingCanBeErased) {
  ProgramResult failed;
  failed.start_error = 2;
  FailPosting(failed);
  // This posting fails, so a.txt is marked and survives its @EraseFile.
  RunTemplate("@FileName(a.txt)@OpenFile()@CloseFile()@PostStatistics(s)@EraseFile()\r\n");
  fake.processes.behaviour = nullptr;
  // The mark must not pass from a.txt to later reports: b.txt is erased without any posting, and
  // c.txt after one that ended well.
  RunTemplate(
      "@FileName(b.txt)@OpenFile()@CloseFile()@EraseFile()\r\n"
      "@FileName(c.txt)@OpenFile()@CloseFile()@PostStatistics(s)@EraseFile()\r\n");
  EXPECT_TRUE(fake.files.Has("a.txt"));
  EXPECT_FALSE(fake.files.Has("b.txt"));
  EXPECT_FALSE(fake.files.Has("c.txt"));
}

TEST(ProgramsAfterAFailedReport, AReportThisRunDidNotWriteIsNeitherPostedNorCopied) {
  // Each fault leaves yesterday's "r.txt" in place; posting it, or copying
  // it with the program that follows, would pass it off as today's.
  const struct {
    const char* operation;
    int error;
  } faults[] = {{"create", ENOSPC}, {"write", EIO}, {"write", ENOSPC},
                {"sync", EIO},      {"close", EIO}, {"rename", EIO}};
  // Each fault gets a platform, config and outcome of its own, so nothing noted or written in one
  // turn can sway the next.
  for (const auto& f : faults) {
    SCOPED_TRACE(std::string(f.operation) + " " + std::to_string(f.error));
    FakePlatform fake;
    Config config;
    config.settings.Template_FileName = "t.tpl";
    config.settings.PostProgram_Template = "poster @ReportFileName";
    DayLog day;
    DayFigures figures;
    const Date today{2026, 12, 23, 3};
    SilentJournal journal;
    NotifyFile notify(fake.files, fake.console, journal);
    fake.files.Put("r.txt", "yesterday\r\n");
    fake.files.Put("t.tpl",
                   "@FileName(r.txt)@OpenFile()\r\ntoday\r\n@CloseFile()@PostStatistics(s)\r\n"
                   "@ExecuteProgram(cp,r.txt r.bak)\r\n@EraseFile()\r\n"
                   "@FileName(s.txt)@OpenFile()\r\nother\r\n@CloseFile()@PostStatistics(s)\r\n"
                   "@ExecuteProgram(cp,s.txt s.bak)\r\n");
    // The fault is set after both files are put in place and hits the first operation of its kind,
    // which falls in the writing of r.txt. The later s.txt is then written normally.
    fake.files.FailOn(f.operation, 1, f.error);
    const ReportOutcome outcome =
        TemplateEngine(ReportInputs{config, day, figures, today}, fake.platform, journal, notify);
    // One trouble is for the failed write and one for the skipped posting. The program that was
    // not started adds none, since ExecuteProgram returns nothing when the report's own trouble
    // already names the cause.
    ASSERT_EQ(outcome.troubles.size(), 2u);
    EXPECT_EQ(outcome.troubles[0].kind, ReportTrouble::Kind::kNotWritten);
    EXPECT_EQ(outcome.troubles[0].subject, "r.txt");
    EXPECT_EQ(outcome.troubles[1], (ReportTrouble{ReportTrouble::Kind::kPostSkipped, "r.txt", ""}));
    EXPECT_EQ(fake.files.Get("r.txt"), "yesterday\r\n");  // kept, not erased
    // Only the other report was posted and copied.
    ASSERT_EQ(fake.processes.calls.size(), 2u);
    // The calls are in template order: the posting program with its one argument, then the copy.
    EXPECT_EQ(fake.processes.calls[0].args, Args{"s.txt"});
    EXPECT_EQ(fake.processes.calls[1].args, (Args{"s.txt", "s.bak"}));
    const std::string& shown = fake.terminal.text;
    EXPECT_NE(shown.find("Report file \"r.txt\" was not written, so it is not posted."),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Program \"cp r.txt r.bak\" is not started: report file \"r.txt\" was "
                         "not written."),
              std::string::npos)
        << shown;
  }
}

TEST_F(ProgramsTest, AReportStillOpenIsFinishedBeforeItIsPosted) {
  fake.files.Put("r.txt", "yesterday\r\n");
  std::string posted;
  fake.processes.behaviour = [&](const FakeProcesses::Call&, Console&) {
    // The file is read at the moment the program starts. If the report were closed only
    // afterwards, yesterday's text would be seen here.
    posted = fake.files.Get("r.txt");
    return ProgramResult{true, 0, 0, false};
  };
  RunTemplate("@FileName(r.txt)@OpenFile()\r\ntoday\r\n@PostStatistics(s)\r\n");
  EXPECT_EQ(posted, "today\r\n");
  // Closing the report within PostStatistics is ordinary work and leaves no trouble behind.
  EXPECT_FALSE(engine.outcome.Failed());
}

TEST_F(ProgramsTest, AFailedPostingIsInTheOutcome) {
  ProgramResult failed;
  failed.started = true;
  failed.exit_status = 3;
  FailPosting(failed);
  bool noted_when_started = false;
  fake.processes.behaviour = [&](const FakeProcesses::Call&, Console&) {
    // The day file is read while the program is running, which proves the order: first the note,
    // then the start. A run killed in between would otherwise leave no trace of the posting.
    noted_when_started = fake.files.Get(kMoneyDayFile).find("Posting: r.txt") != std::string::npos;
    return failed;
  };
  RunTemplate("@FileName(r.txt)@OpenFile()\r\nreport\r\n@CloseFile()@PostStatistics(s)\r\n");
  ASSERT_EQ(engine.outcome.troubles.size(), 1u);
  EXPECT_EQ(engine.outcome.troubles[0].kind, ReportTrouble::Kind::kNotPosted);
  EXPECT_EQ(engine.outcome.troubles[0].subject, "r.txt");
  // Noted before it was started, and taken off when it failed: a run made
  // again posts it.
  EXPECT_TRUE(noted_when_started);
  // The short search word covers both the started and the ended form of the note, so neither may
  // remain.
  EXPECT_EQ(fake.files.Get(kMoneyDayFile).find("Post"), std::string::npos)
      << fake.files.Get(kMoneyDayFile);
}

// The folder's sync after the posting's note fails once its program has run:
// the run stops on it, and the note says what became of the posting, so that
// the run made again neither posts it twice nor calls it uncertain.
TEST_F(ProgramsTest, ANoteWhoseFolderSyncFailsStillTellsHowThePostingEnded) {
  // Status 0 takes the branch that marks the posting done and status 3 the one that withdraws it,
  // both within the handler for the failed note.
  for (const int status : {0, 3}) {
    SCOPED_TRACE(status);
    // The day file is put back without postings on each turn, so that the line left by status 0
    // cannot be found when status 3 is checked.
    fake.files.Put(kMoneyDayFile, "23/12/2026\r\n-\r\n");
    ProgramResult result;
    result.started = true;
    result.exit_status = status;
    FailPosting(result);
    fake.files.FailOn("syncdir", 2, EIO);  // the first is the report's own
    EXPECT_THROW(RunTemplate("@FileName(r.txt)@OpenFile()\r\nreport\r\n@CloseFile()"
                             "@PostStatistics(s)\r\n"),
                 IoFailure);
    // The fault must have been used up; otherwise the exception could have come from somewhere
    // else and the test would prove nothing.
    EXPECT_FALSE(fake.files.FaultPending("syncdir"));
    const std::string note = fake.files.Get(kMoneyDayFile);
    EXPECT_EQ(note.find("Posting:"), std::string::npos) << note;
    // The ended form must be present exactly when the status is zero, so one line checks both
    // turns.
    EXPECT_EQ(note.find("Posted: r.txt") != std::string::npos, status == 0) << note;
  }
}

TEST_F(ProgramsTest, ExecuteProgramCases) {
  if (!kPosixHost) GTEST_SKIP() << "the cases of a POSIX shell as the interpreter";
  const struct {
    const char* token;
    const char* comspec;  // nullptr: not set
    const char* program;
    Args args;
  } cases[] = {
      {"@ExecuteProgram(#COMSPEC,/C nightly.sh)", nullptr, "/bin/sh", {"-c", "nightly.sh"}},
      {"@ExecuteProgram(#COMSPEC,/c  cp a \"b c\")", nullptr, "/bin/sh", {"-c", "cp a \"b c\""}},
      {"@ExecuteProgram(#COMSPEC,/C nightly.sh)",
       "/usr/bin/bash",
       "/usr/bin/bash",
       {"-c", "nightly.sh"}},
      {"@ExecuteProgram(#COMSPEC,/C)", nullptr, "/bin/sh", {"-c", ""}},
      {"@ExecuteProgram(#COMSPEC,-x y)", nullptr, "/bin/sh", {"-x", "y"}},
      {"@ExecuteProgram(#COMSPEC)", "", "/bin/sh", {}},
      {"@ExecuteProgram(tools\\run.exe,a \"b c\")", nullptr, "tools/run.exe", {"a", "b c"}},
      {"@ExecuteProgram(run,in\\a.txt)", nullptr, "run", {"in/a.txt"}},
      // The shell's command line is its own: its backslashes stay.
      {"@ExecuteProgram(#COMSPEC,/C cp a\\ b c)", nullptr, "/bin/sh", {"-c", "cp a\\ b c"}},
      {"@ExecuteProgram(run,/C x)", nullptr, "run", {"/C", "x"}},
      {"@ExecuteProgram(#comspec,x)", nullptr, "#comspec", {"x"}},
  };
  // For the interpreter /C or /c becomes -c and the rest stays one argument, while other
  // parameters are split as usual. A program named directly gets /C as it stands. The name
  // #COMSPEC is matched exactly, so #comspec is started as a program of that name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    fake.processes.calls.clear();
    fake.processes.env.clear();
    // An empty COMSPEC is set as such, apart from one that is not set; both lead to /bin/sh.
    if (c.comspec != nullptr) fake.processes.env["COMSPEC"] = c.comspec;
    RunTemplate(std::string(c.token) + "\r\n");
    const auto call = OnlyCall();
    EXPECT_EQ(call.program, c.program);
    EXPECT_EQ(call.args, c.args);
  }
}

TEST_F(ProgramsTest, ExecutedProgramLeavesItsScreen) {
  fake.processes.behaviour = [](const FakeProcesses::Call&, Console& console) {
    console.ProgramOutput("shown");
    ProgramResult result;
    result.started = true;
    result.exit_status = 5;
    return result;
  };
  RunTemplate("@ExecuteProgram(tool,x)\r\n");
  // No screen is kept around @ExecuteProgram, so the output is still on the page, unlike after a
  // posting.
  EXPECT_NE(fake.console.Page().RowText(0).find("shown"), std::string::npos);
  // Its failure is named below what it left.
  EXPECT_EQ(fake.terminal.diagnostics, "\xFEHint\xFE\xFA Program \"tool\" ended with status 5.\n");
}

// Real programs on the host: the arguments a started program receives.
class StartedProgramTest : public ProgramsTest {
 protected:
  StartedProgramTest() : host_processes_(MakeHostProcesses()) {
    std::random_device random;
    // Two random numbers in the name keep test processes running side by side out of each other's
    // folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("quorvik_programs_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);  // programs start in the current folder
  }
  ~StartedProgramTest() override {
    // The working folder is left before it is removed, as some hosts refuse to delete a folder in
    // use and later tests need a current folder that exists.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // The form with an error code does not throw on a failed removal, and an exception leaving a
    // destructor would end the test process.
    std::filesystem::remove_all(folder_, ignored);
  }

  // What record_args wrote: its program path, then one "[argument]" a line.
  std::string RecordedArgs() {
    // Binary mode keeps the line ends as they were written, so the text can be compared whole.
    std::ifstream in(folder_ / "args.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Must stay declared before host_platform_: members are initialized in this order, and the
  // platform's initializer dereferences this pointer.
  std::unique_ptr<Processes> host_processes_;
  Platform host_platform_{fake.files,       fake.clock,  fake.console,
                          *host_processes_, fake.drives, fake.locks};
  std::filesystem::path folder_;
  std::filesystem::path previous_;
};

TEST_F(StartedProgramTest, PostingProgramReceivesTheDefaultCommandLine) {
  if (!kPosixHost) GTEST_SKIP() << "a POSIX host's programs";
  // The default template names feutil.exe in @Path; here that is record_args.
  std::filesystem::copy_file(QUORVIK_BIN_DIR "/record_args", folder_ / "feutil.exe");
  settings.PostProgram_Directory = folder_.string();
  // The report is named but never opened, so PostStatistics has nothing to close. Its folder is in
  // DOS form, and the program must receive it with a slash.
  engine.report.Name(1, "reports\\REPORT.TXT");
  PostStatistics("Daily statistics", "", settings, engine.report, engine.postings, host_platform_,
                 journal);
  // Statistics Center and Daily statistics each arrive as one argument, so the quotes in the
  // template have survived the splitting and the start.
  EXPECT_EQ(RecordedArgs(), (folder_ / "feutil.exe").string() +
                                "\n[post]\n[reports/REPORT.TXT]\n[STAT.AREA]\n[-From]\n"
                                "[Statistics Center]\n[-To]\n[All]\n[-Subj]\n[Daily statistics]\n");
  EXPECT_NE(fake.terminal.text.find("record_args: 9 arguments"), std::string::npos);
  EXPECT_FALSE(engine.report.PostFailed());
}

TEST_F(StartedProgramTest, PostingProgramThatFailsOnTheHost) {
  if (!kPosixHost) GTEST_SKIP() << "a POSIX host's programs";
  // The split at the first blank gives /bin/sh and the parameters -c "exit 4", whose quotes keep
  // the shell's command in one piece.
  settings.PostProgram_Template = "/bin/sh -c \"exit 4\"";
  PostStatistics("s", "", settings, engine.report, engine.postings, host_platform_, journal);
  EXPECT_TRUE(engine.report.PostFailed());
  EXPECT_NE(fake.terminal.text.find("\"/bin/sh\" ended with status 4"), std::string::npos);

  // The second posting fails earlier, at the start itself, and the hint shows the path in its
  // converted form.
  settings.PostProgram_Template = "missing\\poster.exe x";
  PostStatistics("s", "", settings, engine.report, engine.postings, host_platform_, journal);
  EXPECT_NE(fake.terminal.text.find("\"missing/poster.exe\" could not be started"),
            std::string::npos);
}

TEST_F(StartedProgramTest, CommandInterpreterRunsTheCommandLine) {
  if (host_processes_->GetEnv("COMSPEC")) GTEST_SKIP() << "COMSPEC names another interpreter";
  // The quotes belong to the command line given to the interpreter, which removes them itself: the
  // quoted path is run, and two three arrives as a single argument.
  ExecuteProgram("#COMSPEC",
                 std::string("/C \"") + QUORVIK_BIN_DIR "/record_args\" one \"two three\"",
                 engine.report, host_platform_, journal);
  EXPECT_EQ(RecordedArgs(), std::string(QUORVIK_BIN_DIR "/record_args") + "\n[one]\n[two three]\n");
}

}  // namespace
}  // namespace qv
