#include "stat/run/export_run.h"

#include <string_view>

#include "common/exit_status.h"
#include "common/messages.h"
#include "common/stop_error.h"

namespace qv {

namespace {

// The console of these runs: whole lines as diagnostics, so that no message
// mixes with the data on the standard output. The empty lines and colours
// that frame a message on the screen are left out.
class ErrorLines : public Terminal {
 public:
  explicit ErrorLines(Console& console) : console_(console) {}
  ~ErrorLines() override { Flush(); }
  void Put(std::string_view cp866, uint8_t /*colour*/) override { line_ += cp866; }
  void LineEnd() override {
    if (!line_.empty()) WriteLine(line_);
    line_.clear();
  }
  void Clear() override {}
  void Redraw(const TextPage& /*page*/) override {}
  void Flush() override {
    LineEnd();
    console_.Device().Flush();
  }
  void WriteData(std::string_view bytes) override { console_.Device().WriteData(bytes); }

  void WriteLine(std::string_view cp866) {
    const DiagnosticLines diagnostic(console_);
    console_.Write(kGrey, cp866);
    console_.LineEnd();
  }

 private:
  Console& console_;
  std::string line_;
};

}  // namespace

int RunExport(Platform& platform, const ExportRequest& request, const std::string& settings) {
  ErrorLines lines(platform.console);
  Console console(lines);
  Platform quiet{platform.files, platform.clock, console, platform.processes, platform.drives,
                 platform.locks};
  int status = kExitDone;
  try {
    WriteExport(quiet, request, settings, [&](std::string_view line) { lines.WriteLine(line); });
  } catch (const StopError& stop) {
    ShowStopError(console, stop);
    status = kExitStopped;
  } catch (const IoFailure& failure) {
    lines.WriteLine(DescribeIoFailure(failure.error, failure.action, failure.path));
    status = ExitStatusOfFileFailure(failure.error);
  }
  lines.Flush();
  return status;
}

}  // namespace qv
