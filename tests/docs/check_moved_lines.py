#!/usr/bin/env python3
"""Checks that a move of text between files changed no text.

The lines of the old files (read from a git revision) and the lines of the
new files (from another revision, or the working tree) must be the same
multiset, blank lines aside. Lines added on purpose (page titles, links to
the new pages) are declared in a file, one per line, and may appear in the
new files only as often as they are declared.

  check_moved_lines.py --before REV --old README.md \
      [--after REV] [--added DECLARED.txt] NEW_FILE...

Exits with 0 when the lines match, 1 with the differing lines listed.
"""

import argparse
import collections
import subprocess
import sys


def read_file(path, revision):
    if revision is None:
        with open(path, encoding="utf-8") as file:
            return file.read()
    return subprocess.run(["git", "show", f"{revision}:{path}"], check=True,
                          capture_output=True, text=True).stdout


def counted_lines(text):
    return collections.Counter(line.rstrip("\n") for line in text.splitlines()
                               if line.strip())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--before", required=True, help="revision of the old files")
    parser.add_argument("--after", help="revision of the new files (default: the working tree)")
    parser.add_argument("--old", action="append", required=True, help="an old file; repeat for several")
    parser.add_argument("--added", help="file of the lines added on purpose, one per line")
    parser.add_argument("new", nargs="+", help="the new files")
    options = parser.parse_args()

    old = collections.Counter()
    for path in options.old:
        old += counted_lines(read_file(path, options.before))
    new = collections.Counter()
    for path in options.new:
        new += counted_lines(read_file(path, options.after))
    added = collections.Counter()
    if options.added:
        added = counted_lines(read_file(options.added, options.after))

    lost = old - new
    unexpected = (new - old) - added
    for line, count in sorted(lost.items()):
        print(f"lost ({count}x): {line}")
    for line, count in sorted(unexpected.items()):
        print(f"not in the old files and not declared ({count}x): {line}")
    if lost or unexpected:
        print(f"FAIL: {sum(lost.values())} lines lost, {sum(unexpected.values())} lines new")
        return 1
    print(f"PASS: {sum(old.values())} non-blank lines, all moved unchanged; "
          f"{sum((new - old).values())} declared lines added")
    return 0


if __name__ == "__main__":
    sys.exit(main())
