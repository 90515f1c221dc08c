#!/usr/bin/env python3
"""apt_mirror.py against apt source files written as machines have them."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

ONE_LINE = """\
# deb http://commented.example/debian bookworm main
deb-src http://source.example/debian bookworm main
deb [ arch=amd64 signed-by=/usr/share/keyrings/a.gpg ] http://main.example/debian/ bookworm main # note
deb http://security.example/debian-security bookworm-security main
"""
DEB822 = """\
Types: deb deb-src
# a comment inside the stanza
URIs: mirror+file:/etc/apt/mirrors/debian.list
 http://local.example/debian
Suites: bookworm bookworm-updates
Components: main

Types: deb
URIs: http://off.example/debian-security
Suites: bookworm-security
Enabled: no
"""
UBUNTU_LIKE = "deb http://other.example/ubuntu jammy main\n"

# (files as name -> text, suite, the address expected or None for none)
CASES = [
    ({"a.list": ONE_LINE}, "bookworm", "http://main.example/debian"),
    ({"a.list": ONE_LINE}, "bookworm-security", "http://security.example/debian-security"),
    # Only addresses debootstrap fetches from; a continuation line counts.
    ({"b.sources": DEB822}, "bookworm", "http://local.example/debian"),
    ({"b.sources": DEB822}, "bookworm-updates", "http://local.example/debian"),
    # A disabled stanza is not a source.
    ({"b.sources": DEB822}, "bookworm-security", None),
    ({"b.sources": DEB822, "a.list": ONE_LINE}, "bookworm-security", "http://security.example/debian-security"),
    ({"c.list": UBUNTU_LIKE}, "bookworm", None),
    ({}, "bookworm", None),
]


def run(files, suite):
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for name, text in sorted(files.items()):
            paths.append(os.path.join(folder, name))
            with open(paths[-1], "w", encoding="utf-8") as file:
                file.write(text)
        done = subprocess.run([sys.executable, os.path.join(HERE, "apt_mirror.py"), suite] +
                              (paths or [os.path.join(folder, "missing.list")]),
                              capture_output=True, text=True, check=False)
        return done.stdout.strip() or None, done.returncode


def main():
    failures = 0
    for files, suite, expected in CASES:
        got, status = run(files, suite)
        if got != expected or status != (0 if expected else 1):
            failures += 1
            print(f"FAIL {sorted(files)} {suite}: got {got!r} (status {status}), expected {expected!r}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
