// The standard cludges: every figure of the day, the archive and the week as
// the named values that the templates show.
#pragma once

#include <string_view>
#include <vector>

#include "common/journal.h"
#include "platform/console.h"
#include "stat/template/cludges.h"
#include "stat/template/engine.h"

namespace qv {

void LoadStandardCludges(CludgeTable& cludges, const ReportInputs& inputs, DebugJournal& journal);
// Their names, in the order they take the cludge table's entries.
std::vector<std::string_view> StandardCludgeNames();

}  // namespace qv
