#!/usr/bin/env python3
"""The Debian package's documents made from the repository's own:

  debian_docs.py changelog CHANGELOG.md VERSION MAINTAINER changelog.gz
  debian_docs.py copyright LICENSE copyright
  debian_docs.py gzip FILE FILE.gz

The changelog gets one entry per "## VERSION (YYYY-MM-DD)" section of
CHANGELOG.md, newest first; the newest must be VERSION, so that the package
never ships a changelog of another release. The copyright file is the
machine-readable format with the licence text of LICENSE. Compressed files
are gzip's best, without a name or time stamp, so that their bytes depend
on the text alone.
"""
import datetime
import gzip
import re
import sys
import textwrap

HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)\s*$")


def fail(message):
    sys.exit(f"debian_docs.py: {message}")


def releases(markdown):
    """(version, date, [item text]) for each release section."""
    found = []
    items = None
    for number, line in enumerate(markdown.splitlines(), 1):
        heading = HEADING.match(line)
        if heading:
            items = []
            found.append((heading.group(1), heading.group(2), items))
        elif line.startswith("## "):
            fail(f"line {number}: a release heading is '## VERSION (YYYY-MM-DD)'")
        elif items is None:
            continue
        elif line.startswith("- "):
            items.append(line[2:].strip())
        elif line.startswith("  ") and line.strip() and items:
            items[-1] += " " + line.strip()
        elif line.strip():
            fail(f"line {number}: a release holds only '- ' items")
    return found


def changelog(path, version, maintainer):
    with open(path, encoding="utf-8") as source:
        found = releases(source.read())
    if not found:
        fail(f"{path} names no release")
    if found[0][0] != version:
        fail(f"the newest release of {path} is {found[0][0]}, the program is {version}")
    entries = []
    for release, date, items in found:
        if not items:
            fail(f"release {release} says nothing")
        day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(
            hour=12, tzinfo=datetime.timezone.utc)
        lines = [f"quorvik ({release}) unstable; urgency=medium", ""]
        for item in items:
            # Markdown's code marks mean nothing in a plain text changelog.
            text = item.replace("`", "")
            lines += textwrap.wrap(text, width=78, initial_indent="  * ",
                                   subsequent_indent="    ", break_on_hyphens=False)
        lines += ["", f" -- {maintainer}  {day.strftime('%a, %d %b %Y %H:%M:%S +0000')}"]
        entries.append("\n".join(lines) + "\n")
    return "\n".join(entries)


def copyright_file(path):
    with open(path, encoding="utf-8") as source:
        text = source.read().strip().splitlines()
    notice = [line for line in text if line.startswith("Copyright (c) ")]
    if len(notice) != 1:
        fail(f"{path} has no single 'Copyright (c) ' line")
    holder = notice[0][len("Copyright (c) "):]
    # The licence text from the permission notice on, as the format wants:
    # each line indented by one blank, an empty line as " .".
    body = text[text.index(notice[0]) + 1:]
    while body and not body[0].strip():
        body.pop(0)
    licence = "\n".join(" " + line if line.strip() else " ." for line in body)
    return (
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "Upstream-Name: Quorvik\n"
        "Upstream-Contact: The Quorvik team <quorvik@example.org>\n"
        "Source: https://quorvik.example.org/\n"
        "\n"
        "Files: *\n"
        f"Copyright: {holder}\n"
        "License: Expat\n"
        "\n"
        "License: Expat\n"
        f"{licence}\n"
    )


def write_gzip(path, data):
    with open(path, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as out:
            out.write(data)


def main(args):
    if len(args) == 5 and args[0] == "changelog":
        write_gzip(args[4], changelog(args[1], args[2], args[3]).encode("utf-8"))
    elif len(args) == 3 and args[0] == "copyright":
        with open(args[2], "w", encoding="utf-8") as out:
            out.write(copyright_file(args[1]))
    elif len(args) == 3 and args[0] == "gzip":
        with open(args[1], "rb") as source:
            write_gzip(args[2], source.read())
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
