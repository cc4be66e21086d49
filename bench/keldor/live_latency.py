#!/usr/bin/env python3
"""Latencies of a running search, through a real terminal.

keldor runs on a pseudo terminal of 100 by 30 cells that this script reads; the fixture GREP
(tests/fixtures/fixture_grep.cpp) plays scripts, so the script knows what appears when.

  first-line: GREP writes a line, notes the monotonic clock just before, and waits; the time until
              the line's text comes out of the terminal is the latency. ROUNDS lines, one at a time.
  keys:       GREP streams LINES lines over about SECONDS seconds ("row 1", "row 2", ...); while they
              come, Ctrl-PgUp takes the window away from the end it followed to its first line,
              then Down is pressed KEYS times, one after the other. Each Down moves the focus
              line onto the next line, which is then drawn again in the focus colour, so its
              whole text ("row N") comes out of the terminal: key to that text is the latency.
  idle:       GREP writes one line and then nothing; over SECONDS seconds, keldor's wake-ups
              (voluntary context switches) and CPU time, to set against an idle keldor.

Prints one line per measurement: median, 99th percentile and the largest value, in milliseconds.
"""
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import fcntl
import termios


class Keldor:
    def __init__(self, keldor, grep, scripts, cwd):
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(cwd)
            os.environ["TERM"] = "xterm-256color"
            os.environ["KELDOR_FIXTURE_SCRIPTS"] = scripts
            os.execv(keldor, [keldor, grep])
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        os.kill(pid, signal.SIGWINCH)
        self.pid, self.fd = pid, fd
        self.buffer = b""

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return b""
        try:
            data = os.read(self.fd, 1 << 20)
        except OSError:
            return b""
        self.buffer += data
        return data

    def drain(self, quiet=0.05):
        while self.read(quiet):
            pass
        self.buffer = b""

    def wait_for(self, pattern, timeout=20.0, raw=False):
        """Waits until PATTERN (bytes regex) is in what came since the last drain; its time.
        Colour changes split a text that is drawn in one go; they are left out unless RAW."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            plain = self.buffer if raw else re.sub(rb"\x1b\[[0-9;?]*m|\x1b\(B", b"", self.buffer)
            if regex.search(plain):
                return time.monotonic_ns()
            self.read(0.5)
        raise RuntimeError("timed out waiting for %r; last output %r" % (pattern, self.buffer[-300:]))

    def send(self, data):
        os.write(self.fd, data)

    def stop(self):
        try:
            self.send(b"\x1bx")
            for _ in range(40):
                self.read(0.05)
                done, _ = os.waitpid(self.pid, os.WNOHANG)
                if done:
                    return
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except (OSError, ChildProcessError):
            pass


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def report(name, values):
    print("%s median_ms %.2f p99_ms %.2f max_ms %.2f samples %d" % (
        name, percentile(values, 50), percentile(values, 99), max(values), len(values)))


def start(args, work, script_name, script):
    with open(os.path.join(work, "scripts", script_name), "w") as f:
        f.write(script)
    k = Keldor(args["keldor"], args["grep"], os.path.join(work, "scripts"), os.path.join(work, "cwd"))
    k.wait_for(rb"File\(s\)")
    k.drain()
    # Ctrl-Y clears the search text; the script's name is the search text.
    k.send(b"\x19" + script_name.encode() + b"\r")
    return k


def first_line(args, work, rounds):
    # Each line is one letter, a different one from the line before, so that on screen every
    # byte of it differs from what stood in its place and it is drawn whole.
    def mark(i):
        return chr(ord("A") + i % 26) * 12
    script = "".join("wait %s/go-%d\nstamp %s/stamp-%d\nout %s\n" % (work, i, work, i, mark(i))
                     for i in range(rounds))
    k = start(args, work, "firstline", script)
    k.wait_for(rb"Searching")
    values = []
    for i in range(rounds):
        k.drain(0.2)
        open(os.path.join(work, "go-%d" % i), "w").close()
        seen = k.wait_for(mark(i).encode())
        with open(os.path.join(work, "stamp-%d" % i)) as f:
            written = int(f.read())
        values.append((seen - written) / 1e6)
    k.stop()
    report("first_line", values)


# The focus line's colours (blue on white) where a row's drawing starts: "\x1b[ROW;COLH", perhaps
# other colour changes, then the focus colours.
FOCUS_ROW = rb"\x1b\[%d;\d+H(?:\x1b\[[0-9;]*m|\x1b\(B)*\x1b\[34m\x1b\[47m"


def keys(args, work, lines, seconds, presses):
    k = start(args, work, "stream", "paced %d %s row\n" % (lines, seconds))
    k.wait_for(rb"row \d")
    time.sleep(0.3)
    values = []
    # Rounds of Down presses from the top: Ctrl-PgUp takes the focus to the first line and the
    # view to the top (away from the end it followed, so the lines stay while the stream goes
    # on); each Down then moves the focus one row down, and that row is drawn again in the
    # focus colours. Key to that drawing is the latency. The first line is on screen row 3.
    per_round = 20
    while len(values) < presses:
        k.drain(0.0)
        k.send(b"\x1b[5;5~")
        time.sleep(0.3)
        for i in range(per_round):
            k.drain(0.0)
            sent = time.monotonic_ns()
            k.send(b"\x1bOB")
            seen = k.wait_for(FOCUS_ROW % (4 + i), timeout=10.0, raw=True)
            values.append((seen - sent) / 1e6)
            time.sleep(0.02)
    # The stream was still coming in at the last key: keldor's GREP still runs.
    children = subprocess.run(["ps", "-o", "comm=", "--ppid", str(k.pid)], capture_output=True,
                              text=True).stdout.split()
    still = "GREP.COM" in children
    k.stop()
    report("key_while_streaming", values)
    print("still_streaming_after_keys %s" % still)


def counters(pid):
    with open("/proc/%d/status" % pid) as f:
        status = f.read()
    switches = int(re.search(r"voluntary_ctxt_switches:\s+(\d+)", status).group(1))
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu_ticks = int(fields[11]) + int(fields[12])
    return switches, cpu_ticks


def idle(args, work, seconds):
    results = {}
    for name, script in (("idle_keldor", None), ("silent_grep", "out only line\nhold\n")):
        if script is None:
            k = Keldor(args["keldor"], args["grep"], os.path.join(work, "scripts"),
                       os.path.join(work, "cwd"))
            k.wait_for(rb"File\(s\)")
        else:
            k = start(args, work, "silent", script)
            k.wait_for(rb"only line")
        time.sleep(1.0)
        k.drain(0.2)
        before = counters(k.pid)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            k.read(end - time.monotonic())
        after = counters(k.pid)
        k.stop()
        results[name] = ((after[0] - before[0]) / seconds,
                         (after[1] - before[1]) * 1000.0 / os.sysconf("SC_CLK_TCK"))
        print("%s wakeups_per_second %.2f cpu_ms %.1f over_seconds %d" % (
            name, results[name][0], results[name][1], seconds))


def main():
    if len(sys.argv) < 4:
        print("usage: live_latency.py KELDOR FIXTURE_GREP first-line|keys|idle [N]", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="keldor-live-bench-")
    os.makedirs(os.path.join(work, "scripts"))
    os.makedirs(os.path.join(work, "cwd"))
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    grep = os.path.join(work, "GREP.COM")
    shutil.copy(sys.argv[2], grep)
    args = {"keldor": os.path.abspath(sys.argv[1]), "grep": grep}
    try:
        what = sys.argv[3]
        if what == "first-line":
            first_line(args, work, int(sys.argv[4]) if len(sys.argv) > 4 else 30)
        elif what == "keys":
            keys(args, work, 5000000, 20, int(sys.argv[4]) if len(sys.argv) > 4 else 200)
        elif what == "idle":
            idle(args, work, int(sys.argv[4]) if len(sys.argv) > 4 else 10)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
