#!/usr/bin/env python3
"""Checks a station page written by `quorvik --html=FILE`.

    check_page.py FILE [--days N] [--watched N]

The page must be UTF-8, well formed (every element closed in order), load
nothing from elsewhere and run no script, declare its language, character
set, viewport and both colour schemes, and hold the five charts (busy,
week, traffic, sessions, load) and the two heat maps of the hours of the
week (hour-sessions, hour-traffic), each an SVG image with a title and a
description, with a legend where it has more than one series and a table of
its figures beside it (a heat map's: a row per hour), and a Stations card
beside the day's figures whose bars are pictures only (hidden from screen
readers). With --days the history tables have a row per day
(or per group of days beyond 128), with --watched the watched stations'
table has that many rows. Prints what is wrong and exits 1; imported, use
check().
"""

import argparse
import html.parser
import re
import sys

CHARTS = ("busy", "week", "traffic", "sessions", "load", "hour-sessions", "hour-traffic")
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}
# Elements that fetch or run something.
FORBIDDEN = {"script", "iframe", "object", "embed", "img", "link", "audio", "video", "source",
             "base", "form", "frame"}
MAX_BARS = 128


def history_rows(days):
    width = 1
    while days > MAX_BARS * width:
        width *= 2
    return -(-days // width)


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.errors = []
        self.stack = []
        self.doctype = False
        self.lang = None
        self.charset = False
        self.viewport = False
        self.style = ""
        self.svgs = {}  # id -> {"labelledby", "title", "desc", "section"}
        self.tables = []  # (section, rows of tbody)
        self.sections = []  # ids of the sections' headings, in order
        self.legends = []  # section of each legend
        self.details = 0
        self.bars = []  # aria-hidden of each station's bar
        self._svg = None
        self._in = None  # "title"/"desc" inside an svg
        self._text = ""
        self._rows = None

    def error(self, text):
        self.errors.append(f"line {self.getpos()[0]}: {text}")

    def handle_decl(self, decl):
        self.doctype = self.doctype or decl.lower() == "doctype html"

    def section(self):
        return self.sections[-1] if self.sections else None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag in FORBIDDEN:
            self.error(f"<{tag}> loads or runs something")
        for name, value in attrs:
            v = (value or "").strip().lower()
            if name.startswith("on"):
                self.error(f"a script in the attribute {name}")
            if name in ("src", "href", "xlink:href", "action", "srcset", "poster") and v:
                self.error(f"{name}=\"{value}\" refers to something to load")
            if "url(" in v or "javascript:" in v:
                self.error(f"{name}=\"{value}\" refers to something to load")
        if tag == "html":
            self.lang = a.get("lang")
        if tag == "meta":
            if (a.get("charset") or "").lower() == "utf-8":
                self.charset = True
            if a.get("name") == "viewport" and "width=device-width" in (a.get("content") or ""):
                self.viewport = True
        if tag == "section":
            self.sections.append(a.get("aria-labelledby"))
        if tag == "svg" and "bar" in (a.get("class") or "").split():
            self.bars.append(a.get("aria-hidden"))
        if tag == "svg":
            if self._svg is not None:
                self.error("an svg inside an svg")
            self._svg = a.get("id")
            self.svgs[self._svg] = {"labelledby": (a.get("aria-labelledby") or "").split(),
                                    "role": a.get("role"), "title": None, "desc": None,
                                    "section": self.section(), "paths": 0}
        if self._svg is not None:
            if tag in ("title", "desc"):
                self._in = tag
                self._text = ""
                self.svgs[self._svg][tag + "_id"] = a.get("id")
            if tag == "path" and a.get("d") and "class" in a and a["class"] not in ("baseline",):
                self.svgs[self._svg]["paths"] += 1
        if tag == "ul" and "legend" in (a.get("class") or ""):
            self.legends.append(self.section())
        if tag == "details":
            self.details += 1
        if tag == "tbody":
            self._rows = 0
        if tag == "tr" and self._rows is not None:
            self._rows += 1
        if tag not in VOID:
            self.stack.append((tag, self.getpos()[0]))

    def handle_startendtag(self, tag, attrs):
        if tag in VOID:
            self.handle_starttag(tag, attrs)
            return
        # <path .../> inside svg: an element that is closed at once.
        self.handle_starttag(tag, attrs)
        self.handle_endtag(tag)

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack:
            self.error(f"</{tag}> closes nothing")
            return
        top, line = self.stack.pop()
        if top != tag:
            self.error(f"</{tag}> closes <{top}> of line {line}")
        if tag in ("title", "desc") and self._svg is not None and self._in == tag:
            self.svgs[self._svg][tag] = self._text.strip()
            self._in = None
        if tag == "svg":
            self._svg = None
        if tag == "tbody":
            self.tables.append((self.section(), self._rows))
            self._rows = None

    def handle_data(self, data):
        if self._in:
            self._text += data
        if self.stack and self.stack[-1][0] == "style":
            self.style += data


def check(text, days=None, watched=None):
    """The list of what is wrong with the page's text (bytes or str)."""
    errors = []
    if isinstance(text, bytes):
        try:
            text = text.decode("utf-8")
        except UnicodeDecodeError as e:
            return [f"not UTF-8: {e}"]
    p = Page()
    p.feed(text)
    p.close()
    errors += p.errors
    for tag, line in p.stack:
        errors.append(f"<{tag}> of line {line} is never closed")
    if not p.doctype:
        errors.append("no <!DOCTYPE html>")
    if not p.lang:
        errors.append("<html> has no lang")
    if not p.charset:
        errors.append("no <meta charset=\"utf-8\">")
    if not p.viewport:
        errors.append("no viewport for phones")
    if "prefers-color-scheme:dark" not in p.style.replace(" ", ""):
        errors.append("no dark colour scheme")
    if re.search(r"url\(|@import", p.style):
        errors.append("the style sheet loads something")
    for chart in CHARTS:
        svg = p.svgs.get(chart)
        if svg is None:
            errors.append(f"the chart {chart} is missing")
            continue
        if svg["role"] != "img":
            errors.append(f"the chart {chart} is not role=img")
        for part in ("title", "desc"):
            if not svg[part]:
                errors.append(f"the chart {chart} has no {part}")
            elif svg.get(part + "_id") not in svg["labelledby"]:
                errors.append(f"the chart {chart}'s {part} does not label it")
        if svg["paths"] == 0:
            errors.append(f"the chart {chart} draws no bars")
        tables = [rows for section, rows in p.tables if section == svg["section"]]
        if not tables:
            errors.append(f"the chart {chart} has no table beside it")
        elif chart == "busy" and tables[0] != 48:
            errors.append(f"the busy graph's table has {tables[0]} rows, not 48")
        elif chart.startswith("hour-") and tables[0] != 24:
            errors.append(f"the {chart} map's table has {tables[0]} rows, not 24")
        elif chart == "week" and days is not None and tables[0] != min(days, 7):
            errors.append(f"the week's table has {tables[0]} rows, not {min(days, 7)}")
        elif chart in ("traffic", "sessions", "load") and days is not None \
                and tables[0] != history_rows(days):
            errors.append(f"the {chart} table has {tables[0]} rows, not {history_rows(days)}")
        if chart in ("week", "traffic", "sessions") and svg["section"] not in p.legends:
            errors.append(f"the chart {chart} has no legend")
    if p.details < len(CHARTS):
        errors.append(f"{p.details} <details> for {len(CHARTS)} charts")
    if "figures-h" not in p.sections:
        errors.append("no table of the day's figures")
    elif "stations-h" not in p.sections:
        errors.append("no Stations card")
    if any(hidden != "true" for hidden in p.bars):
        errors.append("a station's bar is not hidden from screen readers")
    if watched is not None:
        rows = [r for section, r in p.tables if section == "watched-h"]
        got = rows[0] if rows else 0
        if got != watched:
            errors.append(f"the watched stations' table has {got} rows, not {watched}")
    return errors


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("page")
    ap.add_argument("--days", type=int)
    ap.add_argument("--watched", type=int)
    args = ap.parse_args()
    with open(args.page, "rb") as f:
        errors = check(f.read(), args.days, args.watched)
    for e in errors:
        print(f"{args.page}: {e}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
