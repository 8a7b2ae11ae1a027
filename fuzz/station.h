// The example station for the fuzz targets: its files read once from the
// repository, and the values of its working day, made once by the stages
// before the template (settings, language set, log passes, figures).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "common/journal.h"
#include "platform/fake_platform.h"
#include "stat/archive/statistics.h"
#include "stat/log/day_reader.h"
#include "stat/run/initialize.h"

namespace qv::fuzz {

struct Station {
  std::map<std::string, std::string> files;  // path relative to the station -> bytes
  Config config;
  Date today;
  DayLog day;
  DayFigures figures;

  // A fresh fake with the station's files.
  void LayOut(FakePlatform& fake) const {
    for (const auto& [path, bytes] : files) fake.files.Put(path, bytes);
    fake.files.MakeDirectory("outbound/packets");
    fake.clock.Set(today);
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
    SilentJournal journal;
    s.config = Initialize(fake.platform, {});
    s.day = ReadDay(fake.platform, s.config, s.today, journal);
    s.figures = PrepareData(fake.platform, s.config.settings, s.day, s.today, journal);
    return s;
  }();
  return station;
}

}  // namespace qv::fuzz
