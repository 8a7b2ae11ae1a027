// What the bands with a section of line templates share: collecting the
// section from the template and expanding the column cludges of a line.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/bands/report_sink.h"
#include "stat/bands/tokens.h"

namespace qv {

inline constexpr size_t kBandLineSlots = 20;

struct BandSection {
  std::array<std::string, kBandLineSlots> Lines;
  size_t Count = 0;
};

// Reads the template up to and including the first line that contains
// `end_marker`. Lines past the 20 slots are consumed and ignored; a template
// that ends before the marker leaves the lines read so far.
BandSection CollectBandSection(TextReader& template_file, std::string_view end_marker);

// The value of a column cludge of the band, or nullopt when the token names
// none of its columns (the token then vanishes from the line).
using ColumnValue = std::function<std::optional<std::string>(const CludgeCall& call)>;

// The line with every token replaced by its column value or removed; a lone
// '@' stays, inserted values are not scanned again, the line is cut to 255.
std::string ExpandBandLine(std::string_view line, const ColumnValue& value);

// A column value in the field of the token's width and alignment arguments:
// "r" blanks after, "l" blanks before, "c" centred; any other alignment
// leaves the value as it is. A value is never cut.
std::string FormatColumn(std::string_view value, const CludgeCall& call);

// Expands every stored line and writes the non-empty results.
void WriteBandLines(ReportSink& report, const BandSection& section, const ColumnValue& value);

}  // namespace qv
