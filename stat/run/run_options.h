// quorvik's command line, read once into a value that Main decides from.
// A new option joins the table in run_options.cpp and a field here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "stat/export/export_options.h"

namespace qv {

struct RunOptions {
  bool help = false;
  bool version = false;
  bool check = false;        // --check: read every file of the station, name every problem
  bool quiet = false;        // -q, --quiet: standard output only when the run fails or has troubles
  bool dry_run = false;      // --dry-run: the day's run changing no file, starting no program
  std::string output;        // --output DIR: where a dry run puts its reports; empty: stdout
  bool repost = false;       // --repost: post again a posting a stopped run had started
  // --date YYYY-MM-DD, today, yesterday or -N; wins over QUORVIK_DATE
  std::optional<RunDate> date;
  int wait = 0;              // --wait SECONDS: how long to wait for another run of the station
  std::string station;       // -C DIR, --station DIR: the folder the run works in
  ExportRequest exports;     // --export, --html and theirs: a run beside the day's
  std::vector<std::string> settings;  // the operands; the first names the settings file
  std::string error;                  // what is wrong with the command line; empty when nothing

  // The settings file the run reads: the first operand, else Quorvik.ini.
  std::string SettingsFile() const;
};

RunOptions ParseRunOptions(const std::vector<std::string>& args);

// The --help text.
std::vector<const char*> RunHelp();

}  // namespace qv
