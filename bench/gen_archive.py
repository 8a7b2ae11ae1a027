#!/usr/bin/env python3
"""Writes a large sessions archive for the benchmark, seeded and reproducible.

The archive is a run of day blocks, oldest first, each as the daily run
writes it: the header "= Sessions archive_v3 : D/M/YYYY", eight lines per
session (address, speed, bytes received, bytes sent, start time, duration,
outgoing, failed), the header "= Analyze archive : D/M/YYYY" and the seven
day figures. Lines end in CR LF.

The blocks run backwards from the day before --last-day (the daily run on
the last day adds that day's block itself) until the file holds --size
bytes. Every day draws from its own random stream, seeded by the seed and
the date. The oldest block is cut at a line start, as cutting an archive
leaves it; the bytes left in front of it become one line of blanks.
"""

import argparse
import datetime
import os
import random
import re
import sys

CRLF = "\r\n"
SPEEDS = ["TCP"] * 5 + ["33600", "31200", "28800", "28800", "26400", "21600", "19200",
                        "14400", "9600", "115200", "2400"]


def parse_size(text):
    """Bytes from '100M', '64k', '1G' (binary units) or a plain number."""
    m = re.fullmatch(r"\s*(\d+)\s*([kKmMgG]?)[bB]?\s*", text)
    if not m:
        raise argparse.ArgumentTypeError(f"not a size: {text!r}")
    return int(m.group(1)) * {"": 1, "k": 1 << 10, "m": 1 << 20, "g": 1 << 30}[m.group(2).lower()]


def parse_day(text):
    try:
        return datetime.date.fromisoformat(text)
    except ValueError as e:
        raise argparse.ArgumentTypeError(str(e)) from None


class TailWriter:
    """Fills a file of exactly `size` bytes from its end towards its start;
    each added text goes in front of the ones added before."""

    def __init__(self, path, size, chunk=16 << 20):
        self.fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        os.ftruncate(self.fd, size)
        self.remaining = size
        self.chunk = chunk
        self.parts = []
        self.pending = 0

    @property
    def full(self):
        return self.remaining == 0

    def add(self, text):
        self.parts.append(text)
        self.pending += len(text)
        if self.pending >= self.chunk or self.pending >= self.remaining:
            self._flush()

    def _flush(self):
        self.parts.reverse()
        data = "".join(self.parts).encode("latin-1")
        self.parts = []
        self.pending = 0
        if len(data) < self.remaining:
            self.remaining -= len(data)
            os.pwrite(self.fd, data, self.remaining)
            return
        # The start of the file is reached: whole lines only, and one line of
        # blanks in front of them.
        start = len(data) - self.remaining
        line_start = start
        if start > 0 and data[start - 1] != 0x0A:
            p = data.find(b"\n", start)
            line_start = len(data) if p < 0 else p + 1
        gap = line_start - start
        if line_start < len(data):
            os.pwrite(self.fd, memoryview(data)[line_start:], gap)
        if gap:
            os.pwrite(self.fd, b" " if gap == 1 else b" " * (gap - 2) + b"\r\n", 0)
        self.remaining = 0

    def close(self):
        os.close(self.fd)


def node_pool(seed, count=160):
    rng = random.Random(f"archive-nodes:{seed}")
    nets = [5020, 5020, 5020, 5030, 5000, 463, 450, 5010, 5054, 4641]
    pool = set()
    while len(pool) < count:
        point = 0 if rng.random() < 0.8 else rng.randrange(1, 30)
        pool.add(f"2:{rng.choice(nets)}/{rng.randrange(1, 2000)}.{point}")
    return sorted(pool)


def hms(seconds):
    return f"{seconds // 3600}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def day_block(day, seed, nodes, outbound):
    """One day's block, or an empty text for a day without sessions; the
    outbound size walks on from the day before."""
    rng = random.Random(f"archive:{seed}:{day.toordinal()}")
    rnd = rng.random
    if rnd() < 0.01:
        return "", outbound
    date = f"{day.day}/{day.month}/{day.year}"
    count = 20 + int(rnd() * 130)
    starts = sorted(int(rnd() * 86400) for _ in range(count))
    lines = [f"= Sessions archive_v3 : {date}"]
    received = sent = minutes = 0
    seen = set()
    for t in starts:
        r = rnd()
        outgoing = "TRUE" if rnd() < 0.35 else "FALSE"
        speed = SPEEDS[int(rnd() * len(SPEEDS))]
        if r < 0.04:
            address, got, gave, duration, failed, secs = "- Connect failed -", "0", "0", "0:00:00", "TRUE", 0
        else:
            address = nodes[int(rnd() * len(nodes))]
            failed = "TRUE" if r < 0.065 else "FALSE"
            if r < 0.067:
                got = gave = "?"
                secs = 0
            elif rnd() < 0.12:
                got = gave = "0"
                secs = 5 + int(rnd() * 20)
            else:
                g = int(rnd() * rnd() * 400000)
                s = int(rnd() * rnd() * 200000)
                got, gave = str(g), str(s)
                received += g
                sent += s
                secs = 15 + (g + s) // (500 + int(rnd() * 3000))
            duration = hms(secs) if secs else "0:00:00"
        seen.add(address)
        minutes += max(1, round(secs / 60))
        lines.append(f"{address}\r\n{speed}\r\n{got}\r\n{gave}\r\n"
                     f"{t // 3600:02d}:{t // 60 % 60:02d}:{t % 60:02d}\r\n{duration}\r\n{outgoing}\r\n{failed}")
    failed_calls = int(rnd() * 40)
    lost = round(failed_calls * 40 / 60)
    work = 900 - lost
    per_node = count / len(seen)
    max_kbytes = (received + sent) / 1000 * work / minutes * (100 - lost * 100 / work) / 100
    max_sessions = round(count * work / minutes)
    outbound = max(0, outbound + int((rnd() - 0.5) * 400000)) if rnd() < 0.8 else int(rnd() * 3000000)
    lines.append(f"= Analyze archive : {date}\r\n{count}\r\n{max_kbytes:.2f}\r\n{minutes * 100 / work:.2f}\r\n"
                 f"{failed_calls * 100 / (failed_calls + count):.2f}\r\n{max_sessions}\r\n"
                 f"{round(max_sessions / per_node)}\r\n{outbound}\r\n")
    return CRLF.join(lines), outbound


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("-o", "--output", required=True, help="the archive file to write")
    p.add_argument("--size", default="10M", type=parse_size,
                   help="size of the archive in bytes; k, M and G count 1024, 1024^2, 1024^3 (default 10M)")
    p.add_argument("--seed", default=1, type=int, help="the seed (default 1)")
    p.add_argument("--last-day", default="2026-12-22", type=parse_day,
                   help="the log's last day, YYYY-MM-DD; the archive ends the day before (default 2026-12-22)")
    args = p.parse_args(argv)

    nodes = node_pool(args.seed)
    out = TailWriter(args.output, args.size)
    one = datetime.timedelta(days=1)
    day = args.last_day
    # The outbound walk runs backwards too, so each day's size is drawn from
    # the newer day's; only the figures' look matters here.
    outbound = 1500000
    while not out.full:
        if day == datetime.date.min:
            raise SystemExit("the calendar ran out before the archive was full")
        day -= one
        text, outbound = day_block(day, args.seed, nodes, outbound)
        out.add(text)
    out.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
