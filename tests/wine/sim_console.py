#!/usr/bin/env python3
"""Runs a console program on a terminal of its own (a pseudo-terminal, as a
user's terminal window is), and prints what the terminal showed.

    sim_console.py [--interrupt-after TEXT] [--timeout S] OUTPUT -- COMMAND...

OUTPUT gets every byte the terminal received. With --interrupt-after, once
TEXT has shown, Ctrl+C is typed (the ^C character, as the keyboard sends it).
The exit status is the command's; 124 when it did not end within the time.
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--interrupt-after")
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("output")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    pid, fd = pty.fork()
    if pid == 0:
        # A wide terminal, so that no line of the program's wraps.
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 1000, 0, 0))
        os.execvp(command[0], command)
    shown = b""
    typed = False
    deadline = time.monotonic() + args.timeout
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:  # the terminal closed: the program has ended
                break
            if not chunk:
                break
            shown += chunk
        if args.interrupt_after and not typed and args.interrupt_after.encode() in shown:
            os.write(fd, b"\x03")
            typed = True
    else:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        open(args.output, "wb").write(shown)
        print(f"sim_console.py: {' '.join(command)} did not end within {args.timeout:.0f} s", file=sys.stderr)
        return 124
    _, status = os.waitpid(pid, 0)
    open(args.output, "wb").write(shown)
    if args.interrupt_after and not typed:
        print(f"sim_console.py: '{args.interrupt_after}' never showed", file=sys.stderr)
        return 125
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
