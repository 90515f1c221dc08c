#!/usr/bin/env python3
"""Prints the address this machine's apt fetches a Debian suite from.

    apt_mirror.py SUITE [SOURCES_FILE...]

SUITE is e.g. bookworm or bookworm-security. The files default to apt's own:
/etc/apt/sources.list and /etc/apt/sources.list.d/*.list (one line per
source) and /etc/apt/sources.list.d/*.sources (deb822 stanzas). The first
enabled "deb" source that lists SUITE wins; none prints nothing and exits 1.
Only addresses debootstrap can fetch from count (http, https, ftp, file).
"""
import glob
import re
import sys

FETCHABLE = re.compile(r"^(https?|ftp|file):")


def one_line_sources(text):
    """(types, uris, suites) of each line of a sources.list file."""
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        kind, _, rest = line.partition(" ")
        rest = rest.strip()
        # Options: "[arch=amd64 signed-by=...]", spaces allowed inside.
        if rest.startswith("["):
            rest = rest.partition("]")[2].strip()
        words = rest.split()
        if len(words) >= 2:
            yield [kind], [words[0]], [words[1]]


def deb822_sources(text):
    """(types, uris, suites) of each enabled stanza of a .sources file."""
    stanzas, fields, name = [], {}, None
    for line in text.splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if fields:
                stanzas.append(fields)
            fields, name = {}, None
        elif line[0] in " \t" and name:
            fields[name] += " " + line.strip()
        elif ":" in line:
            name, _, value = line.partition(":")
            name = name.strip().lower()
            fields[name] = value.strip()
    for fields in stanzas:
        if fields.get("enabled", "yes").lower() == "no":
            continue
        yield fields.get("types", "").split(), fields.get("uris", "").split(), fields.get("suites", "").split()


def sources(paths):
    for path in paths:
        try:
            with open(path, encoding="utf-8") as file:
                text = file.read()
        except OSError:
            continue
        yield from (deb822_sources if path.endswith(".sources") else one_line_sources)(text)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    suite = sys.argv[1]
    paths = sys.argv[2:] or (["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list"))
                             + sorted(glob.glob("/etc/apt/sources.list.d/*.sources")))
    for types, uris, suites in sources(paths):
        if "deb" in types and suite in suites:
            for uri in uris:
                if FETCHABLE.match(uri):
                    print(uri.rstrip("/"))
                    return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
