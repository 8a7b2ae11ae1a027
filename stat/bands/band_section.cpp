/*
 * Collects a band's line templates and turns them into report lines. CollectBandSection consumes
 * the template up to the end marker, and WriteBandLines then runs each stored line through
 * ExpandBandLine, which asks the band's callback for each token's value. Callbacks that want a
 * padded field pass their value through FormatColumn.
 */
#include "stat/bands/band_section.h"

#include "common/text.h"
#include "platform/text_reader.h"

namespace qv {

BandSection CollectBandSection(TextReader& template_file, std::string_view end_marker) {
  BandSection section;
  std::string line;
  while (template_file.ReadLine(line)) {
    if (line.find(end_marker) != std::string::npos) break;
    // A section longer than the slots is still read to its end marker, so
    // that its surplus lines do not reach the interpreter as template text.
    if (section.Count < kBandLineSlots) section.Lines[section.Count++] = Cut(line, kMaxText);
  }
  return section;
}

std::string ExpandBandLine(std::string_view text, const ColumnValue& value) {
  std::string line = Cut(text, kMaxText);
  ExpandTokens(line, [&](const CludgeCall& call, std::string& replacement) {
    // A nullopt becomes empty text, so an unknown token is removed instead of being printed.
    replacement = value(call).value_or("");
    return true;
  });
  return line;
}

std::string FormatColumn(std::string_view value, const CludgeCall& call) {
  const int32_t width = call.Args[0].empty() ? 0 : TextToInt(call.Args[0]);
  // A missing, zero or negative width means no field, so the value passes unpadded whatever the
  // alignment.
  if (width <= 0) return std::string(value);
  const std::string& align = call.Args[1];
  if (align == "r") return PadText(value, Low16(width), 0);
  if (align == "l") return PadText(value, Low16(width), 1);
  if (align == "c") return CentreText(value, width);
  return std::string(value);
}

void WriteBandLines(ReportSink& report, const BandSection& section, const ColumnValue& value) {
  for (size_t i = 0; i < section.Count; ++i) {
    const std::string line = ExpandBandLine(section.Lines[i], value);
    // A blank template line, or one whose tokens all expanded to nothing, therefore adds no line
    // to the report.
    if (!line.empty()) report.WriteLine(line);
  }
}

}  // namespace qv
