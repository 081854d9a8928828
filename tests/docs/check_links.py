#!/usr/bin/env python3
"""Checks the links between the project's Markdown pages.

Every relative link in README.md, docs/*.md and cluster/slurm/README.md must
name a file that exists and, where it has one, an anchor that a heading of
that file makes (as GitHub makes anchors: lower case, punctuation dropped,
spaces as hyphens, a repeated heading numbered -1, -2, ...).

  check_links.py SOURCE_DIR

Exits with 0 when every link resolves, 1 with the broken ones listed.
"""

import collections
import pathlib
import re
import sys

LINK = re.compile(r"\]\(([^()\s]+)\)")
HEADING = re.compile(r"^(#{1,6}) +(.*?) *#* *$")


def anchor_of(heading):
    slug = heading.strip().lower()
    slug = re.sub(r"[^\w\- ]", "", slug)
    return slug.replace(" ", "-")


def anchors(path):
    made = set()
    seen = collections.Counter()
    inside_fence = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            inside_fence = not inside_fence
            continue
        match = HEADING.match(line)
        if inside_fence or not match:
            continue
        slug = anchor_of(match.group(2))
        made.add(slug if seen[slug] == 0 else f"{slug}-{seen[slug]}")
        seen[slug] += 1
    return made


def links(path):
    inside_fence = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("```"):
            inside_fence = not inside_fence
        elif not inside_fence:
            for target in LINK.findall(line):
                yield number, target


def main():
    source = pathlib.Path(sys.argv[1]).resolve()
    pages = [source / "README.md", source / "cluster/slurm/README.md",
             *sorted((source / "docs").glob("*.md"))]
    broken = []
    checked = 0
    for page in pages:
        for number, target in links(page):
            if re.match(r"[a-z]+:", target):
                continue
            checked += 1
            file_part, _, anchor = target.partition("#")
            linked = (page.parent / file_part).resolve() if file_part else page
            where = f"{page.relative_to(source)}:{number}: {target}"
            if not linked.exists():
                broken.append(f"{where}: no such file")
            elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
                broken.append(f"{where}: no heading makes the anchor #{anchor}")
    for line in broken:
        print(line)
    if broken:
        print(f"FAIL: {len(broken)} of {checked} links are broken")
        return 1
    print(f"PASS: {checked} links resolve")
    return 0


if __name__ == "__main__":
    sys.exit(main())
