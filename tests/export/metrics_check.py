#!/usr/bin/env python3
"""`quorvik --export=openmetrics` read by the monitoring's own tools.

    metrics_check.py BIN_DIR promtool
    metrics_check.py BIN_DIR client

On copies of the example station (T-Mail) and the binkd example station,
after the daily run of 2026-12-22, and on a station whose archive holds no
whole block and one whose settings name it with a quote, a backslash and
Cyrillic letters:

- promtool: `promtool check metrics` (Debian's prometheus package) finds
  nothing to say; the cron line and the timer's ExecStart of docs/export.md
  write the collector's file whole, leaving no temporary file, and its
  units pass systemd-analyze verify (where it can verify); the samples the
  document shows are the example station's.
- client: the Python client's parser (python3-prometheus-client) reads
  every family with its help and type; every sample names the station as
  its settings do; the latest day's figures are the report's cludges, and
  the archive's totals are the sums of the export's day rows.

Exits 77 (skipped) with a line saying so where the tool is not installed.
"""

import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77

# The client's parse, run by an interpreter that has the client: the
# exposition on standard input, its families as JSON on standard output.
PARSE = r"""
import json, sys
from prometheus_client.parser import text_string_to_metric_families
print(json.dumps([{"name": f.name, "type": f.type, "documentation": f.documentation,
                   "samples": [[s.name, s.labels, s.value] for s in f.samples]}
                  for f in text_string_to_metric_families(sys.stdin.read())]))
"""

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import end_to_end as e2e  # noqa: E402
from end_to_end import expect, run, station  # noqa: E402

DAY = e2e.DAY


def metrics(folder, what):
    r = run(folder, "--export=openmetrics")
    expect(r.returncode == 0 and r.stderr == b"",
           f"{what}: --export=openmetrics: {r.returncode} {r.stderr!r}")
    text = r.stdout
    expect(text.endswith(b"\n") and b"\r" not in text, f"{what}: LF line ends, the last one too")
    return text


def setting(folder, key):
    with open(os.path.join(folder, "Quorvik.ini"), "rb") as f:
        found = re.search(rb"(?m)^" + key.encode() + rb":[ \t]*([^\r\n]*?)[ \t]*\r?$", f.read())
    return found.group(1).decode("cp866") if found else ""


def set_settings(folder, values):
    path = os.path.join(folder, "Quorvik.ini")
    with open(path, "rb") as f:
        text = f.read()
    for key, value in values.items():
        text = re.sub(rb"(?m)^" + key.encode() + rb":.*?(?=\r?$)",
                      lambda _: key.encode() + b": " + value.encode("cp866"), text)
    with open(path, "wb") as f:
        f.write(text)


def stations(root):
    """(what, folder, cludges) of each station checked: the report's cludges
    of the day, [] for the station without a day, None where the figures are
    not compared."""
    out = []
    for example, what in (("station", "the example station"),
                          ("binkd-station", "the binkd station")):
        folder = station(root, f"metrics-{example}", example)
        out.append((what, folder, e2e.report_figures(folder)))
    empty = station(root, "metrics-empty")
    with open(os.path.join(empty, "archive.log"), "wb"):
        pass
    out.append(("an empty archive", empty, []))
    odd = station(root, "metrics-odd")
    # A backslash before an n or a quote reads as an escape unless escaped.
    set_settings(odd, {"Network_Address": '2:5020/9999 "a\\n\\"',
                       "Station_Name": 'Станция "Север" \\n', "Sysop_Name": "Иван Петров"})
    out.append(("labels to escape", odd, None))
    return out


# --- promtool -------------------------------------------------------------

def doc_lines():
    with open(os.path.join(REPO, "docs", "export.md"), encoding="utf-8") as f:
        return f.read().splitlines()


def doc_commands():
    """The cron line's command and the timer's ExecStart of docs/export.md."""
    doc = doc_lines()
    cron = [line.split(None, 5)[5] for line in doc
            if "--export=openmetrics" in line and re.match(r"\s+[0-9*]", line)]
    unit = [line.strip().split("=", 1)[1] for line in doc
            if line.strip().startswith("ExecStart=") and "--export=openmetrics" in line]
    return cron, unit


def check_doc_commands(root, folder):
    """The documented lines write the collector's file whole, and only it."""
    cron, unit = doc_commands()
    if not expect(len(cron) == 1 and len(unit) == 1,
                  f"docs/export.md has one cron line and one ExecStart: {cron} {unit}"):
        return []
    collector = os.path.join(root, "collector")
    quorvik = os.path.join(e2e.BIN, "quorvik")
    station_dir = os.path.join(root, "srv-station")
    shutil.copytree(folder, station_dir)
    # The timer's line as systemd hands it over: %f the station's folder,
    # %i the instance, the folder escaped; then a shell runs it.
    instance = "srv-fido-station"
    exec_start = unit[0].replace("%f", "/srv/fido/station").replace("%i", instance)
    shell = re.fullmatch(r"/bin/sh -c '(.*)'", exec_start)
    if not expect(shell, f"the ExecStart is a shell's line: {exec_start}"):
        return []
    written = []
    for what, command, name in (("the cron line", cron[0], "quorvik.prom"),
                                ("the ExecStart", shell.group(1), f"quorvik-{instance}.prom")):
        os.makedirs(collector, exist_ok=True)
        command = (command.replace("/var/lib/prometheus/node-exporter", collector)
                   .replace("/srv/fido/station", station_dir)
                   .replace("/usr/bin/quorvik", quorvik))
        r = subprocess.run(["/bin/sh", "-c", command], cwd=root, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
                           env=dict(os.environ, NO_COLOR="1"))
        files = sorted(os.listdir(collector))
        expect(r.returncode == 0 and files == [name],
               f"{what}: {r.returncode} {r.stderr!r}, the collector's folder holds {files}")
        if files == [name]:
            with open(os.path.join(collector, name), "rb") as f:
                written.append((what, f.read()))
        shutil.rmtree(collector)
    check_doc_units(root)
    return written


def doc_block(after):
    """The indented block of docs/export.md that follows the line ending in
    `after`."""
    doc = doc_lines()
    start = next((i for i, line in enumerate(doc) if line.endswith(after)), None)
    if start is None:
        return ""
    block = []
    for line in doc[start + 2:]:
        if line and not line.startswith("    "):
            break
        block.append(line[4:])
    return "\n".join(block).strip() + "\n"


def check_doc_units(root):
    """The units docs/export.md shows, as systemd-analyze verify reads them
    (where it can verify here, as tests/check_units.sh finds out)."""
    analyze = shutil.which("systemd-analyze")
    units = os.path.join(root, "units")
    os.makedirs(units)
    probe = os.path.join(units, "probe.service")
    with open(probe, "w") as f:
        f.write("[Service]\nType=oneshot\nExecStart=/bin/true\n")
    if not analyze or subprocess.run([analyze, "verify", "--man=no", probe],
                                     stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL).returncode != 0:
        print("metrics: systemd-analyze cannot verify units here: the documented units unchecked")
        return
    os.remove(probe)
    names = []
    for kind in ("service", "timer"):
        text = doc_block(f"`/etc/systemd/system/quorvik-metrics@.{kind}`:")
        expect(f"[{kind.capitalize()}]" in text, f"docs/export.md shows the {kind}: {text!r}")
        names.append(f"quorvik-metrics@srv-fido-station.{kind}")
        with open(os.path.join(units, names[-1]), "w") as f:
            # The folder of the instance and its user are the machine's.
            f.write(text.replace("/usr/bin/quorvik", os.path.join(e2e.BIN, "quorvik"))
                    .replace("User=fido", "User=root"))
    r = subprocess.run([analyze, "verify", "--man=no", *(f"./{n}" for n in names)], cwd=units,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    expect(r.returncode == 0 and r.stdout == b"",
           f"systemd-analyze verify of the documented units: {r.returncode} {r.stdout!r}")


def promtool_check(root):
    promtool = shutil.which("promtool")
    if not promtool:
        print("metrics: promtool is not installed (Debian's package prometheus): skipped")
        return SKIPPED
    every = stations(root)
    checked = [(what, metrics(folder, what)) for what, folder, _ in every]
    checked += check_doc_commands(root, every[0][1])
    shown = [line.strip() for line in doc_lines() if line.startswith("    quorvik_")]
    expect(shown and all(line.encode() in checked[0][1].split(b"\n") for line in shown),
           f"the samples docs/export.md shows are the example station's: {shown}")
    for what, text in checked:
        r = subprocess.run([promtool, "check", "metrics"], input=text, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=60)
        expect(r.returncode == 0 and r.stdout == b"",
               f"{what}: promtool check metrics: {r.returncode} {r.stdout!r}")
    return 0


# --- the Python client ------------------------------------------------------

def client_interpreter():
    """An interpreter that has the client: this one, or the system's (the
    Debian package installs for /usr/bin/python3 alone)."""
    for python in dict.fromkeys([sys.executable, "/usr/bin/python3"]):
        if os.access(python, os.X_OK) and subprocess.run(
                [python, "-c", "import prometheus_client.parser"], stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL).returncode == 0:
            return python
    return None


def parse(python, text, what):
    r = subprocess.run([python, "-c", PARSE], input=text, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=60)
    said = r.stderr.decode(errors="replace").strip().splitlines()[-1:]
    if not expect(r.returncode == 0, f"{what}: the client does not read it: {said}"):
        return {}
    return {f["name"]: f for f in json.loads(r.stdout)}


def value(families, name, **labels):
    """The one sample of `name` (a family's name, or a counter's sample
    name) with these labels besides the station."""
    family = families.get(name) or families.get(name.removesuffix("_total"), {})
    found = [v for n, got, v in family.get("samples", [])
             if n == name and all(got.get(k) == want for k, want in labels.items())]
    if not expect(len(found) == 1, f"one sample {name} {labels}: {found}"):
        return float("nan")
    return found[0]


def midnight(iso):
    return datetime.datetime.fromisoformat(iso + "T00:00:00+00:00").timestamp()


def check_client_figures(what, folder, families, cludge):
    rows = json.loads(run(folder, "--export=json").stdout.decode("utf-8"))
    day = rows[-1]
    expect(day["date"] == DAY, f"{what}: the latest day is the day's run: {day['date']}")
    d = lambda name, **labels: value(families, "quorvik_day_" + name, **labels)  # noqa: E731
    same = {("sessions", "in"): "IncomingSessions", ("sessions", "out"): "OutgoingSessions",
            ("aborted_sessions", None): "AbortedSessions", ("stations", None): "TotalNodes",
            ("received_bytes", None): "TotalBytesReceived",
            ("sent_bytes", None): "TotalBytesSent", ("max_sessions", None): "MaxSessions",
            ("max_nodes", None): "MaxNodes", ("outbound_bytes", None): "OutboundSize"}
    for (name, direction), cl in same.items():
        got = d(name, direction=direction) if direction else d(name)
        expect(got == cludge[cl], f"{what}: quorvik_day_{name} {direction or ''} {got} is "
                                  f"@{cl} {cludge[cl]}")
    # The reals as the report prints them, with two decimals, in the
    # monitoring's units.
    for name, scale, cl in (("line_load_ratio", 100, "AbsoluteStationLoad"),
                            ("failed_calls_ratio", 100, "FailedSessionsPercent"),
                            ("max_bytes", 1 / 1000, "MaxKBytes")):
        expect(abs(d(name) * scale - cludge[cl]) <= 0.005,
               f"{what}: quorvik_day_{name} {d(name)} is @{cl} {cludge[cl]}")
    expect(d("stations_reached") == day["stations_reached"] and
           d("failed_sessions") == day["sessions_failed"], f"{what}: the counts of their own")
    expect(d("timestamp_seconds") == midnight(DAY), f"{what}: the day's timestamp")
    check_client_totals(what, families, rows)


def check_client_totals(what, families, rows):
    a = lambda name, **labels: value(families, "quorvik_archive_" + name, **labels)  # noqa: E731
    sums = {("sessions_total", "in"): "incoming", ("sessions_total", "out"): "outgoing",
            ("aborted_sessions_total", None): "aborted",
            ("failed_sessions_total", None): "sessions_failed",
            ("received_bytes_total", None): "bytes_received",
            ("sent_bytes_total", None): "bytes_sent"}
    for (name, direction), column in sums.items():
        got = a(name, direction=direction) if direction else a(name)
        want = sum(r[column] for r in rows)
        expect(got == want, f"{what}: quorvik_archive_{name} {direction or ''} {got} is the "
                            f"sum of the rows' {column} {want}")
    expect(a("day_blocks_total") == len(rows) and a("left_out") == 0, f"{what}: the days")
    if rows:
        expect(a("first_day_timestamp_seconds") == midnight(rows[0]["date"]),
               f"{what}: the first day")
    else:
        expect(not any(n.startswith("quorvik_day_") or "first_day" in n for n in families),
               f"{what}: no day, no day's figures: {sorted(families)}")


def client_check(root):
    python = client_interpreter()
    if not python:
        print("metrics: the Python client is not installed (Debian's package "
              "python3-prometheus-client) for this python3 nor /usr/bin/python3: skipped")
        return SKIPPED
    for what, folder, cludge in stations(root):
        families = parse(python, metrics(folder, what), what)
        expect(families, f"{what}: families read")
        address = setting(folder, "Network_Address")
        for name, f in families.items():
            expect(name.startswith("quorvik_") and f["type"] in ("counter", "gauge") and
                   f["documentation"], f"{what}: {name} has its type and help: {f['type']}")
            for sample, labels, _ in f["samples"]:
                expect(labels.get("station") == address,
                       f"{what}: {sample} names the station {labels.get('station')!r}")
        info = families.get("quorvik_station_info", {}).get("samples", [[None, {}, 0]])[0][1]
        expect(info.get("name") == setting(folder, "Station_Name") and
               info.get("sysop") == setting(folder, "Sysop_Name"), f"{what}: the info {info}")
        if cludge:
            check_client_figures(what, folder, families, cludge)
        elif cludge == []:
            check_client_totals(what, families, [])
    return 0


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("promtool", "client"):
        print(__doc__)
        return 2
    if not os.access(os.path.join(e2e.BIN, "quorvik"), os.X_OK):
        print(f"no program in {e2e.BIN}")
        return 1
    with tempfile.TemporaryDirectory(prefix="quorvik-metrics-") as root:
        status = (promtool_check if sys.argv[2] == "promtool" else client_check)(root)
    if status == SKIPPED:
        return SKIPPED
    faults = len(e2e.failures)
    print(f"metrics ({sys.argv[2]}): {faults} faults" if faults else
          f"metrics ({sys.argv[2]}): all passed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
