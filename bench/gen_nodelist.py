#!/usr/bin/env python3
"""Writes a made-up nodelist of about --size bytes for measuring the
address book: zones, regions, hosts, hubs and nodes with invented names,
its first line carrying the CRC of the lines after it. No real list's
entries: every name is drawn from the seed."""
import argparse
import binascii
import random

WORDS = ["North", "South", "River", "Hill", "Station", "Point", "Lake", "Forest", "Bay",
         "Harbour", "Valley", "Tower", "Bridge", "Field", "Stone", "Wind"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size", type=int, default=3_000_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("output")
    args = parser.parse_args()
    rnd = random.Random(args.seed)
    word = lambda: rnd.choice(WORDS)
    lines, size, zone = [], 0, 0
    while size < args.size:
        zone += 1
        lines.append(f"Zone,{zone},Zone_{zone},Earth,Zone_Coordinator,-Unpublished-,300,CM")
        for region in range(10 * zone, 10 * zone + 5):
            lines.append(f"Region,{region},{word()}_Region,{word()},{word()}_{word()},"
                         "-Unpublished-,300,CM")
            for net in range(100 * region, 100 * region + 20):
                lines.append(f"Host,{net},{word()}_Net,{word()},{word()}_{word()},"
                             f"7-{net}-000-0000,33600,CM,XA,V34")
                for node in range(1, 60):
                    keyword = rnd.choice(["", "", "", "", "Hub", "Pvt", "Hold", "Down"])
                    lines.append(f"{keyword},{node},{word()}_{word()}_BBS,{word()}_City,"
                                 f"{word()}_{word()},7-{net}-{node:03d}-0000,33600,"
                                 "CM,XA,V34,IBN,INA:node.example.org")
                    size += len(lines[-1]) + 2
    body = "".join(line + "\r\n" for line in lines)
    crc = binascii.crc_hqx(body.encode(), 0)
    with open(args.output, "w", newline="") as out:
        out.write(f";A Made-up Nodelist for Friday, January 1, 2027 -- Day number 001 : {crc:05d}\r\n")
        out.write(body)
        out.write("\x1a")


if __name__ == "__main__":
    main()
