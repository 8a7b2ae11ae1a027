// The interpreter's state on the fake platform, for the template engine's
// tests: the values the engine reads, and one engine context over them whose
// cludge table a test may fill before a template runs.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/debug_log.h"
#include "platform/fake_platform.h"
#include "stat/bands/notify_file.h"
#include "stat/template/cludges.h"
#include "stat/template/directives.h"
#include "stat/template/engine.h"

namespace qv::template_test {

// The posting command line that the settings upgrade writes.
inline constexpr const char* kDefaultPostTemplate =
    "@Path\\feutil.exe post @ReportFileName @Area -From \"@From\" -To @To -Subj \"@Subject\"";

// A journal that follows the settings as a test changes them.
class SettingsJournal : public DebugJournal {
 public:
  SettingsJournal(FileSystem& files, const Settings& settings)
      : files_(files), settings_(settings) {}
  void Note(std::string_view line) override { DebugLog(files_, settings_).Note(line); }
  void Shot(const TextPage& page) override { DebugLog(files_, settings_).Shot(page); }

 private:
  FileSystem& files_;
  const Settings& settings_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { settings.Digits_Divider = std::string(1, ' '); }

  // Runs `text` as a template file and closes what it left open.
  void RunTemplate(const std::string& text, const std::string& name = "test.tpl") {
    fake.files.Put(name, text);
    qv::RunTemplate(engine, name);
    engine.report.CloseAtEnd();
  }

  // The cludge table's steps on the engine's table.
  void Set(std::string_view name, std::string_view value) {
    SetValue(engine.cludges, name, value, journal);
  }
  std::optional<std::string> Lookup(std::string_view name) const {
    return LookupCludge(engine.cludges, name);
  }
  void Define(const std::string& name, const std::string& expression, const std::string& type) {
    DefineCludge(engine.cludges, name, expression, type, settings.Digits_Divider, journal);
  }

  // The lines of the debug log, without their line ends.
  std::vector<std::string> DebugLines() const {
    std::vector<std::string> lines;
    const std::string text = fake.files.Get("debug.log");
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find("\r\n", at);
      if (end == std::string::npos) break;
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  FakePlatform fake;
  Config config;
  Settings& settings = config.settings;
  DayLog day;
  DayFigures figures;
  Date today{2026, 12, 23, 3};
  ReportInputs inputs{config, day, figures, today};
  SettingsJournal journal{fake.files, settings};
  NotifyFile notify{fake.files, fake.console, journal};
  EngineContext engine{inputs, fake.platform, journal, notify};
};

}  // namespace qv::template_test
