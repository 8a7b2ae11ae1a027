// The operator's traces: "debug.log" and the screen shots in "scrshot.dat".
#pragma once

#include <string_view>

#include "common/config.h"
#include "common/journal.h"
#include "platform/files.h"

namespace qv {

inline constexpr const char* kDebugLogFile = "debug.log";
inline constexpr const char* kScreenShotFile = "scrshot.dat";

// The station's journal: each note is appended to "debug.log" when Debug is
// on, each shot to "scrshot.dat" when ScreenShot is on. Neither ever fails:
// a note or a shot that cannot be written is lost.
class DebugLog : public DebugJournal {
 public:
  DebugLog(FileSystem& files, bool debug, bool screen_shots)
      : files_(files), debug_(debug), screen_shots_(screen_shots) {}
  DebugLog(FileSystem& files, const Settings& settings)
      : DebugLog(files, settings.Debug, settings.ScreenShot) {}

  void Note(std::string_view line) override;
  void Shot(const TextPage& page) override;

 private:
  FileSystem& files_;
  bool debug_;
  bool screen_shots_;
};

}  // namespace qv
