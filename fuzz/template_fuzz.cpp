// The template engine over arbitrary templates, on the example station's
// day: the main template, an included one ("russian.tpl") and "header.tpl",
// separated by lines "----8<----". The standard cludges are loaded as the
// main template starts. The fake fails no operation by itself; it refuses
// the names the host refuses.
#include <cstdlib>

#include "common/debug_log.h"
#include "common/messages.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/station.h"
#include "stat/template/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qv::fuzz::Station& station = qv::fuzz::ExampleStation();
  qv::fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  qv::FakePlatform fake;
  station.LayOut(fake);
  fake.files.Put("quorvik.tpl", input.Until("\n----8<----\n"));
  fake.files.Put("russian.tpl", input.Until("\n----8<----\n"));
  fake.files.Put("header.tpl", input.Rest());
  qv::Config config = station.config;
  config.settings.Template_FileName = "quorvik.tpl";
  config.settings.Debug = (flags & 1) != 0;
  config.settings.Erase_Statistics = (flags & 2) != 0;
  config.settings.Post_Statistics = (flags & 4) != 0;
  if (flags & 8) {
    // A posting program that fails.
    fake.processes.behaviour = [](const qv::FakeProcesses::Call&, qv::Console&) {
      return qv::ProgramResult{true, 0, 3, false};
    };
  }
  qv::DebugLog journal(fake.files, config.settings);
  qv::NotifyFile notify(fake.files, fake.console, journal);
  try {
    // A template that stops the run drops the report it was writing.
    qv::TemplateEngine(qv::ReportInputs{config, station.day, station.figures, station.today},
                       fake.platform, journal, notify);
  } catch (const qv::StopError&) {
  } catch (const qv::IoFailure& failure) {
    // A name the host refuses (a file taken for a folder, a folder taken
    // for a file, a name too long) stops the run as it would on the host.
    // No name at all is a missing file to the host, which never stops it.
    if (failure.path.empty()) std::abort();
  }
  return 0;
}
