// The operator's traces: "debug.log" and the screen shots in "scrshot.dat".
#pragma once

#include <string_view>

namespace qv {

struct Run;

// Appends one line to "debug.log" when Debug is on; never fails.
void DebugLog(Run& run, std::string_view message);
// Keeps the text page and cursor; RestoreScreen puts them back, after
// appending a shot of the current page when ScreenShot is on.
void SaveScreen(Run& run);
void RestoreScreen(Run& run);

}  // namespace qv
