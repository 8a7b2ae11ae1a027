// @Header, @TearLine and @Signature.
#pragma once

#include <string_view>

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "stat/bands/report_sink.h"

namespace qv {

// Its notes in the debug log.
inline constexpr const char* kNoteHeaderOpen = "Header: Opening tpl for read ...";
inline constexpr const char* kNoteHeaderClose = "Header: Closing tpl ...";

inline constexpr const char* kHeaderFile = "header.tpl";

// The lines of "header.tpl" with the station's macros and the run's date
// filled in; no file, no lines.
void Header(const Settings& settings, const Date& today, FileSystem& files, ReportSink& report,
            DebugJournal& journal);
void WriteTearLine(ReportSink& report, std::string_view text);
void WriteSignature(ReportSink& report);

}  // namespace qv
