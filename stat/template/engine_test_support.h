// A run on the fake platform for the template engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_platform.h"
#include "stat/run/run.h"
#include "stat/template/engine.h"

namespace qv::template_test {

// The posting command line that the settings upgrade writes.
inline constexpr const char* kDefaultPostTemplate =
    "@Path\\feutil.exe post @ReportFileName @Area -From \"@From\" -To @To -Subj \"@Subject\"";

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    // As if the main template had started: the tests fill the cludges.
    run.engine.TemplatesStarted = 1;
    run.today = Date{2026, 12, 23, 3};
    run.settings.Digits_Divider = std::string(1, ' ');
  }

  // Runs `text` as a template file and closes what it left open.
  void RunTemplate(const std::string& text, const std::string& name = "test.tpl") {
    fake.files.Put(name, text);
    TemplateEngine(run, name);
    CloseReportAtEnd(run);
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
  qv::Run run{fake.platform};
};

}  // namespace qv::template_test
