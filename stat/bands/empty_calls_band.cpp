#include "common/text.h"
#include "stat/bands/band_section.h"
#include "stat/bands/bands.h"
#include "stat/run/run.h"

namespace qv {

void EmptyCallsBand(Run& run, TextReader& template_file) {
  const BandSection section = CollectBandSection(template_file, "@/EmptyCallsBand");
  for (const EmptyCall& entry : run.sessions.EmptyCalls) {
    WriteBandLines(run, section, [&](const CludgeCall& call) -> std::optional<std::string> {
      if (call.Name == "@Address") return FormatColumn(entry.Address, call);
      if (call.Name == "@EmptyCalls") return FormatColumn(IntToText(entry.Count), call);
      return std::nullopt;
    });
  }
}

}  // namespace qv
