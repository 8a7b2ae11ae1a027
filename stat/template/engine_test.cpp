/*
 * Runs small templates against an in-memory station and compares the finished report, the terminal
 * text, the programs started and the debug notes with what is expected. Many tests go through the
 * fixture's engine, whose cludge table they fill first, and read the report once RunTemplate has
 * closed it. Tests of the whole run call TemplateEngine instead, which builds a context of its
 * own, loads the standard cludges and returns the reports and troubles. The fixture's settings,
 * day and inputs are shared by both ways, so a setting has to be changed before the template runs.
 */
#include "stat/template/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "common/messages.h"
#include "common/stop_error_test_support.h"
#include "platform/console.h"
#include "stat/template/engine_test_support.h"
#include "stat/template/programs.h"

namespace qv {
namespace {

// The base fixture's engine does not load the standard cludges, so a test that goes through it has
// to Set the values its template names.
class TemplateEngineTest : public template_test::EngineTest {
 protected:
  // The report of a template whose first line opens "r.txt".
  std::string Report(const std::string& body) {
    // Both directives expand to nothing, and an empty line is not written, so this first line adds
    // nothing to the report. Everything in the result comes from the body.
    RunTemplate("@FileName(r.txt)@OpenFile()\r\n" + body);
    return fake.files.Get("r.txt");
  }
};

TEST_F(TemplateEngineTest, WorkedExample) {
  settings.Station_Name = "Node";
  settings.Report_Area = "STAT.AREA";
  settings.PostProgram_Directory = "C:\\FE";
  // The quotes around @From and @Subject in this command line keep a value with spaces together as
  // one argument, as "Statistics Center" shows below.
  settings.PostProgram_Template = template_test::kDefaultPostTemplate;
  settings.From_Field = "Statistics Center";
  settings.To_Field = "All";
  // Width 4 with "l" puts the padding on the left: "7" becomes three blanks and 7, which after
  // "Incoming: " makes four blanks in all.
  Set("@IncomingSessions", "7");
  // The header's empty line does reach the report, unlike an empty line of a template, which
  // writes nothing.
  fake.files.Put("header.tpl", "== @StationName ==\r\n\r\n");
  RunTemplate(
      "// daily report\r\n"
      "@FileName(report.txt)@OpenFile()\r\n"
      "@Header()\r\n"
      "Incoming: @IncomingSessions(4,l)\r\n"
      "@If(@IncomingSessions>0)\r\n"
      "There were incoming calls.\r\n"
      "@/If()\r\n"
      "@TearLine(Stats)\r\n"
      "@CloseFile()@PostStatistics(Daily report)\r\n");

  // The tear line is 71 characters long here: 6 before the 7 of "<Stats>", then 56 fill characters
  // and 2 to close. It stands between two empty lines.
  const std::string tear = "\xFE>\xFA\xFA\xFA\xFA<Stats>" + std::string(56, '\xFA') + "<\xFE";
  EXPECT_EQ(fake.files.Get("report.txt"),
            "== Node ==\r\n"
            "\r\n"
            "Incoming:    7\r\n"
            "There were incoming calls.\r\n"
            "\r\n" +
                tear + "\r\n\r\n");
  ASSERT_EQ(fake.processes.calls.size(), 1u);
  EXPECT_EQ(fake.processes.calls[0].program,
            HostCommandLineStyle() == CommandLineStyle::kDos ? "C:\\FE\\feutil.exe"  // as written
                                                             : "C:/FE/feutil.exe");
  EXPECT_EQ(fake.processes.calls[0].args,
            (std::vector<std::string>{"post", "report.txt", "STAT.AREA", "-From",
                                      "Statistics Center", "-To", "All", "-Subj", "Daily report"}));
  EXPECT_FALSE(engine.report.IsOpen());
}

// A comment needs two slashes at the very start, so a lone "/" is text. A line that is empty, or
// becomes empty when an unknown call expands to nothing, is not written, while a single blank is.
// An "@" in a mail address with no bracket after its name stays as it is.
TEST_F(TemplateEngineTest, LineRules) {
  EXPECT_EQ(Report("//comment\r\n"
                   "/\r\n"
                   "\r\n"
                   " \r\n"
                   "@Unknown()\r\n"
                   "a @Unknown(x) b\r\n"
                   "mail sysop@example.org now\r\n"),
            "/\r\n \r\na  b\r\nmail sysop@example.org now\r\n");
}

TEST_F(TemplateEngineTest, DirectivesOnOneLineLeaveNoLineOfTheirOwn) {
  fake.files.Put("header.tpl", "H\r\n");
  const std::string report = Report("@Header()@Signature()@Unknown()\r\nnext\r\n");
  // The header line, the two signature lines and their two empty lines, then "next".
  EXPECT_EQ(report.rfind("H\r\n ", 0), 0u);
  EXPECT_NE(report.find(kDesignersEMail), std::string::npos);
  // The tail starts at the line end of the last signature text, so it shows one empty line between
  // the signature and "next".
  const size_t tail = report.size() - std::string("\r\n\r\nnext\r\n").size();
  EXPECT_EQ(report.substr(tail), "\r\n\r\nnext\r\n");
  // Six line ends are one for the header, four for the signature and one for "next". A seventh
  // would mean that the directives' own line had been written too.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 6);
}

// @FileName gives the report a name but does not open it, so "still early" is lost just as "early"
// is. Writing starts after @OpenFile.
TEST_F(TemplateEngineTest, TextBeforeTheReportIsOpenGoesNowhere) {
  RunTemplate("early\r\n@FileName(r.txt)\r\nstill early\r\n@OpenFile()\r\nlate\r\n");
  EXPECT_EQ(fake.files.Get("r.txt"), "late\r\n");
}

// The letter names the side that gets the padding: "l" moves the value to the right end, "r"
// leaves it at the left, "c" splits the 6 spare blanks 3 and 3. A width alone acts as "r", and no
// width means no padding.
TEST_F(TemplateEngineTest, CludgeAlignment) {
  Set("@StationName", "Node");
  EXPECT_EQ(Report("[@StationName(10,c)][@StationName(10,l)][@StationName(10,r)]"
                   "[@StationName(10)][@StationName()]\r\n"),
            "[   Node   ][      Node][Node      ][Node      ][Node]\r\n");
}

// If an inserted value were scanned, its @Break() would end the file and neither line would be
// written. Scanning goes on just behind the value, so the @A() next to it still expands.
TEST_F(TemplateEngineTest, InsertedValuesAreNotScannedAgain) {
  Set("@StationName", "Node @Break() (x)");
  Set("@A", "1");
  EXPECT_EQ(Report("@StationName()@A() tail\r\nnext\r\n"), "Node @Break() (x)1 tail\r\nnext\r\n");
}

// The source line has 27 characters and grows to 121. The scan has to follow the growing line, or
// @End() would be left unexpanded past the old end.
TEST_F(TemplateEngineTest, LineGrowingPastItsLengthKeepsExpanding) {
  Set("@Long", std::string(40, 'L'));
  Set("@End", "E");
  EXPECT_EQ(Report("@Long()@Long()@Long()@End()\r\n"), std::string(120, 'L') + "E\r\n");
}

// The source line is just 65 characters, so the cut on reading does not touch it. What is tested
// is the bound on the expanded line: eight values alone make 320 characters, and 255 remain.
TEST_F(TemplateEngineTest, ExpandedLineIsCutToALine) {
  Set("@Long", std::string(40, 'L'));
  std::string line;
  for (int i = 0; i < 8; ++i) line += "@Long()";
  line += "@Long(20)";  // nine values would be 360 characters
  EXPECT_EQ(Report(line + "\r\n"), std::string(255, 'L') + "\r\n");
}

// The replacement runs after the tokens are expanded, so an inserted value changes as well as the
// template's own text. Other characters of the code page, such as \xA0, stay.
TEST_F(TemplateEngineTest, LookalikesBecomeLatinOnTemplateLines) {
  Set("@Name", "\x8D\xE0");
  EXPECT_EQ(Report("\x8D\xE0\xA0 @Name()\r\n"), "Hp\xA0 Hp\r\n");
}

TEST_F(TemplateEngineTest, BandOutputIsNeitherScannedNorReplaced) {
  // The address itself looks like a cludge call, so a second scan of the band's output would
  // remove its "@x()".
  day.EmptyCalls.push_back(EmptyCall{"2:5020/1@x()", 3});
  EXPECT_EQ(Report("\x8D before\r\n"
                   "@EmptyCallsBand()\r\n"
                   " \x8D\xE0 @Address() @EmptyCalls(2,l)\r\n"
                   "@/EmptyCallsBand\r\n"
                   "\xE0 after\r\n"),
            "H before\r\n \x8D\xE0 2:5020/1@x()  3\r\np after\r\n");
}

// The integer sum 5+7 gives 12. Defining @Date again does not replace the value it already has,
// and the blank before "Hello" is kept as part of the text.
TEST_F(TemplateEngineTest, DefinedCludgeExpandsLater) {
  Set("@IncomingSessions", "5");
  Set("@OutgoingSessions", "7");
  Set("@Date", "23/12/2026");
  EXPECT_EQ(Report("@Define(@Total,@IncomingSessions+@OutgoingSessions,#AsInteger)"
                   "@Define(@Date,x,#AsString)@Define(@Note, Hello world,#AsString)\r\n"
                   "@Total() @Date() [@Note()]\r\n"),
            "12 23/12/2026 [ Hello world]\r\n");
}

// The loop leaves before it writes the line, so even the text in front of @Break() is lost. The
// lines already written stay.
TEST_F(TemplateEngineTest, BreakEndsTheFileWithoutItsLine) {
  EXPECT_EQ(Report("one\r\ntext @Break() more\r\nnever\r\n"), "one\r\n");
}

TEST_F(TemplateEngineTest, WriteShowsItsTextAndEndsTheFile) {
  EXPECT_EQ(Report("one\r\nx@Write(Done )y\r\nnever\r\n"), "one\r\n");
  EXPECT_EQ(fake.terminal.text, "Done ");
}

// The included lines are written while the including line is still being expanded, so they come
// first. @B is defined in time for the rest of that line, and @Break() ends the included file
// alone.
TEST_F(TemplateEngineTest, IncludedFileRunsBeforeTheRestOfTheLine) {
  Set("@A", "a");
  fake.files.Put("inc.tpl",
                 "inc @A()\r\n@Define(@B,b,#AsString)\r\nbefore break @Break()\r\nnever\r\n");
  EXPECT_EQ(Report("x @Include(inc.tpl)y @B()\r\nafter\r\n"), "inc a\r\nx y b\r\nafter\r\n");
}

// A band language holds from its line on, in its file and the files that
// file includes; the including file goes on with its own, so the Russian
// report written after an English one keeps the Russian texts.
TEST_F(TemplateEngineTest, TheBandLanguageHoldsForItsFileAndWhatItIncludes) {
  // With 250 of 1000 bytes free the disk is 75% full, which fills 15 of the bar's 20 cells. The
  // Russian text names the drive by its letter, the English one by its path.
  fake.drives.drives = {{'C', 250, 1000, "/srv/fido"}};
  std::string bar;
  for (int i = 0; i < 20; ++i) bar += i < 15 ? "▓" : "░";
  const std::string russian = Utf8ToCp866(" Диск C: " + bar + "  75.00%  250 байт свободно.\r\n");
  const std::string english =
      Utf8ToCp866(" Disk /srv/fido " + bar + "  75.00%  250 bytes free.\r\n");
  fake.files.Put("disk.tpl", "@DiskSpaceInformationBand()\r\n");
  fake.files.Put("en.tpl",
                 "@FileName(en.txt)@OpenFile()\r\n"
                 "@DiskSpaceInformationBand()\r\n"  // before the choice: the texts it found
                 "@BandLanguage(English)@DiskSpaceInformationBand()\r\n"
                 "@Include(disk.tpl)\r\n"
                 "@BandLanguage(Klingon)\r\n"  // no language: the choice stands
                 "@DiskSpaceInformationBand()\r\n"
                 "@CloseFile()\r\n");
  RunTemplate(
      "@Include(en.tpl)\r\n"
      "@FileName(ru.txt)@OpenFile()\r\n"
      "@Include(disk.tpl)\r\n"
      "@BandLanguage(english)\r\n"
      "@BandLanguage(Russian)@DiskSpaceInformationBand()\r\n"
      "@CloseFile()\r\n");
  // The first band comes before any choice and is Russian. The next three are English: on the line
  // of the choice, in the included file, which inherits it, and after the unknown language, which
  // changes nothing.
  EXPECT_EQ(fake.files.Get("en.txt"), russian + english + english + english);
  EXPECT_EQ(fake.files.Get("ru.txt"), russian + russian);
}

TEST_F(TemplateEngineTest, MissingIncludedFileYieldsNoLines) {
  EXPECT_EQ(Report("x@Include(missing.tpl)y\r\n"), "xy\r\n");
  EXPECT_EQ(fake.terminal.text, "");
}

TEST(TemplateEngineFaults, ATemplateThatIsThereButCannotBeReadStopsTheRun) {
  // Only a file that is not there may yield no lines: read as empty, an
  // included template or the header would be missing from a report that
  // looks whole, and it would be posted.
  const struct {
    const char* file;
    const char* operation;
    // The main template takes the first open and the first read, so the second of either falls on
    // the included file or the header.
    int nth;
  } faults[] = {
      {"part.tpl", "open", 2},   {"part.tpl", "read", 2}, {"header.tpl", "open", 2},
      {"header.tpl", "read", 2}, {"main.tpl", "read", 1},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(std::string(f.file) + " " + f.operation);
    FakePlatform fake;
    Config config;
    DayLog day;
    DayFigures figures;
    const Date today{2026, 12, 23, 3};
    SilentJournal journal;
    NotifyFile notify(fake.files, fake.console, journal);
    fake.files.SetMappable(false);
    fake.files.Put("r.txt", "yesterday\r\n");
    fake.files.Put("part.tpl", "included\r\n");
    fake.files.Put("header.tpl", "header\r\n");
    const std::string line =
        std::string(f.file) == "header.tpl" ? "@Header()\r\n" : "@Include(part.tpl)\r\n";
    fake.files.Put("main.tpl", "@FileName(r.txt)@OpenFile()\r\n" + line + "@CloseFile()\r\n");
    config.settings.Template_FileName = "main.tpl";
    fake.files.FailOn(f.operation, f.nth, EIO);
    EXPECT_THROW(
        TemplateEngine(ReportInputs{config, day, figures, today}, fake.platform, journal, notify),
        IoFailure);
    // The fault must have been used up; otherwise the exception came from somewhere else and the
    // case proves nothing.
    EXPECT_FALSE(fake.files.FaultPending(f.operation));
    // The failed run abandons its report, so yesterday's stays under the name, untouched.
    EXPECT_EQ(fake.files.Get("r.txt"), "yesterday\r\n");
  }
}

// The main template is level 1 and loop.tpl fills levels 2 to 16, so 15 lines are written before
// the next include is refused. The exception also skips the fixture's own closing of the report,
// which is why the test closes it by hand.
TEST_F(TemplateEngineTest, SelfIncludeStopsAtTheNestingBound) {
  fake.files.Put("loop.tpl", "line\r\n@Include(loop.tpl)\r\n");
  EXPECT_TRUE(testing::StopShown(fake.console, [&] { Report("@Include(loop.tpl)\r\n"); }));
  EXPECT_NE(fake.terminal.text.find("loop.tpl"), std::string::npos);
  EXPECT_NE(fake.terminal.text.find("Error: "), std::string::npos);
  // Every level below the bound wrote its line; the report is whole once closed.
  engine.report.CloseAtEnd();
  std::string expected;
  for (int i = 1; i < kMaxTemplateNesting; ++i) expected += "line\r\n";
  EXPECT_EQ(fake.files.Get("r.txt"), expected);
  // Each level gives its count back as the exception passes through it. A count left above 0 would
  // make the next main template look like an included one.
  EXPECT_EQ(engine.include_depth, 0);
}

TEST_F(TemplateEngineTest, IncludesUpToTheBoundWork) {
  // The main template and 15 nested includes are 16 files open at once.
  const auto file = [](int n) {
    std::string name = "t";
    name += std::to_string(n);
    return name + ".tpl";
  };
  for (int i = 1; i < kMaxTemplateNesting; ++i) {
    // t1 to t15 each include the next, and t15 holds the text. With the main template that makes
    // 16, the last depth that is let through.
    const bool deepest = i + 1 == kMaxTemplateNesting;
    fake.files.Put(file(i), deepest ? "deepest\r\n" : "@Include(" + file(i + 1) + ")\r\n");
  }
  EXPECT_EQ(Report("@Include(t1.tpl)\r\n"), "deepest\r\n");
}

TEST_F(TemplateEngineTest, MissingMainTemplateStopsNamingIt) {
  // This calls the engine's own function, since the fixture's RunTemplate would first create the
  // file.
  EXPECT_TRUE(testing::StopShown(fake.console, [&] { qv::RunTemplate(engine, "nosuch.tpl"); }));
  EXPECT_NE(fake.terminal.text.find("Error: "), std::string::npos);
  EXPECT_NE(fake.terminal.text.find("\"nosuch.tpl\""), std::string::npos);
}

TEST_F(TemplateEngineTest, TheMainTemplateStartsWithTheStandardCludgesAlone) {
  // This goes into the fixture's engine. TemplateEngine makes a new one, so @Stale expands to
  // nothing there, while @Inner outlives the included file that defined it and @Day comes from the
  // standard cludges.
  Set("@Stale", "old");  // a table of another engine
  settings.Template_FileName = "main.tpl";
  fake.files.Put("inc.tpl", "@Define(@Inner,1,#AsInteger)\r\n");
  fake.files.Put("main.tpl",
                 "@Include(inc.tpl)@FileName(r.txt)@OpenFile()\r\n"
                 "[@Stale()][@Inner()][@Day()]\r\n");
  TemplateEngine(inputs, fake.platform, journal, notify);
  // The report left open is closed at the end.
  EXPECT_EQ(fake.files.Get("r.txt"), "[][1][23]\r\n");
}

TEST_F(TemplateEngineTest, DelayPausesForTheLow16Bits) {
  // 65537 is 65536 + 1, so its low 16 bits are 1, and -1 has all 16 bits set, which is 65535. Text
  // that is no number counts as 0.
  Report("@Delay(500)@Delay(65537)@Delay(-1)@Delay(x)\r\n");
  EXPECT_EQ(fake.processes.slept, (std::vector<uint32_t>{500, 1, 65535, 0}));
}

// With their settings off, @EraseFile and @PostStatistics do nothing and are looked up as cludges.
// @Delay has its cludge's value put in as well. The report still being there shows that nothing
// was erased.
TEST_F(TemplateEngineTest, UnclearedDirectiveNamesAreAlsoCludges) {
  settings.Erase_Statistics = false;
  settings.Post_Statistics = false;
  Set("@Delay", "d");
  Set("@EraseFile", "e");
  Set("@PostStatistics", "p");
  EXPECT_EQ(Report("@Delay(0)@EraseFile()@PostStatistics()\r\n"), "dep\r\n");
  EXPECT_TRUE(fake.processes.calls.empty());
}

TEST_F(TemplateEngineTest, ReportLeftOpenIsWrittenWhole) {
  fake.files.Put("t.tpl", "@FileName(r.txt)@OpenFile()\r\nlast line\r\n");
  qv::RunTemplate(engine, "t.tpl");
  engine.report.CloseAtEnd();
  EXPECT_EQ(fake.files.Get("r.txt"), "last line\r\n");
  EXPECT_FALSE(engine.report.IsOpen());
}

// The notes come in the order of the work, so the included file's pair lies inside the main
// template's. The report is closed by @CloseFile, and the fixture's later closing adds no second
// note.
TEST_F(TemplateEngineTest, DebugLinesOfARun) {
  settings.Debug = true;
  Set("@In", "7");
  fake.files.Put("inc.tpl", "\r\n");
  Report("@If(@In>0)@Include(inc.tpl)@CloseFile()\r\n");
  EXPECT_EQ(DebugLines(), (std::vector<std::string>{
                              "SetValue: Cludge \"@In\" [1] defined with value=\"7\"",
                              kNoteTemplateOpen,
                              kNoteReportOpen,
                              "Compare: \"7\" and \"0\" are compared.",
                              kNoteTemplateOpen,
                              kNoteTemplateClose,
                              kNoteReportClose,
                              kNoteTemplateClose,
                          }));
}

TEST_F(TemplateEngineTest, ReturnsTheReportsMadeAndWhatWentWrong) {
  using Kind = ReportTrouble::Kind;
  const std::string poster = fake.processes.HostPath("C:\\FE\\post.exe");
  const auto result = [](bool started, int status, bool timed_out) {
    ProgramResult r;
    r.started = started;
    // A program that did not start carries error 2, whose text the expected trouble quotes.
    r.start_error = started ? 0 : 2;
    r.exit_status = status;
    r.timed_out = timed_out;
    return r;
  };
  const struct {
    const char* cause;
    ProgramResult poster, tool;
    bool report_writable;
    std::vector<ReportTrouble> troubles;
    bool folder_syncs = true;  // the sync of the report's folder after its rename
  } cases[] = {
      {"all well", result(true, 0, false), result(true, 0, false), true, {}},
      {"posting program missing",
       result(false, 0, false),
       result(true, 0, false),
       true,
       {{Kind::kNotPosted, "a.txt",
         "posting program \"" + poster + "\" could not be started (" + ErrorText(2) + ")"}}},
      {"posting fails",
       result(true, 10, false),
       result(true, 0, false),
       true,
       {{Kind::kNotPosted, "a.txt", "posting program \"" + poster + "\" ended with status 10"}}},
      {"posting over time",
       result(true, 137, true),
       result(true, 0, false),
       true,
       {{Kind::kNotPosted, "a.txt",
         "posting program \"" + poster + "\" ran past its time bound and was stopped"}}},
      {"program fails",
       result(true, 0, false),
       result(true, 1, false),
       true,
       {{Kind::kProgramFailed, "tool", "ended with status 1"}}},
      {"program over time",
       result(true, 0, false),
       result(true, 137, true),
       true,
       {{Kind::kProgramFailed, "tool", "ran past its time bound and was stopped"}}},
      {"report not writable",
       result(true, 0, false),
       result(true, 0, false),
       false,
       {{Kind::kNotWritten, "a.txt", "cannot create it: " + ErrorText(EACCES)},
        {Kind::kPostSkipped, "a.txt", ""}}},
      // In place, but a crash could bring the old report back: not posted.
      {"report's folder not synced",
       result(true, 0, false),
       result(true, 0, false),
       true,
       {{Kind::kNotSynced, "a.txt", "its folder could not be synced: " + ErrorText(EIO)}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    FakePlatform station;
    SilentJournal quiet;
    NotifyFile store(station.files, station.console, quiet);
    settings.Template_FileName = "t.tpl";
    settings.PostProgram_Template = "C:\\FE\\post.exe @ReportFileName";
    settings.Post_Statistics = true;
    station.files.Put("t.tpl",
                      "@FileName(a.txt)@OpenFile()\r\na\r\n@CloseFile()@PostStatistics(s)\r\n"
                      "@ExecuteProgram(tool,x)\r\n@FileName(b.txt)@OpenFile()\r\nb\r\n");
    // The report is written under this temporary name and renamed when closed, so blocking the
    // temporary file makes its creation fail.
    if (!c.report_writable) station.files.MakeReadOnly("a.txt.$$$");
    // The first folder sync belongs to a.txt, which is closed first; b.txt's goes through, so
    // b.txt is still listed.
    if (!c.folder_syncs) station.files.FailOn("syncdir", 1, EIO);
    station.processes.behaviour = [&](const FakeProcesses::Call& call, Console&) {
      return call.program == "tool" ? c.tool : c.poster;
    };
    const ReportOutcome outcome = TemplateEngine(inputs, station.platform, quiet, store);
    EXPECT_EQ(outcome.troubles, c.troubles);
    // The report left open at the end is made whole too; a report that was
    // not written is neither listed nor posted, and the program after it,
    // which might copy it, is not started.
    const bool whole = c.report_writable && c.folder_syncs;
    // A failed posting does not take a.txt off the list: the report itself was made, and the
    // trouble tells the rest.
    const std::vector<std::string> made =
        whole ? std::vector<std::string>{"a.txt", "b.txt"} : std::vector<std::string>{"b.txt"};
    EXPECT_EQ(outcome.reports, made);
    EXPECT_EQ(station.processes.calls.size(), whole ? 2u : 0u);
  }
}

// A line is read to its 255th character; what lies past it is lost, and the
// operator is told. A posting lost so is a report that does not reach its
// area.
TEST_F(TemplateEngineTest, ALineCutAt255CharactersIsNamedAndALostPostingIsATrouble) {
  const std::string pad(250, 'x');
  const struct {
    const char* name;
    std::string line;
    bool posted;
    bool trouble;
  } cases[] = {
      {"a long line of text", std::string(300, 'x'), false, false},
      {"a posting past the cut", pad + "@CloseFile()@PostStatistics(s)", false, true},
      {"a posting the cut splits", std::string(245, 'x') + "@PostStatistics(s)", false, true},
      {"a posting before the cut", "@CloseFile()@PostStatistics(s)" + std::string(300, 'x'), true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform station;
    SilentJournal quiet;
    NotifyFile store(station.files, station.console, quiet);
    settings.Template_FileName = "t.tpl";
    settings.PostProgram_Template = "post @ReportFileName";
    // A directive whose setting is off is not counted, so posting has to be on for a lost one to
    // become a trouble.
    settings.Post_Statistics = true;
    station.files.Put("t.tpl", "@FileName(a.txt)@OpenFile()\r\n" + c.line + "\r\n");
    const ReportOutcome outcome = TemplateEngine(inputs, station.platform, quiet, store);
    EXPECT_EQ(station.processes.calls.size(), c.posted ? 1u : 0u);
    // The hint is due in all four cases, whether or not a posting was lost. It quotes the first 40
    // characters and gives the full length, 300 for the first case.
    EXPECT_NE(station.terminal.diagnostics.find(
                  "Template \"t.tpl\": the line that begins \"" + c.line.substr(0, 40) + "\" is " +
                  std::to_string(c.line.size()) + " characters long; only its first 255 are read"),
              std::string::npos)
        << station.terminal.diagnostics;
    ASSERT_EQ(outcome.troubles.size(), c.trouble ? 1u : 0u);
    if (c.trouble) {
      EXPECT_EQ(outcome.troubles[0].kind, ReportTrouble::Kind::kLineCut);
      EXPECT_TRUE(outcome.ReportsFailed());
    }
  }
}

TEST_F(TemplateEngineTest, ReportThatCannotBeCreatedIsNamed) {
  fake.files.MakeReadOnly("r.txt");
  // The failure is shown and not thrown: the template runs on, and its text goes nowhere.
  EXPECT_EQ(Report("text\r\n"), "");
  EXPECT_NE(fake.terminal.text.find("Cannot create report file \"r.txt\""), std::string::npos);
}

TEST_F(TemplateEngineTest, FailedReportWriteIsNamedAndTheRunGoesOn) {
  fake.files.FailOn("write", 1, 28);
  // @Write shows that the template is carried through to its last line although the report's write
  // failed.
  EXPECT_NO_THROW(Report("text\r\n@Write(end)\r\n"));
  EXPECT_NE(fake.terminal.text.find("Cannot write report file \"r.txt\""), std::string::npos);
  EXPECT_NE(fake.terminal.text.find("end"), std::string::npos);
}

}  // namespace
}  // namespace qv
