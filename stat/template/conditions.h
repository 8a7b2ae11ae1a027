// @If: the comparison and the skip to its end marker.
#pragma once

#include <string>
#include <string_view>

#include "common/journal.h"
#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/template/cludges.h"

namespace qv {

// `expression` is "<left><operator><right>"; an operand that begins with '@'
// and names a cludge stands for its value. #AsNumeric (the default) compares
// numbers, #AsString texts (= and <> only).
bool Compare(const CludgeTable& cludges, const std::string& expression, const std::string& type,
             DebugJournal& journal);
// The end marker of @If: a false condition skips the lines up to it.
inline constexpr std::string_view kEndIfMarker = "@/If()";

// Reads the template up to and including the next line that holds "@/If()".
void SkipToEndIf(TextReader& template_file);

}  // namespace qv
