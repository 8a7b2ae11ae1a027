/*
 * Turns the argument list into one RunOptions value, together with the first thing found wrong
 * with it. ParseRunOptions splits the arguments by the option table, copies flags and values,
 * hands the export family to ReadExportOptions and then checks which options exclude each other.
 * The checks report through one callback that keeps the earliest message, so their order decides
 * which message the user sees. Reading goes on after an error, so the other fields mean little
 * once `error` is filled. RunHelp joins the usage text with the exit status table.
 */
#include "stat/run/run_options.h"

#include <array>
#include <iterator>

#include "common/config.h"
#include "common/exit_status.h"
#include "common/options.h"

namespace qv {

namespace {

// Each row holds the long name, the one-letter form or 0 for none, and the name of the value,
// empty for a plain flag. The code below looks options up by the long name, so `-C DIR` is found
// as --station.
constexpr std::array kOptions = {
    OptionForm{"--help", 0, ""},         OptionForm{"--version", 0, ""},
    OptionForm{"--check", 0, ""},        OptionForm{"--dry-run", 0, ""},
    OptionForm{"--output", 0, "DIR"},    OptionForm{"--date", 0, "YYYY-MM-DD"},
    OptionForm{"--station", 'C', "DIR"}, OptionForm{"--export", 0, "csv|json|openmetrics"},
    OptionForm{"--html", 0, "FILE"},     OptionForm{"--from", 0, "YYYY-MM-DD"},
    OptionForm{"--to", 0, "YYYY-MM-DD"}, OptionForm{"--sessions", 0, ""},
    OptionForm{"--wait", 0, "SECONDS"},  OptionForm{"--quiet", 'q', ""},
    OptionForm{"--repost", 0, ""},       OptionForm{"--stations", 0, ""},
    OptionForm{"--html-dir", 0, "DIR"},
};

// The text repeats facts the code holds elsewhere, such as the option names and the default
// settings file, so a change there needs one here. The empty last line separates it from the exit
// status table that RunHelp appends.
constexpr const char* kHelp[] = {
    "Usage: quorvik [options] [settings-file]",
    "       quorvik --export=csv|json [--from YYYY-MM-DD] [--to YYYY-MM-DD]",
    "               [--sessions | --stations] [settings-file]",
    "       quorvik --export=openmetrics [settings-file]",
    "       quorvik --html=FILE [--from YYYY-MM-DD] [--to YYYY-MM-DD]",
    "               [settings-file]",
    "       quorvik --html-dir=DIR [--from YYYY-MM-DD] [--to YYYY-MM-DD]",
    "               [settings-file]",
    "Reads the mailer log of the working day, keeps the sessions archive,",
    "writes and posts the reports its templates describe, and cuts the",
    "log and archive to size. The settings file defaults to Quorvik.ini.",
    "",
    "Options:",
    "  --check               read the settings, language sets and templates and",
    "                        name every problem; writes nothing, starts nothing",
    "  --dry-run             the whole day's run, but no file changes and no",
    "                        program starts (each is listed); the reports go to",
    "                        standard output",
    "  --output DIR          with --dry-run: the reports go into the folder DIR",
    "  --date YYYY-MM-DD     the date of the run; wins over QUORVIK_DATE; also",
    "                        today, yesterday or -N (N days before today)",
    "  --repost              post again a report whose posting a run of the day",
    "                        that stopped had started (it may not have reached",
    "                        its area); without it such a run ends with 75",
    "  -C DIR, --station DIR run in the station folder DIR",
    "  -q, --quiet           nothing on standard output unless the run fails or",
    "                        has troubles (then all of it, as without -q)",
    "  --wait SECONDS        wait up to SECONDS for another run of the station to",
    "                        end (default 0); then exit 75, changing nothing",
    "  --export=csv|json     the archived days, or with --sessions the archived",
    "                        sessions, to standard output as CSV or JSON; --from",
    "                        and --to name the first and last day",
    "  --stations            with --export: one row per remote station, its",
    "                        sessions, bytes and first and last day",
    "  --export=openmetrics  the latest day's figures and the archive's totals",
    "                        for Prometheus (node_exporter's textfile collector)",
    "  --html=FILE           a web page of the station's figures and charts",
    "                        (--export and --html only read the station's files);",
    "                        --from and --to name the days of its hours of the week",
    "  --html-dir=DIR        that page as DIR/index.html, and a page for each",
    "                        archived day and month; rewrites only what changed",
    "  --help, --version",
    "QUORVIK_DATE=YYYY-MM-DD sets the date of the run.",
    "",
};

// The export's options: read into `request`; the first thing wrong with them
// goes to `fail`.
template <typename Fail>
void ReadExportOptions(const CommandLine& line, ExportRequest& request, Fail fail) {
  // True only when the option was given exactly once. One given twice is reported and then treated
  // as absent, so neither of its values is used: after two --from options the range has no first
  // day.
  const auto once = [&](std::string_view name) {
    int given = 0;
    for (const auto& option : line.options) given += option.first == name ? 1 : 0;
    if (given > 1) fail(std::string(name) + " is given twice (try --help)");
    return given == 1;
  };
  if (once("--export")) {
    const std::string format = *line.Value("--export");
    if (format == "csv") {
      request.format = ExportFormat::kCsv;
    } else if (format == "json") {
      request.format = ExportFormat::kJson;
    } else if (format == "openmetrics") {
      request.format = ExportFormat::kOpenMetrics;
    } else {
      fail("--export takes csv, json or openmetrics (--export=csv), not \"" + format +
           "\" (try --help)");
    }
  }
  if (once("--html")) {
    request.page = *line.Value("--html");
    // The page is set even when its value is empty, so whether the option was given and whether it
    // names a file are two separate questions.
    if (request.page->empty()) fail("--html needs the page's file: --html=FILE (try --help)");
  }
  if (once("--html-dir")) {
    request.pages = *line.Value("--html-dir");
    if (request.pages->empty()) {
      fail("--html-dir needs the pages' folder: --html-dir=DIR (try --help)");
    }
  }
  // Reads one end of the range. An end that is not given stays unset, and so does one whose text
  // is no date, which is reported as well.
  const auto date = [&](std::string_view name, std::optional<Date>& end) {
    if (!once(name)) return;
    const std::string text = *line.Value(name);
    end = ParseIsoDate(text);
    if (!end) {
      fail(std::string(name) + ": \"" + text +
           "\" is not a date of the form YYYY-MM-DD (try --help)");
    }
  };
  date("--from", request.range.From);
  date("--to", request.range.To);
  request.sessions = line.Has("--sessions");
  request.stations = line.Has("--stations");
  if (request.sessions && request.stations) {
    fail("--sessions and --stations are two kinds of rows: give one of them (try --help)");
  }
  if (request.format && request.page) {
    fail("--export and --html are two runs: give one of them (try --help)");
  }
  // With all three kinds given, the clash of --export and --html has been reported just above and
  // stays the message shown.
  if (request.pages) {
    if (request.format || request.page) {
      fail(std::string(request.format ? "--export" : "--html") +
           " and --html-dir are two runs: give one of them (try --help)");
    }
  }
  // Rows belong to an export, so --sessions beside --html or --html-dir is refused here too.
  if (!request.format) {
    for (const char* name : {"--sessions", "--stations"}) {
      if (line.Has(name)) fail(std::string(name) + " goes with --export (try --help)");
    }
  }
  // The page takes a range too: the days of its hours of the week.
  if (!request.Wanted()) {
    // Whether a range makes sense can be asked only now, when all of --export, --html and
    // --html-dir have been read.
    for (const char* name : {"--from", "--to"}) {
      if (line.Has(name)) fail(std::string(name) + " goes with --export or --html (try --help)");
    }
  }
  // The metrics are of the whole archive and its latest day: a counter of
  // a range would fall back whenever the range moves.
  if (request.format == ExportFormat::kOpenMetrics) {
    // --sessions and --stations pass the earlier check here because a format is set, so they have
    // to be refused for this format separately.
    for (const char* name : {"--from", "--to", "--sessions", "--stations"}) {
      if (line.Has(name)) {
        fail(std::string(name) + " goes with --export=csv or --export=json (try --help)");
      }
    }
  }
  const DateRange& r = request.range;
  // A range that does not hold its own first day is empty: from 5 March to 1 March, 5 March lies
  // past the end. Equal dates are one day and pass, and a range with one end open is not tested.
  if (r.From && r.To && !r.Holds(*r.From)) {
    fail("--from is after --to: no day lies between them (try --help)");
  }
}

}  // namespace

// Further operands are ignored here; ParseRunOptions reports them for an export run.
std::string RunOptions::SettingsFile() const {
  return settings.empty() ? std::string(kDefaultSettingsFile) : settings[0];
}

RunOptions ParseRunOptions(const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args, kOptions);
  RunOptions options;
  // An error of the splitting itself is taken over first, so it wins over whatever the checks
  // below find.
  options.error = line.error;
  // Keeps the first message and drops later ones, which lets the checks run on without testing for
  // an earlier failure.
  const auto fail = [&](const std::string& message) {
    if (options.error.empty()) options.error = message;
  };
  options.help = line.Has("--help");
  options.version = line.Has("--version");
  options.station = line.Value("--station").value_or("");
  options.check = line.Has("--check");
  options.dry_run = line.Has("--dry-run");
  options.quiet = line.Has("--quiet");
  options.repost = line.Has("--repost");
  options.output = line.Value("--output").value_or("");
  options.settings = line.operands;
  if (const auto date = line.Value("--date")) {
    options.date = ParseRunDate(*date);
    if (!options.date) {
      fail("Option --date: \"" + *date +
           "\" is not a date of the form YYYY-MM-DD, today, yesterday or -N.");
    }
  }
  if (const auto wait = line.Value("--wait")) {
    const std::optional<int> seconds = ParseWaitSeconds(*wait);
    if (!seconds) {
      fail("Option --wait: \"" + *wait + "\" is not a number of seconds from 0 to 86400.");
    }
    // A value that cannot be read leaves a wait of 0, with the error already noted.
    options.wait = seconds.value_or(0);
  }
  // Runs before the checks of pairs, so a fault within the export options is named ahead of a
  // clash with others.
  ReadExportOptions(line, options.exports, fail);
  // An absent --station and an empty one both leave the field empty; Has tells them apart, and
  // only the empty one is an error.
  if (line.Has("--station") && options.station.empty()) {
    fail("Option --station names no folder.");
  } else if (line.Has("--output") && (!options.dry_run || options.output.empty())) {
    fail("Option --output names the folder of a --dry-run's reports.");
  } else if (options.check && options.dry_run) {
    fail("Options --check and --dry-run do not go together.");
  } else if (options.check && line.Has("--wait")) {
    fail("Options --check and --wait do not go together.");
  } else if (options.check && options.repost) {
    fail("Options --check and --repost do not go together.");
  }
  // An export stands beside the day's run, so options that steer that run are refused with it.
  // --quiet and --station are not in the list and may go with an export.
  if (options.exports.Wanted()) {
    // Picks the name to show in the message. By elimination the last case is --html, as Wanted()
    // holds and neither of the other two is set.
    const char* run = options.exports.format  ? "--export"
                      : options.exports.pages ? "--html-dir"
                                              : "--html";
    for (const char* other : {"--check", "--dry-run", "--date", "--wait", "--repost"}) {
      if (line.Has(other)) {
        fail("Options " + std::string(run) + " and " + other + " do not go together.");
      }
    }
    if (options.settings.size() > 1) {
      fail("One settings file, please: \"" + options.settings[0] + "\" and \"" +
           options.settings[1] + "\" were given (try --help)");
    }
  }
  return options;
}

// The vector holds pointers into the constant tables, so the caller has nothing to free.
std::vector<const char*> RunHelp() {
  std::vector<const char*> help(std::begin(kHelp), std::end(kHelp));
  help.insert(help.end(), std::begin(kQuorvikExitHelp), std::end(kQuorvikExitHelp));
  return help;
}

}  // namespace qv
