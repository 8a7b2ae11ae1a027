// The parts the station's page is made of: its style sheet, the colours of
// its charts' series, and the card, the tile and the row of figures that
// every section uses, so that the sections look alike and are read alike
// by a screen reader.
#pragma once

#include <string_view>

#include "stat/export/html.h"

namespace qv {

// The colours of the charts' series. Each is a class of the style sheet,
// which gives it its colour in the light and in the dark scheme.
enum class SeriesColour { kReceived, kSent, kIncoming, kOutgoing, kLoad, kBusy, kBytes };
// The style sheet's class of a colour: "rx", "tx", ...
Html ColourClass(SeriesColour colour);

// The contents of the page's <style> element.
Html StyleSheet();

// A card: a section named by its heading. The heading's id is `id` and
// "-h"; the heading is markup, as the caller made it.
Html Card(std::string_view id, const Html& heading, const Html& body);
// A card as wide as the page, for a table of many columns.
Html WideCard(std::string_view id, const Html& heading, const Html& body);
// A card of a short note, without a heading.
Html NoteCard(const Html& body);
// A tile of the latest day at a glance: a label, a big value, a note below.
Html Tile(std::string_view label, const Html& value, const Html& note);
// A row of a table of figures: the figure's name and its value.
Html FigureRow(std::string_view label, const Html& value);
// A chart's table of its figures, in a part the reader opens (and that is
// not printed), scrolled within the card; `title` is the chart's.
Html FiguresTable(std::string_view title, const Html& table);

}  // namespace qv
