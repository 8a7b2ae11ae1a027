#!/usr/bin/env python3
"""Checks the benchmark's generators: exact sizes, the same bytes for the
same seed, the line shapes of the log (T-Mail's, binkd's and qico's), the
records of the binary session log (binkd's and Argus's) and the block
structure of the archive, the calendar, and where a run on the last day
finds its working day. Run by hand after changing a generator: python3 bench/check_generators.py
"""

import datetime
import hashlib
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LAST = datetime.date(2026, 12, 22)
FAILURES = []


def check(cond, what):
    print(("ok    " if cond else "FAIL  ") + what)
    if not cond:
        FAILURES.append(what)


def gen_log(path, size, *extra, seed=1):
    subprocess.run([os.path.join(TMP, "gen_log"), "-o", path, "--size", str(size),
                    "--seed", str(seed), *extra], check=True)
    return path


def gen_archive(path, size, *extra, seed=1):
    subprocess.run([sys.executable, os.path.join(HERE, "gen_archive.py"), "-o", path, "--size", str(size),
                    "--seed", str(seed), *extra], check=True)
    return path


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def read_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    return data, data.decode("latin-1").split("\r\n")


ADDR = r"2:\d+/\d+(?:\.\d+)?"
SHAPES = [
    ("marker", rf"\xfe (?:Incoming call|Outgoing call): CONNECT (?:TCP/IP/[\d.]+/IFC|\d+(?:/[A-Z0-9]+)*)"),
    ("calling", rf"\xfe Calling {ADDR} \(.+\), phone [\d-]+"),
    ("traffic", rf"\xfe {ADDR}, bytes \d+/\d+, time \d+:\d\d:\d\d"),
    ("unlisted", rf"\? Unlisted node {ADDR}"),
    ("using", rf"{ADDR}(?:@fidonet)?, using T-Mail/\S+"),
    ("remote", r"Remote date/time is \d+ [A-Z][a-z]{2} \d\d \d+:\d\d"),
    ("flags", r"Flags: [A-Z0-9,]+"),
    ("sysop", r'SysOp: [^,]+, "-Unpublished-"'),
    ("system", r"System: [^,]+, [^,]+, [^,]+"),
    ("handshake", r"Handshake: EMSI, protocol: (?:Hydra|ZModem|Janus), chat: not enabled"),
    ("prognosis", r"Traffic prognosis: Mail: \d+(?:k |  )bytes, Files: \d+(?:k |  )bytes\."),
    ("hydra", r"Hydra link options: XON,TLN,ASC,UUE,NFI,ECP"),
    ("file", r"H[RS]-16 \S+ \d+ OK: \d+:\d\d, \d+ cps, \d+%"),
    ("renamed", r"\? \S+ renamed to \S+"),
    ("running", r"! Running \.\.\\\S+(?: \d+:\d+/\d+\.\d+)?"),
    ("returned", r"Returned to T-Mail with errorlevel \d"),
    ("no-connect", r"(?:BUSY|NO CARRIER|No Answer): \d+ sec"),
    ("failure", r"Handshake failure\."),
    ("cancelled", r"! Session cancelled by (?:remote|operator)"),
    ("rescan", r"Rescanning All netmail\.\."),
    ("password", rf"\? Password error with {ADDR}"),
    ("event", r"Event \d started"),
]
SHAPE_RE = [(name, re.compile(rx)) for name, rx in SHAPES]
LINE_RE = re.compile(r"(\d\d)/(\d\d) (\d\d):(\d\d):(\d\d) (.*)")


def search_prev_day(day, month):
    if day > 1:
        return day - 1
    return 31 if month in (1, 2, 4, 6, 8, 9, 11) else 30 if month in (5, 7, 10, 12) else 28


def starts_day(line, last, work_start_hour):
    """Whether the day search of a run on `last` stops at this line."""
    try:
        d, m, h = int(line[0:2]), int(line[3:5]), int(line[6:8])
    except ValueError:
        return False
    prev = search_prev_day(last.day, last.month)
    return ((d == prev and h >= 20) or (d == last.day and m == last.month)
            or (d == prev and h >= work_start_hour and m == last.month))


def check_log_shapes(path, label):
    data, lines = read_lines(path)
    check(lines[-1] == "" and b"\n" not in data.replace(b"\r\n", b""), f"{label}: every line ends in CR LF")
    lines = lines[:-1]
    counts = {}
    unknown = []
    dated = []  # (index, day, month, seconds, message)
    for i, line in enumerate(lines):
        if line.strip() == "":
            counts["blank"] = counts.get("blank", 0) + 1
            continue
        m = LINE_RE.fullmatch(line)
        if not m:
            unknown.append(line)
            continue
        msg = m.group(6)
        for name, rx in SHAPE_RE:
            if rx.fullmatch(msg):
                counts[name] = counts.get(name, 0) + 1
                break
        else:
            unknown.append(line)
        dated.append((i, int(m.group(1)), int(m.group(2)),
                      int(m.group(3)) * 3600 + int(m.group(4)) * 60 + int(m.group(5)), msg))
    check(not unknown, f"{label}: every line has a known shape ({len(lines)} lines"
                       + (f"; first unknown: {unknown[0]!r})" if unknown else ")"))
    return lines, dated, counts


def check_calendar(dated, label):
    """Walks the lines backwards from the last day: dates only go back, every
    date exists in its year, times run forward within a day."""
    year = LAST.year
    cur = None
    ok = True
    leap_feb29 = 0
    days = set()
    last_t = None
    for i, d, m, t, _ in reversed(dated):
        if cur is None:
            cur = (m, d)
            ok &= (m, d) == (LAST.month, LAST.day)
            last_t = t
        elif (m, d) != cur:
            if (m, d) > cur:
                year -= 1
            try:
                datetime.date(year, m, d)
            except ValueError:
                ok = False
                print(f"      no such day {d}/{m}/{year} at line {i + 1}")
                break
            cur = (m, d)
            last_t = t
        else:
            if t > last_t:
                ok = False
                print(f"      time goes back at line {i + 1}")
                break
            last_t = t
        if (m, d) == (2, 29):
            leap_feb29 += 1
        days.add((year, m, d))
    check(ok, f"{label}: dates exist, go forward and end on {LAST}; times go forward within a day")
    return days, leap_feb29


def check_sessions(lines, label):
    """A session's traffic line carries the sum of its file lines."""
    sessions = mismatched = failures = no_traffic = cancelled = 0
    i = 0
    n = len(lines)
    while i < n:
        if ": CONNECT " not in lines[i]:
            i += 1
            continue
        sessions += 1
        j = i + 1
        got = gave = 0
        cut = False
        while j < n and "\xfe " not in lines[j]:
            msg = lines[j][15:]
            if msg == "Handshake failure.":
                failures += 1
                break
            if msg.startswith("HR-16 "):
                got += int(msg.split()[2])
            elif msg.startswith("HS-16 "):
                gave += int(msg.split()[2])
            elif "Session cancelled" in msg:
                cut = True
            j += 1
        else:
            if j < n and ", bytes " in lines[j]:
                r, s = lines[j].split(", bytes ")[1].split(",")[0].split("/")
                if (int(r), int(s)) != (got, gave):
                    mismatched += 1
                cancelled += cut
            else:
                no_traffic += 1
        i = j if j > i else i + 1
    check(mismatched == 0, f"{label}: traffic lines sum their file lines ({sessions} sessions, "
                           f"{failures} failed handshakes, {cancelled} cancelled, {no_traffic} without traffic line)")
    return sessions


BINKD_LINE_RE = re.compile(r"([!?+\- ]) (\d\d) ([A-Z][a-z]{2}) (\d\d):(\d\d):(\d\d) \[(\d+)\] (.*)")
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
BINKD_SHAPES = [
    ("begin", r"BEGIN, binkd/\S+ .*"),
    ("call", rf"call to {ADDR}@fidonet"),
    ("incoming", r"incoming session with \S+(?: \[[\d.]+\])?"),
    ("outgoing", r"outgoing session with \S+:\d+(?: \[[\d.]+\])?"),
    ("addr", r"addr: \S+@\S+"),
    ("rcvd", rf"rcvd: \S+ \(\d+, \d+\.\d\d CPS, {ADDR}@fidonet\)"),
    ("sent", rf"sent: \S+ \(\d+, \d+\.\d\d CPS, {ADDR}@fidonet\)"),
    ("done", rf"done \((?:to {ADDR}@fidonet|from {ADDR}@fidonet|\?), (?:OK|failed), S/R: \d+/\d+ \(\d+/\d+ bytes\)\)"),
    ("refused", rf"connection to {ADDR}@fidonet failed: Connection (?:refused|timed out)"),
    ("unresolved", r"getaddrinfo failed: .*"),
    ("killed", r"process \d+ exited by signal 9"),
    ("rc", r"rc\(\d+\)=0"),
]
BINKD_SHAPE_RE = [(name, re.compile(rx)) for name, rx in BINKD_SHAPES]


def binkd_starts_day(line, last, work_start_hour):
    """The same rule as starts_day, on binkd's columns."""
    m = BINKD_LINE_RE.fullmatch(line)
    if not m or m.group(3) not in MONTHS:
        return False
    d, mo, h = int(m.group(2)), MONTHS.index(m.group(3)) + 1, int(m.group(4))
    prev = search_prev_day(last.day, last.month)
    return ((d == prev and h >= 20) or (d == last.day and mo == last.month)
            or (d == prev and h >= work_start_hour and mo == last.month))


def check_binlog():
    """The binary session log: whole 28-byte records, ordered by session end,
    ending on the last day, and a small log the tail of a larger one."""
    p = lambda name: os.path.join(TMP, name)  # noqa: E731
    sizes = {size: os.path.getsize(gen_log(p("s.sts"), size, "--binlog")) for size in (0, 27, 28, 57, 100000)}
    check(all(got == size // 28 * 28 for size, got in sizes.items()),
          "binlog: sizes of 0, 27, 28, 57 and 100000 bytes round down to whole records")
    with open(gen_log(p("a.sts"), "3M", "--binlog"), "rb") as f:
        data = f.read()
    with open(gen_log(p("small.sts"), "1M", "--binlog"), "rb") as f:
        small = f.read()
    with open(gen_log(p("c.sts"), "3M", "--binlog", seed=2), "rb") as f:
        other = f.read()
    check(data.endswith(small) and data != other, "binlog: a small log is the tail of a larger one; seeds differ")
    records = [data[k:k + 28] for k in range(0, len(data), 28)]
    ends, bad = [], 0
    epoch = datetime.date(1970, 1, 1)
    for r in records:
        zone, net, node, point = (int.from_bytes(r[k:k + 2], "little") for k in (0, 2, 4, 6))
        start, length = int.from_bytes(r[8:12], "little"), int.from_bytes(r[12:16], "little")
        status = int.from_bytes(r[26:28], "little")
        addressed = (zone, net, node, point) != (0, 0, 0, 0)
        bad += status not in (1, 2, 3) or (not addressed and status != 3)
        ends.append((start + length, start))
    check(bad == 0, "binlog: status 1, 2 or 3, and an unaddressed session failed")
    same_day_order = all(a[0] <= b[0] for a, b in zip(ends, ends[1:]) if a[1] // 86400 == b[1] // 86400)
    last_day = epoch + datetime.timedelta(days=ends[-1][1] // 86400)
    check(same_day_order and last_day == LAST,
          "binlog: a day's records in the order their sessions end; the last record starts on the last day")
    late = sum(1 for a, b in zip(ends, ends[1:]) if b[1] < a[1])
    check(late > 0, f"binlog: {late} records follow one of a session that began later")

    # Argus's: the same records, each with an address and one direction bit.
    with open(gen_log(p("argus.sts"), "1M", "--binlog", "--argus"), "rb") as f:
        argus = f.read()
    statuses = [int.from_bytes(argus[k + 26:k + 28], "little") for k in range(0, len(argus), 28)]
    unaddressed = sum(1 for k in range(0, len(argus), 28) if argus[k:k + 8] == bytes(8))
    check(len(argus) == len(small) and unaddressed == 0
          and all((st & 3) in (1, 2) and st & ~0x1F == 0 for st in statuses)
          and any(st & 4 for st in statuses) and any(not st & 4 for st in statuses),
          "binlog --argus: every record addressed, in or out, successful or not, Argus's bits alone")


def check_binkd():
    p = lambda name: os.path.join(TMP, name)  # noqa: E731
    sizes_ok = all(os.path.getsize(gen_log(p("s.log"), size, "--binkd")) == size for size in (0, 1, 2, 70, 100000))
    check(sizes_ok, "binkd log: sizes of 0, 1, 2, 70 and 100000 bytes are exact")
    a, b, c = (gen_log(p("a.log"), "3M", "--binkd"), gen_log(p("b.log"), "3M", "--binkd"),
               gen_log(p("c.log"), "3M", "--binkd", seed=2))
    check(digest(a) == digest(b) and digest(a) != digest(c),
          "binkd log: same seed same bytes, other seed other bytes")

    with open(gen_log(p("busy.log"), "8M", "--binkd"), "rb") as f:
        data = f.read()
    check(b"\r" not in data and data.endswith(b"\n"), "binkd log: every line ends in LF")
    lines = data.decode("latin-1").split("\n")[:-1]
    counts, unknown, open_ids, mismatched, dones, interleaved = {}, [], {}, 0, 0, 0
    last_id = None
    for line in lines[1:]:  # the first line may be the filler of blanks
        if line == "":
            counts["blank"] = counts.get("blank", 0) + 1
            continue
        m = BINKD_LINE_RE.fullmatch(line)
        if not m:
            unknown.append(line)
            continue
        pid, msg = m.group(7), m.group(8)
        for name, rx in BINKD_SHAPE_RE:
            if rx.fullmatch(msg):
                counts[name] = counts.get(name, 0) + 1
                break
        if msg.startswith(("incoming session with", "outgoing session with")):
            if last_id is not None and last_id in open_ids:
                interleaved += 1
            open_ids[pid] = [0, 0]
        elif pid in open_ids and msg.startswith(("sent: ", "rcvd: ")):
            open_ids[pid][0 if msg.startswith("sent") else 1] += int(msg.rsplit("(", 1)[1].split(",")[0])
        elif pid in open_ids and msg.startswith("done ("):
            sent, received = msg.rsplit("(", 1)[1].split()[0].split("/")
            mismatched += [int(sent), int(received)] != open_ids.pop(pid)
            dones += 1
        elif msg.startswith("process ") and msg.split()[1] in open_ids:
            open_ids.pop(msg.split()[1])
        if pid in open_ids:
            last_id = pid
    check(not unknown, f"binkd log: every line has binkd's shape ({len(lines)} lines"
                       + (f"; first unknown: {unknown[0]!r})" if unknown else ")"))
    for need in ("begin", "call", "incoming", "outgoing", "addr", "rcvd", "sent", "done", "refused",
                 "unresolved", "killed", "rc", "blank"):
        check(counts.get(need, 0) > 0, f"binkd log: holds {need} lines ({counts.get(need, 0)})")
    check(mismatched == 0 and dones > 0,
          f"binkd log: the done lines' bytes are the sums of their sent and rcvd lines ({dones} done lines)")
    check(interleaved > 0, f"binkd log: sessions interleave ({interleaved} starts inside another session)")
    last_line = lines[-1]
    check(last_line[2:8] == f"{LAST.day:02d} {MONTHS[LAST.month - 1]}", "binkd log: ends on the last day")

    for wsh in (8, 0):
        extra = ("--work-start-hour", str(wsh)) if wsh != 8 else ()
        with open(gen_log(p("search.log"), "4M", "--binkd", *extra), "rb") as f:
            lines = f.read().decode("latin-1").split("\n")[:-1]
        hit = next((i for i, line in enumerate(lines) if binkd_starts_day(line, LAST, wsh)), None)
        yesterday = LAST - datetime.timedelta(days=1)
        want = f"{yesterday.day:02d} {MONTHS[yesterday.month - 1]} "
        first = next(i for i, line in enumerate(lines) if line[2:9] == want and int(line[9:11]) >= min(wsh, 20))
        check(hit == first, f"binkd log: the day search stops at yesterday's first line from {wsh:02d}:00 "
                            f"(line {hit} of {len(lines)})")
        window = sum(1 for line in lines[hit:] if " session with " in line)
        check(0 < window < 300, f"binkd log: the working day from {wsh:02d}:00 holds {window} sessions")


QICO_LINE_RE = re.compile(r"(\d\d) ([A-Z][a-z]{2}) (\d\d) (\d\d):(\d\d):(\d\d) (binkp|ttyS\d)\[(\d+)\]: (.*)")
QICO_SIZE = r"\d+[bKMG]"
QICO_SHAPES = [
    ("connecting", rf"connecting to {ADDR} at [\d.]+:\d+ \[binkp\]"),
    ("tcp", r"TCP/IP connection with [\d.]+:\d+"),
    ("answering", r"answering incoming call"),
    ("remote", r"remote is [\d.]+"),
    ("binkp", r"starting (?:outbound|inbound) Binkp session"),
    ("emsi", r"starting inbound EMSI session"),
    ("address", rf"address: {ADDR}@fidonet"),
    ("field", r" {0,4}(?:aka|system|from|sysop|phone|flags|mailer|time): .*"),
    ("we-have", rf"we have: {QICO_SIZE} mail, {QICO_SIZE} files"),
    ("options", r"options: Binkp/\S+"),
    ("file", r"(?:sent|rcvd): \S+, \d+ bytes(?: \(from \d+\))?, \d+ cps \[(?:ok|error)\]"),
    ("closed", r"(?:sent|rcvd): connection closed by remote host"),
    ("limit", r"session limit of \d+ minutes is over"),
    ("total", rf"total: \d+:\d\d:\d\d online, {QICO_SIZE} sent, {QICO_SIZE} received"),
    ("end", rf"session with {ADDR} (?:successful \[ok\]|failed \[(?:ok|session limit)\])"),
    ("refused", r"can't connect to [\d.]+: Connection (?:refused|timed out)"),
    ("all-failed", r"Cannot connect [\d.]+: all addresses failed"),
    ("poll", rf"creating poll for {ADDR}"),
    ("cannot-call", rf"can't call to {ADDR}"),
    ("password", r"Binkp error: \"Bad password\"|Bad password '\S+'"),
    ("exit", r"exiting with rc=\d+"),
]
QICO_SHAPE_RE = [(name, re.compile(rx)) for name, rx in QICO_SHAPES]


def qico_size(n):
    """A size as qico writes it: bytes, then K, M, G while the figure reaches 10240."""
    unit = 0
    while n >= 10240 and unit < 3:
        n //= 1024
        unit += 1
    return f"{n}{'bKMG'[unit]}"


def check_qico():
    p = lambda name: os.path.join(TMP, name)  # noqa: E731
    sizes_ok = all(os.path.getsize(gen_log(p("s.log"), size, "--qico")) == size for size in (0, 1, 2, 70, 100000))
    check(sizes_ok, "qico log: sizes of 0, 1, 2, 70 and 100000 bytes are exact")
    a, b, c = (gen_log(p("a.log"), "3M", "--qico"), gen_log(p("b.log"), "3M", "--qico"),
               gen_log(p("c.log"), "3M", "--qico", seed=2))
    check(digest(a) == digest(b) and digest(a) != digest(c), "qico log: same seed same bytes, other seed other bytes")

    with open(gen_log(p("busy.log"), "8M", "--qico"), "rb") as f:
        data = f.read()
    check(b"\r" not in data and data.endswith(b"\n"), "qico log: every line ends in LF")
    lines = data.decode("latin-1").split("\n")[1:-1]  # the first line may be the filler of blanks
    counts, unknown, open_pids, interleaved, totals, mismatched = {}, [], {}, 0, 0, 0
    last_pid = None
    for line in lines:
        m = QICO_LINE_RE.fullmatch(line)
        if not m or m.group(2) not in MONTHS:
            unknown.append(line)
            continue
        pid, msg = m.group(8), m.group(9)
        for name, rx in QICO_SHAPE_RE:
            if rx.fullmatch(msg):
                counts[name] = counts.get(name, 0) + 1
                break
        else:
            unknown.append(line)
        if msg.startswith(("connecting to ", "answering incoming call")):
            if last_pid is not None and last_pid in open_pids:
                interleaved += 1
            open_pids[pid] = [0, 0]
        elif pid in open_pids and re.fullmatch(dict(QICO_SHAPES)["file"], msg):
            moved = int(msg.split(", ")[1].split()[0]) - int((re.findall(r"\(from (\d+)\)", msg) or [0])[0])
            open_pids[pid][0 if msg.startswith("sent") else 1] += moved
        elif pid in open_pids and msg.startswith("total: "):
            sizes = [x.split()[0] for x in msg.split(", ")[1:3]]
            mismatched += sizes != [qico_size(n) for n in open_pids[pid]]
            totals += 1
        elif msg.startswith("exiting with rc="):
            open_pids.pop(pid, None)
        if pid in open_pids:
            last_pid = pid
    check(not unknown, f"qico log: every line has qico's shape ({len(lines)} lines"
                       + (f"; first unknown: {unknown[0]!r})" if unknown else ")"))
    for need in (name for name, _ in QICO_SHAPES):
        check(counts.get(need, 0) > 0, f"qico log: holds {need} lines ({counts.get(need, 0)})")
    check(mismatched == 0 and totals > 0,
          f"qico log: the total lines' sizes are those of their file lines ({totals} total lines)")
    check(interleaved > 0, f"qico log: sessions interleave ({interleaved} starts inside another pid's session)")
    check(lines[-1][:7] == f"{LAST.day:02d} {MONTHS[LAST.month - 1]} ", "qico log: ends on the last day")

    with open(gen_log(p("search.log"), "4M", "--qico"), "rb") as f:
        lines = f.read().decode("latin-1").split("\n")[:-1]
    prev = search_prev_day(LAST.day, LAST.month)

    def opens(line):
        m = QICO_LINE_RE.fullmatch(line)
        if not m or m.group(2) not in MONTHS:
            return False
        d, mo, h = int(m.group(1)), MONTHS.index(m.group(2)) + 1, int(m.group(4))
        return (d == prev and h >= 20) or (d == LAST.day and mo == LAST.month) or (d == prev and h >= 8
                                                                                      and mo == LAST.month)
    hit = next((i for i, line in enumerate(lines) if opens(line)), None)
    yesterday = LAST - datetime.timedelta(days=1)
    want = f"{yesterday.day:02d} {MONTHS[yesterday.month - 1]} {yesterday.year % 100:02d} "
    first = next(i for i, line in enumerate(lines) if line.startswith(want) and int(line[10:12]) >= 8)
    check(hit == first, f"qico log: the day search stops at yesterday's first line from 08:00 "
                        f"(line {hit} of {len(lines)})")


def main():
    global TMP
    with tempfile.TemporaryDirectory() as TMP:
        subprocess.run([os.path.join(HERE, "build_gen_log"), os.path.join(TMP, "gen_log")], check=True)
        p = lambda name: os.path.join(TMP, name)  # noqa: E731

        # Sizes are exact, also below one line.
        sizes_ok = all(os.path.getsize(gen_log(p("s.log"), size)) == size for size in (0, 1, 2, 3, 70, 100000))
        check(sizes_ok, "log: sizes of 0, 1, 2, 3, 70 and 100000 bytes are exact")
        sizes_ok = all(os.path.getsize(gen_archive(p("s.arc"), size)) == size for size in (0, 1, 2, 3, 70, 100000))
        check(sizes_ok, "archive: sizes of 0, 1, 2, 3, 70 and 100000 bytes are exact")

        # Same seed, same bytes; another seed, other bytes; a small log is the
        # tail of a larger one.
        a, b, c = gen_log(p("a.log"), "3M"), gen_log(p("b.log"), "3M"), gen_log(p("c.log"), "3M", seed=2)
        check(digest(a) == digest(b) and digest(a) != digest(c), "log: same seed same bytes, other seed other bytes")
        small = gen_log(p("small.log"), "1M")
        with open(a, "rb") as f:
            big = f.read()
        with open(small, "rb") as f:
            tail = f.read()
        first = tail.index(b"\r\n") + 2
        check(big.endswith(tail[first:]), "log: a 1M log is the tail of the 3M log of the same seed")
        a, b, c = gen_archive(p("a.arc"), "3M"), gen_archive(p("b.arc"), "3M"), gen_archive(p("c.arc"), "3M", seed=2)
        check(digest(a) == digest(b) and digest(a) != digest(c),
              "archive: same seed same bytes, other seed other bytes")

        # Shapes, calendar and sessions of a busy log.
        lines, dated, counts = check_log_shapes(gen_log(p("busy.log"), "8M"), "log")
        for need in ("marker", "calling", "traffic", "unlisted", "file", "no-connect", "failure", "cancelled",
                     "running", "renamed", "blank"):
            check(counts.get(need, 0) > 0, f"log: holds {need} lines ({counts.get(need, 0)})")
        for word in ("BUSY: ", "NO CARRIER: ", "No Answer: "):
            check(any(word in line for line in lines), f"log: holds {word.strip()} lines")
        check(any(re.search(r", bytes 0/0,", line) for line in lines), "log: holds empty sessions (bytes 0/0)")
        check(any(re.search("[\x80-\xff]", line[16:]) and "\xfe" not in line for line in lines),
              "log: holds code page 866 text")
        check_calendar(dated, "log")
        check_sessions(lines, "log")

        # A quiet log spans years: month ends and 29 February come by.
        lines, dated, _ = check_log_shapes(gen_log(p("years.log"), "6M", "--sessions-per-day", "4"), "sparse log")
        days, feb29 = check_calendar(dated, "sparse log")
        years = {y for y, _, _ in days}
        check(feb29 > 0 and len(years) >= 5, f"sparse log: spans {len(years)} years and holds 29 February lines")
        check(any(d == 31 for _, _, d in days) and any((m, d) == (4, 30) for _, m, d in days),
              "sparse log: holds the 31st and 30 April")

        # The day search of a run on the last day reads up to yesterday.
        for extra, label in (((), "log"), (("--work-start-hour", "0"), "log for a round-the-clock station")):
            path = gen_log(p("search.log"), "4M", *extra)
            lines = read_lines(path)[1][:-1]
            wsh = int(extra[1]) if extra else 8
            hit = next((i for i, line in enumerate(lines) if starts_day(line, LAST, wsh)), None)
            yesterday = LAST - datetime.timedelta(days=1)
            want = f"{yesterday.day:02d}/{yesterday.month:02d} "
            first_of_yesterday = next(i for i, line in enumerate(lines) if line.startswith(want)
                                      and int(line[6:8]) >= min(wsh, 20))
            check(hit == first_of_yesterday,
                  f"{label}: the day search stops at yesterday's first line from {wsh:02d}:00 "
                  f"(line {hit} of {len(lines)})")
            window = sum(1 for line in lines[hit + 1:] if ": CONNECT " in line)
            check(0 < window < 300, f"{label}: the working day holds {window} sessions, fewer than 300")
        lines = read_lines(gen_log(p("early.log"), "4M", "--early-day-match"))[1][:-1]
        hit = next((i for i, line in enumerate(lines) if starts_day(line, LAST, 8)), None)
        check(hit is not None and hit < len(lines) // 10,
              f"log with --early-day-match: the day search stops early (line {hit} of {len(lines)})")

        # Other phrases come out in code page 866; another last day moves the end.
        path = gen_log(p("ru.log"), "300k", "--outgoing-phrase", "Исходящий звонок", "--incoming-phrase",
                       "Входящий звонок", "--cancelled-phrase", "Сеанс прерван", "--last-day", "2024-03-01")
        data = open(path, "rb").read()
        check("Исходящий звонок: CONNECT".encode("cp866") in data
              and "Входящий звонок: CONNECT".encode("cp866") in data and b"Outgoing call" not in data,
              "log: the call phrases are options, written in code page 866")
        check(data.rstrip(b"\r\n").rsplit(b"\r\n", 1)[-1].startswith(b"01/03 "), "log: --last-day sets the last day")

        check_binkd()
        check_qico()
        check_binlog()
        check_archive(gen_archive(p("big.arc"), "2M"))
    if FAILURES:
        print(f"{len(FAILURES)} checks failed")
        return 1
    print("all checks passed")
    return 0


def check_archive(path):
    _, lines = read_lines(path)
    check(lines[-1] == "", "archive: every line ends in CR LF")
    lines = lines[:-1]
    i = next(k for k, line in enumerate(lines) if "Sessions archive" in line)
    dates = []
    ok = True
    session_re = re.compile(r"(?:\d+:\d+/\d+\.\d+|- Connect failed -)\n(?:TCP|\d+)\n(?:\d+|\?)\n(?:\d+|\?)\n"
                            r"\d\d:\d\d:\d\d\n\d+:\d\d:\d\d\n(?:TRUE|FALSE)\n(?:TRUE|FALSE)")
    figures_re = re.compile(r"\d+\n-?\d+\.\d\d\n-?\d+\.\d\d\n-?\d+\.\d\d\n-?\d+\n-?\d+\n\d+")
    blocks = 0
    while i < len(lines) and ok:
        m = re.fullmatch(r"= Sessions archive_v3 : (\d+)/(\d+)/(\d{4})", lines[i])
        if not m:
            ok = False
            print(f"      no day header at line {i + 1}: {lines[i]!r}")
            break
        date = datetime.date(int(m.group(3)), int(m.group(2)), int(m.group(1)))
        j = i + 1
        n = 0
        while not lines[j].startswith("= Analyze archive : "):
            if not session_re.fullmatch("\n".join(lines[j:j + 8])):
                ok = False
                print(f"      bad session at line {j + 1}")
                break
            j += 8
            n += 1
        if not ok:
            break
        ok &= lines[j] == f"= Analyze archive : {date.day}/{date.month}/{date.year}"
        ok &= bool(figures_re.fullmatch("\n".join(lines[j + 1:j + 8]))) and int(lines[j + 1]) == n
        dates.append(date)
        blocks += 1
        i = j + 8
    check(ok, f"archive: {blocks} day blocks of a header, 8 lines per session, the analyse header, seven figures")
    check(all(a < b for a, b in zip(dates, dates[1:])) and dates[-1] == LAST - datetime.timedelta(days=1),
          "archive: days go forward and end the day before the last day")


if __name__ == "__main__":
    sys.exit(main())
