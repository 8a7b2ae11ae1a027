// The rotated predecessors of a log: their names, and the day read over
// them and the log as one, the same day one unrotated log gives.
#include "stat/log/rotated_logs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "common/stop_error_test_support.h"
#include "platform/fake_platform.h"
#include "stat/log/dated_log.h"
#include "stat/log/day_log_test_support.h"
#include "stat/log/day_reader.h"
#include "tests/support/gzip_bytes.h"
#include "tests/support/station_files.h"

namespace qv {
namespace {

using testing::GzipBytes;

TEST(RotatedPredecessors, TheNamesLogrotateLeavesNewestFirst) {
  const struct {
    const char* what;
    std::vector<std::string> names;  // of the folder, in the listing's order
    std::vector<std::string> predecessors;
  } cases[] = {
      {"numbered, the first left plain (delaycompress)",
       {"binkd.log", "binkd.log.1", "binkd.log.10.gz", "binkd.log.2.gz", "binkd.log.3.gz"},
       {"binkd.log.1", "binkd.log.2.gz", "binkd.log.3.gz", "binkd.log.10.gz"}},
      {"dated, the latest first",
       {"binkd.log-20261201.gz", "binkd.log-20261215", "binkd.log-20261208.gz"},
       {"binkd.log-20261215", "binkd.log-20261208.gz", "binkd.log-20261201.gz"}},
      {"both styles: the numbered ones first",
       {"binkd.log-20261215.gz", "binkd.log.1"},
       {"binkd.log.1", "binkd.log-20261215.gz"}},
      {"a number caught while being compressed is read plain",
       {"binkd.log.1", "binkd.log.1.gz", "binkd.log.2.gz"},
       {"binkd.log.1", "binkd.log.2.gz"}},
      {"names of other shapes, and of other logs",
       {"binkd.log.0", "binkd.log.", "binkd.log.1.bz2", "binkd.log.1x", "binkd.log-2026121",
        "binkd.log-202612150", "binkd.log-20261215.tar.gz", "binkd.log.old", "binkd.logs.1",
        "binkd.log.gz", "xbinkd.log.1", "other.log.1", "binkd.log.2"},
       {"binkd.log.2"}},
      {"the log's name letter case aside, as the log itself is found; not the suffix",
       {"Binkd.Log.2.gz", "BINKD.LOG.1", "binkd.log-20261215.GZ", "BINKD.LOGS.3"},
       {"BINKD.LOG.1", "Binkd.Log.2.gz"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<DirEntry> entries;
    for (const auto& name : c.names) entries.push_back({name, 10, false});
    EXPECT_EQ(RotatedPredecessors("binkd.log", entries), c.predecessors);
  }
  const std::vector<DirEntry> folder = {{"binkd.log.1", 0, true}, {"binkd.log.2", 5, false}};
  EXPECT_EQ(RotatedPredecessors("binkd.log", folder), std::vector<std::string>{"binkd.log.2"});
}

// ------------------------------------------------ the day over the rotation

std::vector<std::string> ExampleLines() {
  const std::string log =
      testing::ReadHostFile(std::string(QUORVIK_SOURCE_DIR) + "/examples/binkd-station/binkd.log");
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < log.size()) {
    const size_t end = log.find('\n', from);
    lines.push_back(log.substr(from, end - from + 1));
    from = end == std::string::npos ? log.size() : end + 1;
  }
  return lines;
}

std::string Lines(const std::vector<std::string>& lines, size_t from, size_t to) {
  std::string text;
  for (size_t k = from; k < to && k < lines.size(); ++k) text += lines[k];
  return text;
}

Config BinkdStation(const std::string& log_path) {
  Config config;
  config.settings.Log_Format = LogFormat::kBinkd;
  config.settings.Log_Path = log_path;
  config.settings.WorkStartHour = 8;
  config.settings.WorkMinutes = 900;
  return config;
}

const Date kToday{2026, 12, 22, 2};

DayLog ReadStation(FakePlatform& fake, const std::string& log_path = "binkd.log") {
  SilentJournal journal;
  return ReadDay(fake.platform, BinkdStation(log_path), kToday, journal);
}

// How a file's bytes are kept under a rotated name.
std::string Kept(const std::string& name, const std::string& text) {
  return name.ends_with(".gz") ? GzipBytes(text) : text;
}

TEST(RotatedLogs, ADayRotatedAnywhereIsTheDayOfTheUnrotatedLog) {
  // The example log's day (21 Dec 08:00 to 22 Dec) opens at line 27 and
  // runs to the end; the log is cut before the day, at its first line,
  // inside interleaved sessions, at the midnight and near the end.
  const std::vector<std::string> lines = ExampleLines();
  ASSERT_GT(lines.size(), 200u);
  FakePlatform whole;
  whole.files.Put("binkd.log", Lines(lines, 0, lines.size()));
  const DayLog unrotated = ReadStation(whole);
  ASSERT_EQ(unrotated.Count(), 12);

  const char* const styles[][2] = {
      {"binkd.log.1", "binkd.log.2.gz"},
      {"binkd.log.1.gz", "binkd.log.2.gz"},
      {"binkd.log-20261222", "binkd.log-20261221.gz"},
      {"binkd.log-20261222.gz", "binkd.log-20261215"},
  };
  const size_t cuts[] = {10, 26, 27, 80, 85, 150, 165, 200};
  for (const auto& [newer, older] : styles) {
    for (size_t cut : cuts) {
      SCOPED_TRACE(std::string(newer) + " up to line " + std::to_string(cut));
      FakePlatform once;
      once.files.Put(newer, Kept(newer, Lines(lines, 0, cut)));
      once.files.Put("binkd.log", Lines(lines, cut, lines.size()));
      EXPECT_EQ(ReadStation(once), unrotated);

      // Twice: the older one holds the day's start, the newer one the
      // middle of the day.
      if (cut > 27) {
        FakePlatform twice;
        twice.files.Put(older, Kept(older, Lines(lines, 0, 27)));
        twice.files.Put(newer, Kept(newer, Lines(lines, 27, cut)));
        twice.files.Put("binkd.log", Lines(lines, cut, lines.size()));
        EXPECT_EQ(ReadStation(twice), unrotated);
      }
    }
  }
}

TEST(RotatedLogs, OnlyThePredecessorsUpToTheDaysStartAreOpened) {
  const std::vector<std::string> lines = ExampleLines();
  FakePlatform whole;
  whole.files.Put("binkd.log", Lines(lines, 0, lines.size()));
  const DayLog unrotated = ReadStation(whole);
  // An older file that would stop the run were it read: not gzip data.
  const std::string damaged = "not gzip data\n";

  // The log begins before the day: nothing beside it is read.
  FakePlatform begins_before;
  begins_before.files.Put("binkd.log", Lines(lines, 0, lines.size()));
  begins_before.files.Put("binkd.log.1.gz", damaged);
  EXPECT_EQ(ReadStation(begins_before), unrotated);

  // binkd.log.1 begins before the day (20 Dec): binkd.log.2.gz is not read.
  FakePlatform stops;
  stops.files.Put("binkd.log.2.gz", damaged);
  stops.files.Put("binkd.log.1", Lines(lines, 0, 100));
  stops.files.Put("binkd.log", Lines(lines, 100, lines.size()));
  EXPECT_EQ(ReadStation(stops), unrotated);

  // An empty log just after the rotation, and an empty predecessor, tell
  // nothing of the day's start: the next older file is read.
  FakePlatform empty;
  empty.files.Put("binkd.log.2.gz", GzipBytes(Lines(lines, 0, lines.size())));
  empty.files.Put("binkd.log.1", "");
  empty.files.Put("binkd.log", "");
  EXPECT_EQ(ReadStation(empty), unrotated);
}

TEST(RotatedLogs, ALogInAFolderAndABinkdLogBesideAnotherStationsLog) {
  const std::vector<std::string> lines = ExampleLines();
  FakePlatform whole;
  whole.files.Put("logs/binkd.log", Lines(lines, 0, lines.size()));
  SilentJournal journal;
  const Config config = BinkdStation("tmail.log");
  const DayLog unrotated = ReadDatedSideLog(FormatRow(LogFormat::kBinkd), whole.platform,
                                            "logs/binkd.log", config, kToday, journal);
  ASSERT_EQ(unrotated.Count(), 12);

  FakePlatform rotated;
  rotated.files.Put("logs/binkd.log.1.gz", GzipBytes(Lines(lines, 0, 90)));
  rotated.files.Put("logs/binkd.log", Lines(lines, 90, lines.size()));
  // Its namesake in the station's own folder is no predecessor of it.
  rotated.files.Put("binkd.log.1", "+ 21 Dec 09:00:00 [1] incoming session with 10.0.0.1\n");
  EXPECT_EQ(ReadDatedSideLog(FormatRow(LogFormat::kBinkd), rotated.platform, "logs/binkd.log",
                             config, kToday, journal),
            unrotated);
  EXPECT_EQ(ReadStation(rotated, "logs/binkd.log"), unrotated);
}

TEST(RotatedLogs, WhatStopsTheRun) {
  const std::vector<std::string> lines = ExampleLines();
  const std::string day_part = Lines(lines, 100, lines.size());
  std::string cut_short = GzipBytes(Lines(lines, 0, 100));
  cut_short.resize(cut_short.size() / 2);
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string shown;
  } cases[] = {
      {"a predecessor that is no gzip data",
       {{"binkd.log.1.gz", Lines(lines, 0, 100)}, {"binkd.log", day_part}},
       "Cannot read the log file \"binkd.log.1.gz\": the compressed data is damaged (incorrect "
       "header check)."},
      {"a predecessor cut short",
       {{"binkd.log-20261221.gz", cut_short}, {"binkd.log", day_part}},
       "Cannot read the log file \"binkd.log-20261221.gz\": the compressed data is cut short."},
      // As without a rotation: the day begins in none of the files.
      {"no line of the day anywhere",
       {{"binkd.log.2.gz", GzipBytes(Lines(lines, 0, 20))}, {"binkd.log.1", ""}, {"binkd.log", ""}},
       "It is impossible to detect today's station activity."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    for (const auto& [name, content] : c.files) fake.files.Put(name, content);
    EXPECT_TRUE(testing::StopShown(fake.console, [&] { ReadStation(fake); }));
    EXPECT_NE(fake.terminal.text.find(c.shown), std::string::npos) << fake.terminal.text;
    for (const auto& [name, content] : c.files) {
      EXPECT_EQ(*ReadWholeFile(fake.files, name), content) << name << " was changed";
    }
  }
}

}  // namespace
}  // namespace qv
