// The marks of the sessions archive's text, shared by the run that writes it
// and every reader of it. A line that holds a mark anywhere is taken for the
// header it marks, as the archive has always been read.
#pragma once

#include <string_view>

namespace qv {

// Held by the header of each day's block: "= Sessions archive_v3 : 22/12/2026".
inline constexpr std::string_view kArchiveDayMark = "Sessions archive";
inline constexpr std::string_view kArchiveDayHeader = "= Sessions archive_v3 : ";
// The text in front of the date that names a block's day.
inline constexpr std::string_view kArchiveDateLead = "Sessions archive_v3 : ";
// Held by the line in front of a block's figures: "= Analyze archive : 22/12/2026".
inline constexpr std::string_view kArchiveAnalyzeMark = "Analyze archive";
inline constexpr std::string_view kArchiveAnalyzeHeader = "= Analyze archive : ";

}  // namespace qv
