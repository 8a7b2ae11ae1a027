#include "stat/export/page_parts.h"

#include <array>

namespace qv {

namespace {

struct Colour {
  SeriesColour colour;
  Markup css_class;
};

// In the order of their rules in the style sheet.
constexpr std::array<Colour, 7> kColours = {{
    {SeriesColour::kReceived, "rx"},
    {SeriesColour::kSent, "tx"},
    {SeriesColour::kIncoming, "in"},
    {SeriesColour::kOutgoing, "out"},
    {SeriesColour::kLoad, "load"},
    {SeriesColour::kBusy, "busy"},
    {SeriesColour::kBytes, "bytes"},
}};

// The custom properties name the colours of both schemes; a series' rule
// paints its bars (fill) and its legend key (background) with its own.
constexpr char kStyleHead[] = R"css(
:root{color-scheme:light dark;--bg:#f3f5f9;--card:#fff;--fg:#1b2330;--muted:#5a6577;
--line:#dce2eb;--grid:#e7ebf1;--accent:#2563c9;--rx:#2f6fdd;--tx:#ee9a2c;--in:#17998a;
--out:#8656d3;--load:#d64c45;--busy:#2f6fdd;--bytes:#3d8b37}
@media (prefers-color-scheme:dark){:root{--bg:#0e131a;--card:#17202b;--fg:#e3e8f0;
--muted:#9ba7b9;--line:#2a3544;--grid:#253040;--accent:#7aa7ff;--rx:#6c9cff;--tx:#f3b65a;
--in:#3fc6b2;--out:#ad8af0;--load:#ff7f76;--busy:#6c9cff;--bytes:#6fc76a}}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;background:var(--bg);color:var(--fg);
font:16px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans","Liberation Sans",sans-serif}
header,main,footer{max-width:1240px;margin:0 auto;padding:0 16px}
header{padding-top:22px}
h1{font-size:1.65rem;line-height:1.2;margin:0 0 6px}
h2{font-size:1.05rem;line-height:1.3;margin:0 0 10px}
p{margin:0 0 4px}
.who,.when{color:var(--muted)}
.who strong{color:var(--fg);font-weight:600}
.tiles{list-style:none;margin:18px 0;padding:0;display:grid;gap:12px;
grid-template-columns:repeat(auto-fit,minmax(140px,1fr))}
.tile,.card{background:var(--card);border:1px solid var(--line);border-radius:12px}
.tile{padding:10px 14px}
.tile .label,.tile .note{display:block;color:var(--muted);font-size:.85rem}
.tile .value{display:block;font-size:1.5rem;font-weight:650;line-height:1.3;
font-variant-numeric:tabular-nums}
.cards{display:grid;gap:16px;grid-template-columns:repeat(auto-fill,minmax(min(100%,340px),1fr))}
.card{padding:14px 14px 10px;min-width:0}
.wide{grid-column:1/-1}
.chart{display:block;width:100%;height:auto;margin:0 0 6px}
.chart text{font-size:11px;fill:var(--muted);font-variant-numeric:tabular-nums}
.grid path{stroke:var(--grid);stroke-width:1}
.baseline{stroke:var(--muted);stroke-width:1}
)css";

constexpr char kStyleTail[] =
    R"css(.legend{list-style:none;margin:0 0 4px;padding:0;display:flex;flex-wrap:wrap;gap:4px 16px;
font-size:.85rem;color:var(--muted)}
.key{display:inline-block;width:.75em;height:.75em;border-radius:2px;margin-right:6px}
table{width:100%;border-collapse:collapse;font-variant-numeric:tabular-nums;font-size:.92rem}
th,td{padding:5px 6px;border-bottom:1px solid var(--line);text-align:right;vertical-align:top}
th[scope=row],thead th:first-child,.left{text-align:left}
th[scope=row]{font-weight:normal;color:var(--muted)}
.figures th[scope=row]{color:var(--fg)}
details{margin-top:4px}
summary{cursor:pointer;color:var(--accent);font-size:.9rem;padding:4px 0}
.scroll{max-height:22rem;overflow:auto;margin-top:6px}
.small{font-size:.85rem;margin:-6px 0 6px}
.silent{color:var(--load)}
.heard{color:var(--in)}
.across{overflow-x:auto}
.stations th[scope=row]{color:var(--fg);white-space:nowrap}
.stations .sys{display:block;color:var(--muted);font-size:.8rem;white-space:normal}
.stations .rest th[scope=row]{color:var(--muted);font-style:italic}
.stations td{white-space:nowrap}
.stations .traffic{width:30%;min-width:90px}
.bar{display:block;width:100%;height:.8em;margin-top:.35em}
.note-box{padding:14px}
footer{color:var(--muted);font-size:.85rem;padding-top:18px;padding-bottom:24px}
@media (max-width:420px){header,main,footer{padding:0 12px}header{padding-top:16px}
h1{font-size:1.4rem}.tile .value{font-size:1.3rem}}
.none{fill:var(--grid)}
.map th,.map td{padding-left:3px;padding-right:3px}
)css";

// Printed, the page is black on white whatever the reader's scheme: the
// series in black and grey, so that a printer without colour tells them
// apart, and nothing that carries meaning as a background, which browsers
// leave out of a print (the legend's keys are kept). No card, tile or footer
// is cut by a page's end; the tables behind "The figures as a table" stay
// folded away, a card with a table of its own takes the whole width, and a
// table that scrolls sideways on a screen is set small enough to fit paper.
constexpr char kPrintStyle[] = R"css(@media print{
:root{color-scheme:light;--bg:#fff;--card:#fff;--fg:#000;--muted:#333;--line:#999;--grid:#ddd;
--accent:#000;--rx:#000;--tx:#999;--in:#000;--out:#999;--load:#000;--busy:#000;--bytes:#000}
body{background:#fff;color:#000}
header,main,footer{max-width:none;padding-left:0;padding-right:0}
header,.tile,.card,footer{break-inside:avoid}
.tile,.card{border-color:#999}
.cards{gap:10px}
.card:has(>table:not(.figures)),.card:has(>.across){grid-column:1/-1}
.across{overflow:visible}
table{font-size:.8rem}
.stations .traffic{width:20%;min-width:50px}
.none{fill:#fff;stroke:#999;stroke-width:.6}
details{display:none}
.key{-webkit-print-color-adjust:exact;print-color-adjust:exact}}
)css";

}  // namespace

Html ColourClass(SeriesColour colour) {
  for (const Colour& c : kColours) {
    if (c.colour == colour) return c.css_class;
  }
  return Html();
}

Html StyleSheet() {
  Html css = Markup(kStyleHead);
  for (const Colour& c : kColours) {
    const Html name = c.css_class;
    css += "." + name + "{fill:var(--" + name + ");background:var(--" + name + ")}\n";
  }
  return css + kStyleTail + kPrintStyle;
}

Html Card(std::string_view id, const Html& heading, const Html& body) {
  const Html anchor = Html::Escaped(id) + "-h";
  return "<section class=\"card\" aria-labelledby=\"" + anchor + "\">\n<h2 id=\"" + anchor + "\">" +
         heading + "</h2>\n" + body + "</section>\n";
}

Html WideCard(std::string_view id, const Html& heading, const Html& body) {
  const Html anchor = Html::Escaped(id) + "-h";
  return "<section class=\"card wide\" aria-labelledby=\"" + anchor + "\">\n<h2 id=\"" + anchor +
         "\">" + heading + "</h2>\n" + body + "</section>\n";
}

Html NoteCard(const Html& body) {
  return "<section class=\"card note-box\">" + body + "</section>\n";
}

Html Tile(std::string_view label, const Html& value, const Html& note) {
  return "<li class=\"tile\"><span class=\"label\">" + Html::Escaped(label) +
         "</span><span class=\"value\">" + value + "</span><span class=\"note\">" + note +
         "</span></li>\n";
}

Html FigureRow(std::string_view label, const Html& value) {
  return "<tr><th scope=\"row\">" + Html::Escaped(label) + "</th><td>" + value + "</td></tr>\n";
}

Html FiguresTable(std::string_view title, const Html& table) {
  return "<details><summary>The figures as a table</summary>\n<div class=\"scroll\" "
         "tabindex=\"0\" role=\"region\" aria-label=\"" +
         Html::Escaped(title) + ", table\">\n" + table + "</div></details>\n";
}

}  // namespace qv
