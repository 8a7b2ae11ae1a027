#!/usr/bin/env python3
"""The station page in a real browser: headless Chromium renders the example
station's page at a phone's width and at a desktop's, in the light scheme
and the dark one, and prints it to PDF; and walks the folder of pages of
--html-dir.

    browser_test.py BIN_DIR [--out DIR] [--docs FILE]

The example station makes its daily run of 2026-12-22 and writes its page.
For each width the page is loaded (the DOM as Chromium built it must pass
check_page.py: every chart is there) and shot to PNG. A shot fails when it
is blank (one colour, or next to nothing but the background) or when a
chart's colours do not show in it; at each width no card's content may be
wider than the card (a copy of the page with a probe script is loaded). The
station's --html-dir folder is loaded page by page: each DOM must pass
check_page.py, every link must lead to a page of the folder, each day page
to its month and the index, and the days' "prev" and "next" links must
agree and run through every day in order; its first and last day pages and
its month page are shot at both widths, light and dark, and must not be
blank, and no card of theirs or of the index may spill. --out keeps the
shots and the prints; --docs writes the desktop shot of the example station
with a generated archive of some months, cropped to the page, for the
documentation.

The page is printed in the light scheme and the dark one, of the example
station and of one with a year of generated archive. A print fails when its
text (pdftotext) lacks the footer whole on one page, a card's heading or a
column of a table that is printed (one cut at the page's edge), when a card is split across pages (a
copy of the page with a mark behind each card's heading and one at its end
is printed: both marks of a card must be on the same page), or when a page
rendered (pdftoppm) shows a colour other than grey or is not white behind
the cards.

Run by .ci/run; needs Debian's chromium and poppler-utils. PNG is read and
written with zlib alone.
"""

import argparse
import html
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import check_page  # noqa: E402

DAY = "2026-12-22"
# The series' colours of the page's style sheet, light and dark.
LIGHT = {"received": (0x2F, 0x6F, 0xDD), "sent": (0xEE, 0x9A, 0x2C), "incoming": (0x17, 0x99, 0x8A),
         "outgoing": (0x86, 0x56, 0xD3), "line load": (0xD6, 0x4C, 0x45),
         "traffic by hour": (0x3D, 0x8B, 0x37)}
DARK = {"received": (0x6C, 0x9C, 0xFF), "sent": (0xF3, 0xB6, 0x5A), "incoming": (0x3F, 0xC6, 0xB2),
        "outgoing": (0xAD, 0x8A, 0xF0), "line load": (0xFF, 0x7F, 0x76),
        "traffic by hour": (0x6F, 0xC7, 0x6A)}
SHOTS = ((390, 3400, "phone"), (1280, 1800, "desktop"))


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("chromium is not installed (Debian package chromium)")


def browse(page, *args):
    with tempfile.TemporaryDirectory(prefix="quorvik-chromium-") as profile:
        argv = [chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                f"--user-data-dir={profile}", "--hide-scrollbars", *args, "file://" + page]
        if os.geteuid() == 0:
            argv.insert(1, "--no-sandbox")
        return subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=180)


# --- PNG ---------------------------------------------------------------------

def read_png(path):
    """(width, height, rows of RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat.append(chunk)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"a PNG this reader does not take (depth {depth}, colour {colour})")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if channels == 4:
            del line[3::4]
        rows.append(bytes(line))
    return width, height, rows


def write_png(path, width, rows):
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def near(pixel, colour, slack=24):
    return all(abs(p - c) <= slack for p, c in zip(pixel, colour))


def look_at(path, colours):
    """What is wrong with a screenshot: blank, or a series' colour missing."""
    width, height, rows = read_png(path)
    background = rows[2][6:9]
    seen, other, found = set(), 0, {name: 0 for name in colours}
    for y in range(0, height, 2):
        row = rows[y]
        for x in range(0, width * 3, 6):
            pixel = row[x:x + 3]
            seen.add(pixel)
            if pixel != background:
                other += 1
                for name, colour in colours.items():
                    if near(pixel, colour):
                        found[name] += 1
    problems = []
    sampled = (height // 2) * (width // 2)
    if len(seen) < 16 or other < sampled // 50:
        problems.append(f"blank: {len(seen)} colours, {other} of {sampled} pixels not background")
    problems += [f"no {name} bars to see" for name, count in found.items() if count < 20]
    return problems, rows, background


def crop(rows, background, margin=28):
    last = len(rows) - 1
    plain = bytes(background) * (len(rows[0]) // 3)
    while last > 0 and rows[last] == plain:
        last -= 1
    return rows[:min(len(rows), last + margin)]


# --- print ---------------------------------------------------------------------

def print_pdf(page, pdf, *extra):
    """Prints `page` to `pdf`, without the browser's own header and footer."""
    done = browse(page, f"--print-to-pdf={pdf}", "--no-pdf-header-footer",
                  "--print-to-pdf-no-header", *extra)
    return done.returncode == 0 and os.path.exists(pdf)


def pdf_text(pdf):
    """The text of each page, as pdftotext reads it back."""
    done = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=True, timeout=120)
    return done.stdout.decode("utf-8").split("\f")[:-1]


def words(text):
    return " ".join(text.replace("\u00a0", " ").replace("\u202f", " ").split())


def read_ppm(path):
    """(width, height, RGB bytes) of a binary PPM."""
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not a PPM of 8-bit RGB")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + 3 * width * height]


def look_at_print(pdf, folder):
    """What is wrong with the printed pages' colours: any that is not grey, or no
    white page behind the cards."""
    prefix = os.path.join(folder, os.path.basename(pdf)[:-4])
    subprocess.run(["pdftoppm", "-r", "40", pdf, prefix], check=True, timeout=120)
    problems = []
    shots = sorted(p for p in os.listdir(folder) if p.startswith(os.path.basename(prefix) + "-")
                   and p.endswith(".ppm"))
    for name in shots:
        width, height, rgb = read_ppm(os.path.join(folder, name))
        coloured = sum(1 for i in range(0, len(rgb), 3)
                       if max(rgb[i:i + 3]) - min(rgb[i:i + 3]) > 24)
        if coloured:
            problems.append(f"{name}: {coloured} pixels of a colour other than grey")
        corner = tuple(rgb[0:3])
        if min(corner) < 250:
            problems.append(f"{name}: the page is {corner} behind the cards, not white")
    if not shots:
        problems.append("no page rendered")
    return problems


def marked(page_html):
    """The page with a mark behind each card's heading and one at its end."""
    cards, out = [], []
    for part in re.split(r"(?=<section )", page_html):
        m = re.match(r'<section class="card[^"]*" aria-labelledby="([^"]+)-h">', part)
        if m:
            name = m.group(1)
            cards.append(name)
            part = part.replace("</h2>\n", f"</h2>\n<p>qvmark-{name}-begin</p>\n", 1)
            part = part.replace("</section>", f"<p>qvmark-{name}-end</p>\n</section>", 1)
        out.append(part)
    return "".join(out), cards


SPILL_PROBE = """<script>
addEventListener("load", () => {
  const spilt = [];
  for (const card of document.querySelectorAll("section.card")) {
    if (card.scrollWidth > card.clientWidth + 1) spilt.push(card.getAttribute("aria-labelledby"));
  }
  if (document.documentElement.scrollWidth > innerWidth + 1) spilt.push("the page");
  document.body.setAttribute("data-spilt", spilt.join(" ") || "none");
});
</script>"""


def check_spill(page, width, name):
    """The cards whose content is wider than the card at this width (the page
    itself has no script: a copy with a probe is loaded)."""
    with open(page, encoding="utf-8") as f:
        source = f.read()
    probe = page[:-len(".html")] + "-spill.html"
    with open(probe, "w", encoding="utf-8") as f:
        f.write(source.replace("</body>", SPILL_PROBE + "</body>", 1))
    dom = browse(probe, f"--window-size={width},3400", "--dump-dom")
    found = re.search(r'data-spilt="([^"]*)"', dom.stdout.decode("utf-8", "replace"))
    if not found:
        return [f"{name}: the spill probe did not run (status {dom.returncode})"]
    if found.group(1) != "none":
        return [f"{name}: wider than its card: {found.group(1)}"]
    return []


def check_print(page, folder, name):
    """The faults of the page printed, in the light and the dark scheme."""
    with open(page, encoding="utf-8") as f:
        source = f.read()
    footer = words(html.unescape(re.sub(r"<[^>]+>", "", source.split("<footer>", 1)[1]
                                        .split("</footer>", 1)[0])))
    headings = [words(html.unescape(re.sub(r"<[^>]+>", "", h)))
                for h in re.findall(r"<h2 id=\"[^\"]*\">(.*?)</h2>", source)]
    # The columns of every table that is printed (the charts' tables are not).
    printed = re.sub(r"<details>.*?</details>", "", source, flags=re.S)
    columns = [words(html.unescape(re.sub(r"<[^>]+>", "", c)))
               for c in re.findall(r'<th scope="col"[^>]*>(.*?)</th>', printed)]
    copy, cards = marked(source)
    failures = [] if len(cards) == len(headings) > 0 else [f"{name}: {len(cards)} cards marked"]
    copy_path = os.path.join(folder, f"{name}-marked.html")
    with open(copy_path, "w", encoding="utf-8") as f:
        f.write(copy)
    for scheme, extra in (("light", []), ("dark", ["--force-dark-mode"])):
        what = f"{name} printed, {scheme}"
        pdf = os.path.join(folder, f"{name}-{scheme}.pdf")
        if not print_pdf(page, pdf, *extra):
            failures.append(f"{what}: no PDF")
            continue
        pages = [words(t) for t in pdf_text(pdf)]
        printed = len(pages)
        whole = " ".join(pages)
        if not any(footer in p for p in pages):
            failures.append(f"{what}: the footer \"{footer}\" is not whole on one page")
        failures += [f"{what}: the heading \"{h}\" is missing" for h in headings if h not in whole]
        failures += [f"{what}: the column \"{c}\" is missing" for c in columns if c not in whole]
        failures += [f"{what}: {p}" for p in look_at_print(pdf, folder)]

        marked_pdf = os.path.join(folder, f"{name}-{scheme}-marked.pdf")
        if not print_pdf(copy_path, marked_pdf, *extra):
            failures.append(f"{what}: no PDF of the marked copy")
            continue
        pages = [set(t.split()) for t in pdf_text(marked_pdf)]
        for card in cards:
            begin = [n for n, p in enumerate(pages) if f"qvmark-{card}-begin" in p]
            end = [n for n, p in enumerate(pages) if f"qvmark-{card}-end" in p]
            if len(begin) != 1 or begin != end:
                failures.append(f"{what}: the card {card} begins on page(s) "
                                f"{[n + 1 for n in begin]} and ends on {[n + 1 for n in end]}")
        print(f"{name} printed, {scheme}: {printed} pages  {pdf}")
    return failures


# --- the station ---------------------------------------------------------------

def make_station(root, name, bin_dir, archive_size=None):
    folder = os.path.join(root, name)
    shutil.copytree(os.path.join(REPO, "examples", "station"), folder)
    if archive_size:
        subprocess.run([sys.executable, os.path.join(REPO, "bench", "gen_archive.py"), "-o",
                        os.path.join(folder, "archive.log"), "--size", archive_size, "--last-day", DAY],
                       check=True)
    env = dict(os.environ, QUORVIK_DATE=DAY, NO_COLOR="1")
    quorvik = os.path.join(bin_dir, "quorvik")
    subprocess.run([quorvik], cwd=folder, env=env, stdout=subprocess.DEVNULL, check=True)
    subprocess.run([quorvik, "--html=page.html"], cwd=folder, env=env, check=True)
    os.mkdir(os.path.join(folder, "site"))
    subprocess.run([quorvik, "--html-dir=site"], cwd=folder, env=env, check=True)
    return os.path.join(folder, "page.html")


# --- the folder of pages ---------------------------------------------------------

DAY_PAGE = re.compile(r"[0-9]{4}-[0-9]{2}-[0-9]{2}\.html")
MONTH_PAGE = re.compile(r"[0-9]{4}-[0-9]{2}\.html")


def walk_pages(site):
    """What is wrong with the folder's pages as the browser loads them, and
    the day pages in the order their links run."""
    failures = []
    names = sorted(n for n in os.listdir(site) if n.endswith(".html"))
    days = [n for n in names if DAY_PAGE.fullmatch(n)]
    months = [n for n in names if MONTH_PAGE.fullmatch(n)]
    if "index.html" not in names or not days or not months:
        return [f"the folder holds {names}: no index, day or month pages"], []
    prev, nxt = {}, {}
    for name in names:
        dom = browse(os.path.join(site, name), "--dump-dom")
        if dom.returncode != 0 or not dom.stdout:
            failures.append(f"{name} did not load: status {dom.returncode}")
            continue
        checked = check_page.check(dom.stdout, len(days), 3) if name == "index.html" \
            else check_page.check_plain(dom.stdout)
        failures += [f"{name} as loaded: {e}" for e in checked]
        found = check_page.links(dom.stdout)
        targets = {href for href, _ in found}
        for href, rel in found:
            if href not in names:
                failures.append(f"{name} links {href!r}, which is no page of the folder")
            if rel == "prev":
                prev[name] = href
            elif rel == "next":
                nxt[name] = href
        if name in days:
            for must in (name[:7] + ".html", "index.html"):
                if must not in targets:
                    failures.append(f"{name} does not link {must}")
        if name in months:
            own = {d for d in days if d.startswith(name[:7])}
            if not own <= targets:
                failures.append(f"{name} does not link {sorted(own - targets)}")
        if name == "index.html" and not set(months) <= targets:
            failures.append(f"the index does not link {sorted(set(months) - targets)}")
    for a, b in nxt.items():
        if prev.get(b) != a:
            failures.append(f"{a} leads on to {b}, which leads back to {prev.get(b)}")
    for b, a in prev.items():
        if nxt.get(a) != b:
            failures.append(f"{b} leads back to {a}, which leads on to {nxt.get(a)}")
    chain = [d for d in days if d not in prev and d in nxt or len(days) == 1][:1]
    while chain and chain[-1] in nxt and len(chain) <= len(days):
        chain.append(nxt[chain[-1]])
    if chain != days:
        failures.append(f"the days' links run {chain}, not through {days}")
    return failures, days


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("bin_dir")
    ap.add_argument("--out", help="keep the screenshots in this folder")
    ap.add_argument("--docs", help="write the documentation's screenshot to this PNG")
    args = ap.parse_args()
    bin_dir = os.path.abspath(args.bin_dir)
    failures = []
    with tempfile.TemporaryDirectory(prefix="quorvik-browser-") as root:
        out = os.path.abspath(args.out) if args.out else root
        os.makedirs(out, exist_ok=True)
        page = make_station(root, "example", bin_dir)

        dom = browse(page, "--dump-dom")
        if dom.returncode != 0 or not dom.stdout:
            failures.append(f"the page did not load: status {dom.returncode}, {dom.stderr[-400:]!r}")
        else:
            failures += [f"as loaded: {e}" for e in check_page.check(dom.stdout, 7, 3)]

        for width, height, name in SHOTS:
            for scheme, colours in (("light", LIGHT), ("dark", DARK)):
                shot = os.path.join(out, f"page-{name}-{scheme}.png")
                extra = ["--force-dark-mode"] if scheme == "dark" else []
                done = browse(page, f"--window-size={width},{height}", f"--screenshot={shot}", *extra)
                if done.returncode != 0 or not os.path.exists(shot):
                    failures.append(f"{name}, {scheme}: no screenshot (status {done.returncode})")
                    continue
                problems, rows, background = look_at(shot, colours)
                dark_background = sum(background) < 3 * 80
                if dark_background != (scheme == "dark"):
                    problems.append(f"the background {tuple(background)} is not {scheme}")
                failures += [f"{name}, {scheme}: {p}" for p in problems]
                print(f"{name} ({width} px), {scheme}: {'ok' if not problems else 'FAILED'}  {shot}")
            spilt = check_spill(page, width, name)
            failures += spilt
            print(f"{name} ({width} px), every card holds its content: {'ok' if not spilt else 'FAILED'}")

        site = os.path.join(os.path.dirname(page), "site")
        walked, days = walk_pages(site)
        failures += walked
        shots = [days[0], days[-1]] if days else []
        shots += sorted(n for n in os.listdir(site) if MONTH_PAGE.fullmatch(n))[:1]
        for name in shots:
            for width, height, kind in SHOTS:
                for scheme in ("light", "dark"):
                    shot = os.path.join(out, f"{name[:-5]}-{kind}-{scheme}.png")
                    extra = ["--force-dark-mode"] if scheme == "dark" else []
                    done = browse(os.path.join(site, name), f"--window-size={width},{height // 2}",
                                  f"--screenshot={shot}", *extra)
                    if done.returncode != 0 or not os.path.exists(shot):
                        failures.append(f"{name}, {kind}, {scheme}: no screenshot")
                        continue
                    problems, _, background = look_at(shot, {})
                    if (sum(background) < 3 * 80) != (scheme == "dark"):
                        problems.append(f"the background {tuple(background)} is not {scheme}")
                    failures += [f"{name}, {kind}, {scheme}: {p}" for p in problems]
                    print(f"{name} {kind} ({width} px), {scheme}: {'ok' if not problems else 'FAILED'}")
        for name in shots + ["index.html"]:
            for width, _, kind in SHOTS:
                spilt = check_spill(os.path.join(site, name), width, f"{name} {kind}")
                failures += spilt
                print(f"{name} {kind} ({width} px), every card holds its content: "
                      f"{'ok' if not spilt else 'FAILED'}")
        print(f"the folder of pages: {len(days)} days walked")
        failures += check_print(page, out, "example")
        year = make_station(root, "year", bin_dir, archive_size="2M")
        failures += check_print(year, out, "year")

        if args.docs:
            demo = make_station(root, "demo", bin_dir, archive_size="700K")
            shot = os.path.join(root, "demo.png")
            browse(demo, "--window-size=1280,1800", f"--screenshot={shot}")
            problems, rows, background = look_at(shot, LIGHT)
            failures += [f"the documentation's shot: {p}" for p in problems]
            if not problems:
                write_png(args.docs, 1280, crop(rows, background))
                print(f"documentation's shot: {args.docs}")

    for f in failures:
        print("FAIL:", f)
    print(f"browser test: {len(failures)} failed" if failures else "browser test: all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
