#!/usr/bin/env python3
"""End-to-end runs of --export and --html on copies of the example station.

    end_to_end.py BIN_DIR

The station makes its daily run of 2026-12-22 first, so that the archive
and notify.log are as a station has them. Then: the JSON export is read by
Python's json module and the CSV export by its csv module and both must
agree with the archive; a hand-edited line and a block cut short are named
on standard error with their line numbers and left out; the page passes
check_page.py; and every file but the page is left as it was; the folder of
pages of --html-dir is checked page by page and rewritten only where a page
changed. The same for a first day of a single block and for a year of
generated archive.
"""

import csv
import datetime
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import check_page  # noqa: E402

BIN = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(REPO, "build", "release")
QUORVIK = os.path.join(BIN, "quorvik")
DAY = "2026-12-22"
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def expect(condition, what):
    if not condition:
        fail(what)
    return condition


def run(folder, *args, date=DAY):
    env = dict(os.environ, QUORVIK_DATE=date, NO_COLOR="1")
    return subprocess.run([QUORVIK, *args], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)


def station(root, name, example="station"):
    folder = os.path.join(root, name)
    shutil.copytree(os.path.join(REPO, "examples", example), folder)
    return folder


def digests(folder):
    out = {}
    for base, _, files in os.walk(folder):
        for f in files:
            path = os.path.join(base, f)
            with open(path, "rb") as fh:
                out[os.path.relpath(path, folder)] = hashlib.sha256(fh.read()).hexdigest()
    return out


def archive_days(path):
    """Per day D/M/YYYY: the session records as the archive holds them."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp866").split("\r\n")
    days = {}
    i = 0
    while i < len(lines):
        if lines[i].startswith("= Sessions archive_v3 : "):
            date = lines[i].split(" : ")[1]
            records = []
            i += 1
            while not lines[i].startswith("= Analyze archive"):
                records.append(lines[i:i + 8])
                i += 8
            days[date] = records
        i += 1
    return days


def iso(dmy):
    d, m, y = dmy.split("/")
    return f"{y}-{int(m):02d}-{int(d):02d}"


def check_exports(folder):
    days = archive_days(os.path.join(folder, "archive.log"))
    j = run(folder, "--export=json")
    expect(j.returncode == 0 and j.stderr == b"", f"--export=json: {j.returncode} {j.stderr!r}")
    rows = json.loads(j.stdout.decode("utf-8"))
    expect([r["date"] for r in rows] == [iso(d) for d in days], "the JSON days are the archive's")
    for r in rows:
        records = days[f"{int(r['date'][8:])}/{int(r['date'][5:7])}/{r['date'][:4]}"]
        expect(r["sessions"] == len(records), f"{r['date']}: sessions")
        expect(r["outgoing"] == sum(rec[6] == "TRUE" for rec in records), f"{r['date']}: outgoing")
        expect(r["bytes_received"] == sum(int(rec[2]) for rec in records if rec[2] != "?"),
               f"{r['date']}: bytes received")
        expect(isinstance(r["max_kbytes"], (int, float)) and isinstance(r["max_nodes"], int),
               f"{r['date']}: the figures are numbers")

    c = run(folder, "--export=csv")
    expect(c.stdout.endswith(b"\r\n") and b"\n" not in c.stdout.replace(b"\r\n", b""),
           "CSV lines end in CR LF")
    table = list(csv.DictReader(io.StringIO(c.stdout.decode("utf-8"), newline="")))
    expect(len(table) == len(rows), "as many CSV rows as JSON objects")
    for a, b in zip(table, rows):
        expect(all(str(b[k]) == a[k] for k in ("date", "sessions", "bytes_sent", "line_load")),
               f"{a['date']}: CSV and JSON agree")

    s = run(folder, "--export=json", "--sessions", "--from", "2026-12-20", "--to=2026-12-21")
    sessions = json.loads(s.stdout.decode("utf-8"))
    want = [rec for d in ("20/12/2026", "21/12/2026") for rec in days[d]]
    expect(len(sessions) == len(want), "--sessions of two days: one object a session")
    expect([x["address"] for x in sessions] == [w[0] if w[0] != "- Connect failed -" else None
                                                for w in want], "the sessions' addresses")

    h = run(folder, "--help")
    expect(b"--export=csv|json" in h.stdout and b"--html=FILE" in h.stdout, "--help names both")
    bad = run(folder, "--export=xls")
    expect(bad.returncode == 64 and b"csv, json or openmetrics" in bad.stderr and bad.stdout == b"",
           "a bad --export value is named on standard error")


def address_key(address):
    """Zone, net, node, point; the calls that never connected last."""
    if address is None:
        return (1,)
    zone, rest = address.split(":")
    net, rest = rest.split("/")
    node, point = rest.split(".")
    return (0, int(zone), int(net), int(node), int(point))


def stations_of(sessions):
    """The --stations rows as the --sessions rows add up to them."""
    groups = {}
    for x in sessions:
        groups.setdefault(x["address"], []).append(x)
    rows = []
    for address in sorted(groups, key=address_key):
        xs = groups[address]
        row = {"address": address,
               "sessions_in": sum(x["direction"] == "in" for x in xs),
               "sessions_out": sum(x["direction"] == "out" for x in xs),
               "bytes_received": sum(x["bytes_received"] or 0 for x in xs),
               "bytes_sent": sum(x["bytes_sent"] or 0 for x in xs),
               "aborted": sum(x["failed"] for x in xs) if address is not None else 0,
               "failed_calls": None if address is not None else len(xs),
               "first_day": min(x["date"] for x in xs),
               "last_day": max(x["date"] for x in xs)}
        for key in ("name", "location", "sysop"):
            if key in xs[0]:
                row[key] = xs[0][key]
        rows.append(row)
    return rows


def check_stations(folder, what, ranges=((), ("--from", "2026-12-18"), ("--from=2026-12-17", "--to=2026-12-20"))):
    """--stations is the sum of the --sessions rows of the same range, in
    both formats."""
    for r in ranges:
        got = run(folder, "--export=json", "--stations", *r)
        if not expect(got.returncode == 0 and got.stderr == b"",
                      f"{what} {r}: --stations: {got.returncode} {got.stderr!r}"):
            continue
        stations = json.loads(got.stdout.decode("utf-8"))
        sessions = json.loads(run(folder, "--export=json", "--sessions", *r).stdout.decode("utf-8"))
        expect(len(stations) > 0, f"{what} {r}: some stations")
        want = stations_of(sessions)
        expect(stations == want, f"{what} {r}: the stations are the sums of the sessions:\n"
                                 f"{stations}\n{want}")
        c = run(folder, "--export=csv", "--stations", *r)
        table = list(csv.DictReader(io.StringIO(c.stdout.decode("utf-8"), newline="")))
        expect([{k: "" if v is None else str(v) for k, v in row.items()} for row in stations] == table,
               f"{what} {r}: CSV and JSON agree")
    return stations


def check_station_edges(root):
    """A hand-made archive: the range's first day takes in the evening
    before, an aborted session, calls that never connected, a point beside
    its node and a session past 32 bits."""
    folder = station(root, "station-edges")
    def block(date, records):
        lines = [f"= Sessions archive_v3 : {date}"]
        for address, received, sent, start, outgoing, failed in records:
            lines += [address, "TCP", received, sent, start, "0:01:00",
                      "TRUE" if outgoing else "FALSE", "TRUE" if failed else "FALSE"]
        return lines + [f"= Analyze archive : {date}", "1", "1.00", "1.00", "1.00", "1", "1", "0"]
    lines = (block("19/12/2026", [("2:5020/52.0", "100", "10", "10:00:00", True, False)])
             + block("20/12/2026", [("2:5020/52.0", "200", "20", "21:30:00", True, False),
                                    ("2:5020/52.0", "300", "30", "09:00:00", False, False),
                                    ("2:5020/52.1", "?", "5", "09:30:00", False, True),
                                    ("- Connect failed -", "0", "0", "10:00:00", True, True),
                                    ("- Connect failed -", "0", "0", "10:05:00", False, True)])
             + block("21/12/2026", [("2:5020/52.1", "3000000000", "1", "11:00:00", True, False)]))
    with open(os.path.join(folder, "archive.log"), "wb") as f:
        f.write("\r\n".join(lines).encode("cp866") + b"\r\n")
    stations = check_stations(folder, "the edges", ranges=(("--from", "2026-12-20"),))
    # Work_Time starts at 08:00: the 21:30 session is of the 19th's evening.
    node, point, never = stations
    expect((node["address"], node["sessions_in"], node["sessions_out"], node["bytes_received"],
            node["first_day"], node["last_day"]) == ("2:5020/52.0", 1, 1, 500, "2026-12-19",
                                                     "2026-12-20"), f"the node: {node}")
    expect((point["address"], point["aborted"], point["bytes_received"], point["failed_calls"])
           == ("2:5020/52.1", 1, 3000000000, None), f"the point: {point}")
    expect((never["address"], never["failed_calls"], never["aborted"]) == (None, 2, 0),
           f"the calls that never connected: {never}")
    # The nodelist names a point by its node's entry, as --sessions does.
    expect(node.get("name") is not None and point.get("name") == node.get("name"),
           f"a point's name is its node's: {node.get('name')!r} {point.get('name')!r}")


def check_problems(root):
    folder = station(root, "spoilt")
    path = os.path.join(folder, "archive.log")
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    # A byte count spoilt by hand in the second block, and the last block
    # cut short as a killed run leaves it. Also a speed (the one free text of
    # a session) with a comma, a quote and Cyrillic letters for the CSV.
    second = [i for i, line in enumerate(lines) if line.startswith(b"= Sessions archive_v3")][1]
    lines[second + 3] = b"12x45"
    first = lines.index(b"= Sessions archive_v3 : 16/12/2026")
    lines[first + 2] = 'TCP,"x" Иван'.encode("cp866")
    last = [i for i, line in enumerate(lines) if line.startswith(b"= Sessions archive_v3")][-1]
    with open(path, "wb") as f:
        f.write(b"\r\n".join(lines[:last + 12]) + b"\r\n")
    before = digests(folder)
    r = run(folder, "--export=csv", "--sessions")
    expect(r.returncode == 0, f"an archive with faults still exports: {r.returncode}")
    errors = r.stderr.decode("utf-8").splitlines()
    expect(errors == [f"archive.log:{second + 4}: \"12x45\" is not a number of bytes: the day "
                      f"block of 17/12/2026 is left out",
                      f"archive.log:{last + 1}: the day block of 21/12/2026 is not whole (a run "
                      f"was stopped while it wrote the block): left out"],
           f"the faults are named with their lines: {errors}")
    table = list(csv.reader(io.StringIO(r.stdout.decode("utf-8"), newline="")))
    expect({row[10] for row in table[1:]} == {"2026-12-16", "2026-12-18", "2026-12-19", "2026-12-20"},
           "the spoilt days are left out")
    expect(table[1][4] == 'TCP,"x" Иван', f"CSV keeps a comma, a quote and Cyrillic: {table[1]}")
    j = run(folder, "--export=json", "--sessions")
    expect(json.loads(j.stdout)[0]["speed"] == 'TCP,"x" Иван', "so does JSON")
    expect(digests(folder) == before, "the export changes no file")


def check_formulas(root):
    """CONNECT texts that a spreadsheet would run as formulas are marked
    with a leading ' in the CSV, and kept as they are in the JSON."""
    folder = station(root, "formulas")
    path = os.path.join(folder, "tmail.log")
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    texts = ["=1+2", "@A1", "-3+4", "+5"]
    calls = [i for i, line in enumerate(lines)
             if b" call: CONNECT " in line and line[:5] in (b"21/12", b"22/12")
             and (line[:5] == b"22/12" or line[6:8] >= b"20")]
    expect(len(calls) >= len(texts), f"calls of the day to change: {len(calls)}")
    for i, text in zip(calls, texts):
        head = lines[i][:lines[i].index(b"CONNECT ") + 8]
        lines[i] = head + text.encode("ascii") + b"/ARQ"
    with open(path, "wb") as f:
        f.write(b"\r\n".join(lines))
    expect(run(folder).returncode == 0, "the daily run of a log with formulas")

    c = run(folder, "--export=csv", "--sessions", "--from", "2026-12-21")
    table = list(csv.DictReader(io.StringIO(c.stdout.decode("utf-8"), newline="")))
    speeds = [row["speed"] for row in table]
    expect(all("'" + text in speeds for text in texts), f"the CSV marks the formulas: {speeds}")
    numbers = ("bytes_received", "bytes_sent", "duration_seconds")
    for row in table:
        for key, value in row.items():
            if key in numbers:
                expect(value == "" or value.lstrip("-").isdigit(), f"{key} is a number: {value!r}")
            else:
                expect(value[:1] not in ("=", "+", "-", "@", "\t", "\r"),
                       f"{key} would run as a formula: {value!r}")
    j = run(folder, "--export=json", "--sessions", "--from", "2026-12-21")
    json_speeds = [x["speed"] for x in json.loads(j.stdout.decode("utf-8"))]
    expect(all(text in json_speeds for text in texts), f"JSON keeps the texts: {json_speeds}")


# The report's cludges that the export and the page show, each as a line of
# its own in a report made only for this test.
CLUDGES = ("IncomingSessions", "OutgoingSessions", "AbortedSessions", "TotalNodes",
           "TotalBytesReceived", "TotalBytesSent", "AbsoluteStationLoad", "FailedSessionsPercent",
           "MaxKBytes", "MaxSessions", "MaxNodes", "OutboundSize")


def report_figures(folder):
    """The day's run with a template that writes the cludges one a line."""
    with open(os.path.join(folder, "figures.tpl"), "w") as f:
        f.write("@FileName(figures.txt)@OpenFile()\n")
        f.write("".join(f"{c} @{c}()\n" for c in CLUDGES))
        f.write("@CloseFile()\n")
    settings = os.path.join(folder, "Quorvik.ini")
    with open(settings, "rb") as f:
        text = f.read()
    with open(settings, "wb") as f:
        f.write(re.sub(rb"(?m)^Template_FileName:.*$", b"Template_FileName: figures.tpl", text))
    daily = run(folder)
    expect(daily.returncode == 0, f"the daily run: {daily.returncode} {daily.stderr!r}")
    with open(os.path.join(folder, "figures.txt"), "rb") as f:
        pairs = (line.split(" ", 1) for line in f.read().decode("cp866").splitlines())
        return {k: float(v.replace(" ", "")) for k, v in pairs}


def page_rows(page):
    """The page's figures card as {name: text}."""
    card = page.split('id="figures-h"', 1)[1].split("</table>", 1)[0]
    return dict(re.findall(r'<th scope="row">([^<]*)</th><td>([^<]*)</td>', card))


def shown_bytes(text):
    """A byte figure as the page rounds it, and how far it may be off."""
    number, unit = text.replace("\u00a0", " ").split(" ")
    scale = {"B": 1, "kB": 1e3, "MB": 1e6, "GB": 1e9, "TB": 1e12}[unit]
    places = len(number.split(".")[1]) if "." in number else 0
    return float(number) * scale, 0.5 * scale / 10 ** places


def check_figures(root, example, what):
    """The export's and the page's figures of the day are the report's."""
    folder = station(root, f"figures-{example}", example)
    cludge = report_figures(folder)
    rows = json.loads(run(folder, "--export=json", "--from", DAY).stdout.decode("utf-8"))
    if not expect(len(rows) == 1, f"{what}: one day exported: {rows}"):
        return
    day = rows[0]
    same = {"incoming": "IncomingSessions", "outgoing": "OutgoingSessions",
            "aborted": "AbortedSessions", "stations": "TotalNodes",
            "bytes_received": "TotalBytesReceived", "bytes_sent": "TotalBytesSent",
            "max_sessions": "MaxSessions", "max_nodes": "MaxNodes",
            "outbound_bytes": "OutboundSize"}
    for column, name in same.items():
        expect(day[column] == cludge[name], f"{what}: {column} {day[column]} is @{name} {cludge[name]}")
    expect(day["sessions"] == cludge["IncomingSessions"] + cludge["OutgoingSessions"],
           f"{what}: sessions")
    # The reals as the report prints them, with two decimals.
    for column, name in {"line_load": "AbsoluteStationLoad", "failed_percent":
                         "FailedSessionsPercent", "max_kbytes": "MaxKBytes"}.items():
        expect(abs(day[column] - cludge[name]) <= 0.005, f"{what}: {column} {day[column]} is @{name}")
    expect(day["stations_reached"] <= day["stations"] and
           day["sessions_failed"] >= day["aborted"], f"{what}: the counts of their own")

    os.makedirs(os.path.join(folder, "site"))
    r = run(folder, "--html=site/index.html")
    with open(os.path.join(folder, "site", "index.html"), encoding="utf-8") as f:
        shown = page_rows(f.read())
    whole = {"Sessions": day["sessions"], "Incoming": "IncomingSessions",
             "Outgoing": "OutgoingSessions", "Aborted": "AbortedSessions",
             "Stations": "TotalNodes", "Sessions it could hold": "MaxSessions",
             "Stations it could serve": "MaxNodes", "Stations reached": day["stations_reached"]}
    for row, name in whole.items():
        want = cludge[name] if isinstance(name, str) else name
        expect(r.returncode == 0 and float(shown.get(row, "nan").replace(",", "")) == want,
               f"{what}: the page's {row} {shown.get(row)} is {want}")
    for row, name in {"Received": "TotalBytesReceived", "Sent": "TotalBytesSent",
                      "Outbound": "OutboundSize"}.items():
        value, off = shown_bytes(shown[row])
        expect(abs(value - cludge[name]) <= off, f"{what}: the page's {row} {shown[row]} is @{name}")
    # The day's own page of --html-dir shows the same figures.
    os.makedirs(os.path.join(folder, "pages"))
    r = run(folder, "--html-dir=pages")
    with open(os.path.join(folder, "pages", DAY + ".html"), encoding="utf-8") as f:
        expect(r.returncode == 0 and page_rows(f.read()) == shown,
               f"{what}: the day's page shows the figures of the page")


def check_sessions_dated(root):
    """The sessions of the evening before carry that day, with the working day."""
    folder = station(root, "dated")
    run(folder)
    out = run(folder, "--export=csv", "--sessions", "--from", DAY, "--to", DAY)
    table = list(csv.DictReader(io.StringIO(out.stdout.decode("utf-8"), newline="")))
    with open(os.path.join(folder, "tmail.log"), "rb") as f:
        log = f.read().decode("cp866")
    # tmail.log names the calendar day of each session's address line.
    for row in table:
        expect(row["working_day"] == DAY, f"{row}: of the working day {DAY}")
        if row["address"]:
            day, month = re.search(r"(?m)^(\d\d)/(\d\d) " + row["time"] + " ", log).groups()
            expect(row["date"] == f"2026-{month}-{day}", f"{row['time']}: dated {row['date']}")
    expect([r["date"] for r in table].count("2026-12-21") >= 1,
           "the example's working day takes in the evening before")


def check_example_dates(folder):
    """No session is dated two days back, out of order as the archive may be."""
    out = run(folder, "--export=csv", "--sessions")
    table = list(csv.DictReader(io.StringIO(out.stdout.decode("utf-8"), newline="")))
    for row in table:
        block = datetime.date.fromisoformat(row["working_day"])
        day = datetime.date.fromisoformat(row["date"])
        expect(day in (block, block - datetime.timedelta(days=1)),
               f"{row['time']} of {row['working_day']}: dated {row['date']}")
    # The 16/12 block's records are not in time order: the times go back
    # twice, and only the first is the midnight; Work_Time starts at 08:00.
    dec16 = [(r["time"], r["date"]) for r in table if r["working_day"] == "2026-12-16"]
    expect(dec16 == [("09:52:34", "2026-12-15"), ("09:27:26", "2026-12-16"),
                     ("21:36:07", "2026-12-16"), ("08:14:02", "2026-12-16")],
           f"the 16/12 block's sessions: {dec16}")


def page_stations(page):
    """The page's Stations card as {address or label: (in, out)}."""
    card = page.split('id="stations-h"', 1)[1].split("</table>", 1)[0]
    rows = re.findall(r'<th scope="row">([^<]*)(?:<span[^>]*>[^<]*</span>)?</th><td class="left">'
                      r'(?:<svg.*?</svg>)?</td><td>([^<]*)</td><td>([^<]*)</td>', card)
    def number(text):
        return int(re.sub(r"\D", "", text))
    return {name: (number(a), number(b)) for name, a, b in rows}


def hour_tables(page):
    """The page's hours of the week: {card: {(weekday, hour): text}}, Monday 0."""
    tables = {}
    for card in ("hour-sessions", "hour-traffic"):
        part = page.split(f'aria-labelledby="{card}-h"', 1)[1].split("</section>", 1)[0]
        cells = {}
        for hour, row in re.findall(r'<tr><th scope="row">(\d\d):00</th>(.*?)</tr>', part):
            for weekday, text in enumerate(re.findall(r"<td>([^<]*)</td>", row)):
                cells[(weekday, int(hour))] = text
        tables[card] = cells
    return tables


def check_hours(root, example, what):
    """The page's hours of the week are what the sessions' rows of the range add up to."""
    folder = station(root, f"hours-{example}", example)
    expect(run(folder).returncode == 0, f"{what}: the daily run")
    os.makedirs(os.path.join(folder, "site"))
    for args in ([], ["--from", "2026-12-20", "--to", "2026-12-21"]):
        rows = json.loads(run(folder, "--export=json", "--sessions", *args).stdout.decode("utf-8"))
        sessions, traffic = {}, {}
        for row in rows:
            at = (datetime.date.fromisoformat(row["date"]).weekday(), int(row["time"][:2]))
            sessions[at] = sessions.get(at, 0) + 1
            # As the stations' sums count it: a count not told adds nothing.
            moved = sum(n for n in (row["bytes_received"], row["bytes_sent"]) if n is not None)
            traffic[at] = traffic.get(at, 0) + moved
        r = run(folder, "--html=site/hours.html", *args)
        if not expect(r.returncode == 0, f"{what} {args}: --html: {r.returncode} {r.stderr!r}"):
            continue
        with open(os.path.join(folder, "site", "hours.html"), encoding="utf-8") as f:
            page = f.read()
        tables = hour_tables(page)
        # The range chooses the Stations card's days as it does the hours'.
        stations = json.loads(run(folder, "--export=json", "--stations", *args).stdout.decode("utf-8"))
        expect(page_stations(page) == card_of(stations),
               f"{what} {args}: the page's stations are the export's of the range")
        expect(len(tables["hour-sessions"]) == 7 * 24 and len(tables["hour-traffic"]) == 7 * 24,
               f"{what} {args}: a cell for each hour of the week")
        for at, text in tables["hour-sessions"].items():
            expect(int(text.replace("\u202f", "")) == sessions.get(at, 0),
                   f"{what} {args}: {at} shows {text} sessions, the rows {sessions.get(at, 0)}")
        for at, text in tables["hour-traffic"].items():
            value, off = shown_bytes(text)
            expect(abs(value - traffic.get(at, 0)) <= off,
                   f"{what} {args}: {at} shows {text}, the rows {traffic.get(at, 0)} bytes")
        expect(sum(sessions.values()) > 0, f"{what} {args}: sessions in the range")


def check_page_of(folder, days, watched, what):
    os.makedirs(os.path.join(folder, "site"), exist_ok=True)
    before = digests(folder)
    r = run(folder, "--html=site/index.html")
    if not expect(r.returncode == 0 and r.stdout == b"", f"{what}: --html: {r.returncode} {r.stderr!r}"):
        return
    page_path = os.path.join(folder, "site", "index.html")
    with open(page_path, "rb") as f:
        page = f.read()
    for e in check_page.check(page, days, watched):
        fail(f"{what}: {e}")
    after = digests(folder)
    expect(set(after) - set(before) == {os.path.join("site", "index.html")} and
           all(after[k] == v for k, v in before.items()), f"{what}: the page is the only file written")
    expect(len(page) < 400_000, f"{what}: the page is small ({len(page)} bytes)")
    # The card's stations are the export's of the whole archive.
    stations = json.loads(run(folder, "--export=json", "--stations").stdout.decode("utf-8"))
    shown = page_stations(page.decode("utf-8"))
    want = card_of(stations)
    expect(shown == want, f"{what}: the page's stations are the export's:\n{shown}\n{want}")
    return page


def card_of(stations):
    """The Stations card the export's rows make: the twenty busiest, the rest
    in one row, the calls that never connected in one."""
    named = [s for s in stations if s["address"] is not None]
    top = sorted(named, key=lambda s: (-(s["bytes_received"] + s["bytes_sent"]),
                                       -(s["sessions_in"] + s["sessions_out"]),
                                       address_key(s["address"])))[:20]
    want = {s["address"]: (s["sessions_in"], s["sessions_out"]) for s in top}
    if len(named) > 20:
        rest = [s for s in named if s not in top]
        want[f"{len(rest)} other station" + ("s" if len(rest) > 1 else "")] = (
            sum(s["sessions_in"] for s in rest), sum(s["sessions_out"] for s in rest))
    for s in stations:
        if s["address"] is None:
            want["Calls that never connected"] = (s["sessions_in"], s["sessions_out"])
    return want


def stamps(folder):
    """Each file of the folder: its inode and modification time, which a
    rewrite changes. The lock file, which each run holds and writes its
    process into, is not a page."""
    return {n: (os.stat(os.path.join(folder, n)).st_ino, os.stat(os.path.join(folder, n)).st_mtime_ns)
            for n in os.listdir(folder) if n != "Quorvik.lck"}


def check_pages_of(folder, days, watched, what):
    """--html-dir: every page checked and its links inside the folder, the
    index the page of --html with its card of the days, nothing else
    written; a second run rewrites nothing, and after the archive grew by a
    day only the new day, the day before, the month and the index."""
    pages = os.path.join(folder, "pages")
    os.makedirs(pages, exist_ok=True)
    before = digests(folder)
    r = run(folder, "--html-dir=pages")
    if not expect(r.returncode == 0 and r.stdout == b"" and r.stderr == b"",
                  f"{what}: --html-dir: {r.returncode} {r.stderr!r}"):
        return
    names = sorted(n for n in os.listdir(pages) if n.endswith(".html"))
    expect(len(names) == days + len({n[:7] for n in names if len(n) == 15}) + 1,
           f"{what}: a page a day, a page a month and the index: {len(names)}")
    for name in names:
        with open(os.path.join(pages, name), "rb") as f:
            text = f.read()
        errors = check_page.check(text, days, watched) if name == "index.html" else check_page.check_plain(text)
        for e in errors:
            fail(f"{what}: {name}: {e}")
        for href, _ in check_page.links(text):
            expect(href in names, f"{what}: {name} links {href}, which is not written")
    after = digests(folder)
    expect(all(after.get(k) == v for k, v in before.items() if not k.startswith("pages")),
           f"{what}: only the folder's pages are written")
    r = run(folder, "--html=page.html")
    with open(os.path.join(folder, "page.html"), encoding="utf-8") as f:
        page = f.read()
    os.remove(os.path.join(folder, "page.html"))
    with open(os.path.join(pages, "index.html"), encoding="utf-8") as f:
        index = f.read()
    card = re.search(r'<section class="card" aria-labelledby="days-h">.*?</section>\n', index, re.S)
    expect(card is not None and index.replace(card.group(0), "") == page,
           f"{what}: the index is the page of --html with the card of the days")
    # A range is the index's, as --html takes it.
    pages_ranged = os.path.join(folder, "pages-ranged")
    os.makedirs(pages_ranged)
    run(folder, "--html-dir=pages-ranged", "--from", DAY)
    run(folder, "--html=page.html", "--from", DAY)
    with open(os.path.join(folder, "page.html"), encoding="utf-8") as f:
        page = f.read()
    os.remove(os.path.join(folder, "page.html"))
    with open(os.path.join(pages_ranged, "index.html"), encoding="utf-8") as f:
        index = f.read()
    expect(card is not None and index.replace(card.group(0), "") == page,
           f"{what}: with --from the index is the page of --html --from")
    shutil.rmtree(pages_ranged)

    seen = stamps(pages)
    run(folder, "--html-dir=pages")
    expect(stamps(pages) == seen, f"{what}: a second run rewrites nothing")

    # A day more in the archive, as the next daily run appends it.
    archive = os.path.join(folder, "archive.log")
    with open(archive, "rb") as f:
        text = f.read()
    last = text.rfind(b"= Sessions archive_v3 : ")
    block = text[last:]
    date = block[24:block.index(b"\r\n")].decode("ascii")
    d, m, y = (int(x) for x in date.split("/"))
    nxt = datetime.date(y, m, d) + datetime.timedelta(days=1)
    new = f"{nxt.day}/{nxt.month}/{nxt.year}".encode("ascii")
    with open(archive, "ab") as f:
        f.write(block.replace(date.encode("ascii"), new))
    run(folder, "--html-dir=pages")
    now = stamps(pages)
    changed = sorted(n for n in now if seen.get(n) != now[n] and n != "Quorvik.pages")
    want = sorted({iso(date) + ".html", nxt.isoformat() + ".html", iso(date)[:7] + ".html",
                   nxt.isoformat()[:7] + ".html", "index.html"})
    expect(changed == want, f"{what}: after a day more, rewritten {changed}, not {want}")
    with open(archive, "wb") as f:
        f.write(text)


def main():
    if not os.access(QUORVIK, os.X_OK):
        print(f"no program at {QUORVIK}")
        return 1
    with tempfile.TemporaryDirectory(prefix="quorvik-export-") as root:
        folder = station(root, "example")
        daily = run(folder)
        expect(daily.returncode == 0, f"the daily run: {daily.returncode}")
        check_exports(folder)
        check_example_dates(folder)
        check_problems(root)
        check_formulas(root)
        check_figures(root, "station", "the example station")
        check_figures(root, "binkd-station", "the binkd station")
        check_sessions_dated(root)
        check_stations(folder, "the example station")
        binkd = station(root, "stations-binkd", "binkd-station")
        expect(run(binkd).returncode == 0, "the binkd station's daily run")
        check_stations(binkd, "the binkd station")
        check_station_edges(root)
        check_hours(root, "station", "the example station's hours")
        check_hours(root, "binkd-station", "the binkd station's hours")
        page = check_page_of(folder, 7, 3, "the example station")
        if page:
            expect("silent since 22 Dec 2026" in page.decode("utf-8"), "notify.log's silent days")
        check_pages_of(folder, 7, 3, "the example station")

        first = station(root, "first-day")
        os.remove(os.path.join(first, "archive.log"))
        expect(run(first).returncode == 0, "the first daily run")
        check_page_of(first, 1, 3, "a first day")
        check_pages_of(first, 1, 3, "a first day")

        year = station(root, "year")
        subprocess.run([sys.executable, os.path.join(REPO, "bench", "gen_archive.py"), "-o",
                        os.path.join(year, "archive.log"), "--size", "2M", "--last-day", DAY],
                       check=True)
        expect(run(year).returncode == 0, "the daily run after a year")
        days = sum(1 for line in open(os.path.join(year, "archive.log"), "rb")
                   if line.startswith(b"= Sessions archive_v3"))
        check_page_of(year, days, 3, f"{days} days")
        check_pages_of(year, days, 3, f"{days} days")
    print(f"end to end: {len(failures)} faults" if failures else "end to end: all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
