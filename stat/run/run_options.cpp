#include "stat/run/run_options.h"

#include <array>
#include <iterator>

#include "common/exit_status.h"
#include "common/options.h"

namespace qv {

namespace {

constexpr std::array kOptions = {
    OptionSpec{"--help", 0, ""},         OptionSpec{"--version", 0, ""},
    OptionSpec{"--check", 0, ""},        OptionSpec{"--dry-run", 0, ""},
    OptionSpec{"--output", 0, "DIR"},    OptionSpec{"--date", 0, "YYYY-MM-DD"},
    OptionSpec{"--station", 'C', "DIR"},
};

constexpr const char* kHelp[] = {
    "Usage: quorvik [options] [settings-file]",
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
    "  --date YYYY-MM-DD     the date of the run; wins over QUORVIK_DATE",
    "  -C DIR, --station DIR run in the station folder DIR",
    "  --help, --version",
    "QUORVIK_DATE=YYYY-MM-DD sets the date of the run.",
    "",
};

}  // namespace

RunOptions ParseRunOptions(const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args, kOptions);
  RunOptions options;
  options.error = line.error;
  options.help = line.Has("--help");
  options.version = line.Has("--version");
  options.station = line.Value("--station").value_or("");
  options.check = line.Has("--check");
  options.dry_run = line.Has("--dry-run");
  options.output = line.Value("--output").value_or("");
  options.settings = line.operands;
  if (const auto date = line.Value("--date")) {
    options.date = ParseIsoDate(*date);
    if (!options.date && options.error.empty()) {
      options.error = "Option --date: \"" + *date + "\" is not a date of the form YYYY-MM-DD.";
    }
  }
  if (options.error.empty()) {
    if (line.Has("--station") && options.station.empty()) {
      options.error = "Option --station names no folder.";
    } else if (line.Has("--output") && (!options.dry_run || options.output.empty())) {
      options.error = "Option --output names the folder of a --dry-run's reports.";
    } else if (options.check && options.dry_run) {
      options.error = "Options --check and --dry-run do not go together.";
    }
  }
  return options;
}

std::vector<const char*> RunHelp() {
  std::vector<const char*> help(std::begin(kHelp), std::end(kHelp));
  help.insert(help.end(), std::begin(kQuorvikExitHelp), std::end(kQuorvikExitHelp));
  return help;
}

}  // namespace qv
