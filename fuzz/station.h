// The example station for the fuzz targets: its files read once from the
// repository, and the run records of its working day, made once by the
// steps before the template (settings, language set, log passes, figures).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/fake_platform.h"
#include "stat/archive/statistics.h"
#include "stat/log/log_passes.h"
#include "stat/run/initialize.h"
#include "stat/run/run.h"

namespace qv::fuzz {

struct Station {
  std::map<std::string, std::string> files;  // path relative to the station -> bytes
  Settings settings;
  LanguageSet language;
  Date today;
  SessionTable sessions;
  DayTotals totals;

  // A fresh fake with the station's files, and a run that has come as far
  // as the template engine.
  void LayOut(FakePlatform& fake) const {
    for (const auto& [path, bytes] : files) fake.files.Put(path, bytes);
    fake.files.MakeDirectory("outbound/packets");
    fake.clock.Set(today);
  }
  void Fill(Run& run) const {
    run.settings = settings;
    run.language = language;
    run.today = today;
    run.sessions = sessions;
    run.totals = totals;
  }
};

inline const Station& ExampleStation() {
  static const Station station = [] {
    Station s;
    const std::filesystem::path root =
        std::filesystem::path(QUORVIK_SOURCE_DIR) / "examples" / "station";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
      std::ifstream in(entry.path(), std::ios::binary);
      s.files[std::filesystem::relative(entry.path(), root).generic_string()] =
          std::string((std::istreambuf_iterator<char>(in)), {});
    }
    if (s.files.count("Quorvik.ini") == 0) std::abort();
    FakePlatform fake;
    s.today = Date{2026, 12, 22, 2};
    s.LayOut(fake);
    Run run(fake.platform);
    Initialize(run);
    {
      TextReader log(*fake.files.OpenRead(run.settings.Log_Path));
      SeekToday(run, log, run.today.Day, run.today.Month);
      Analyze(run, log);
    }
    TextReader log(*fake.files.OpenRead(run.settings.Log_Path));
    SeekToday(run, log, run.today.Day, run.today.Month);
    Tuning(run, log);
    PrepareData(run);
    s.settings = run.settings;
    s.language = run.language;
    s.sessions = run.sessions;
    s.totals = run.totals;
    return s;
  }();
  return station;
}

}  // namespace qv::fuzz
