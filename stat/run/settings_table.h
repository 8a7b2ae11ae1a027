// The settings as one table: each key once, with what the run takes when no
// line sets it and how it is read and checked, and one loader that reads the
// settings file and the language sets into the run's Config and its
// findings. The daily run stops at the first problem that stops it;
// `quorvik --check` lists every finding of the same loader.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "common/findings.h"
#include "common/ini.h"
#include "platform/platform.h"

namespace qv {

enum class SettingsUse {
  kRun,    // the day's run: the run's hints on the console, StopError at a stop
  kCheck,  // --check: nothing on the console, every finding collected
};

struct SettingsLoad {
  Config config;
  Findings findings;               // kCheck only
  bool read = false;               // the settings file could be read
  std::vector<std::string> files;  // the settings file and the language sets read (kCheck)
  int template_line = 0;           // where Template_FileName is set, 0 when it is not
  bool template_refused = false;   // Template_FileName names a device or FIFO: not to be read
  int posting_line = 0;            // where PostProgram_Template is set
};

class SettingsLoader;

// A key of the settings file (common/settings_keys.h), found as SettingsKeys()
// (common/ini.h) finds it, the typo-tolerant pass or not; `read` reads and checks
// it into the loader's Settings, in the table's order, which is the order in
// which the run stops at its problems. A key with no `read` is another
// program's (qv_u's FE_Directory): it is no unknown line, but nobody reads it.
struct SettingRow {
  SettingKey key;
  std::string_view default_value;  // what the run reads when no line sets it
  void (*read)(SettingsLoader& loader);
};
std::span<const SettingRow> SettingRows();

// The settings file `file`, the language set and the notify list. kRun
// throws StopError at the first problem that stops the run, with
// the run's hints before it, and keeps the debug log's notes of the run's
// start; kCheck reads on past every problem and names each in `findings`.
SettingsLoad LoadSettings(Platform& platform, const std::string& file, SettingsUse use);

// The posting program of PostProgram_Template, for a station whose
// templates post.
Findings CheckPostingProgram(Platform& platform, const SettingsLoad& loaded);

}  // namespace qv
