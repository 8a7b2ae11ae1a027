// The report bands: generated tables and graphs.
#pragma once

#include "platform/text_reader.h"

namespace qv {

struct Run;

// Bands with a section of line templates read from the current template.
void SessionsListDetailBand(Run& run, TextReader& template_file);
void NotifyListBand(Run& run, TextReader& template_file);
void EmptyCallsBand(Run& run, TextReader& template_file);
// Bands that read nothing from the template.
void BusyGraphBand(Run& run);
void DiskSpaceInformationBand(Run& run);
void OutboundDynamicBand(Run& run);
void WeeklyOutcomeBand(Run& run);

}  // namespace qv
