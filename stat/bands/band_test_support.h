// The values the bands are handed, on the fake platform, and the sink they
// draw into, for the band tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/debug_log.h"
#include "common/ftn_address_test_support.h"
#include "platform/console.h"
#include "platform/fake_platform.h"
#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/archive/day_figures.h"
#include "stat/bands/bands.h"
#include "stat/bands/notify_file.h"
#include "stat/bands/report_sink.h"
#include "stat/log/day_log.h"

namespace qv {

// Code page 866 bytes of a readable UTF-8 text.
inline std::string Cp(std::string_view utf8) { return Utf8ToCp866(utf8); }

class BandRun {
 public:
  // What the bands drew so far.
  std::string Report() const { return report.Text(); }

  // The template the band reads its section from: `text` as a file.
  std::unique_ptr<TextReader> Template(const std::string& text) {
    fake.files.Put("band.tpl", text);
    return std::make_unique<TextReader>(*fake.files.OpenRead("band.tpl"));
  }

  // The next template line after the band, or "<end>".
  static std::string NextLine(TextReader& reader) {
    std::string line;
    return reader.ReadLine(line) ? line : "<end>";
  }

  // The notify list band over a section, keeping "notify.log" through one
  // store for the whole BandRun, as a run does.
  void NotifyList(TextReader& section) {
    if (!store_) {
      journal_ = std::make_unique<DebugLog>(fake.files, debug, false);
      store_ = std::make_unique<NotifyFile>(fake.files, fake.console, *journal_);
    }
    NotifyListBand(section, notify_list, day, totals.CallsTime, today, *store_, report, nodelist);
  }

  void Add(const SessionRecord& s) {
    (s.Outgoing ? day.OutgoingSessions : day.IncomingSessions)++;
    day.Sessions.push_back(s);
  }

  FakePlatform fake;
  Settings settings;
  DayLog day;
  DayTotals totals;
  WeeklyTotals week;
  Date today{2026, 12, 23, 3};
  std::vector<FtnAddress> notify_list;
  const Nodelist* nodelist = nullptr;  // the notify list band's book
  StringSink report;
  bool debug = false;  // whether the notify store's notes reach "debug.log"

 private:
  std::unique_ptr<DebugLog> journal_;
  std::unique_ptr<NotifyFile> store_;
};

}  // namespace qv
