/*
 * Prints the band's section once for each address with empty calls, in the order the day log holds
 * them.
 */
#include "common/text.h"
#include "platform/text_reader.h"
#include "stat/bands/band_section.h"
#include "stat/bands/bands.h"

namespace qv {

void EmptyCallsBand(TextReader& template_file, const DayLog& day, ReportSink& report) {
  // Read before the loop, so the section leaves the template even when there are no entries.
  const BandSection section = CollectBandSection(template_file, kEmptyCallsEnd);
  for (const EmptyCall& entry : day.EmptyCalls) {
    WriteBandLines(report, section, [&](const CludgeCall& call) -> std::optional<std::string> {
      if (call.Name == "@Address") return FormatColumn(entry.Address, call);
      if (call.Name == "@EmptyCalls") return FormatColumn(IntToText(entry.Count), call);
      return std::nullopt;
    });
  }
}

}  // namespace qv
