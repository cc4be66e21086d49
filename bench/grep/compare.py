"""Runs the GREP.COM benchmark's queries and measures wall time and peak memory.

Each query runs GREP.COM, ripgrep (--no-ignore, so both search the same files) and, on all cores
of a quiet machine, GNU grep side by side: every round runs them once, in turn, so that a passing
load on the machine hits all of them alike, and each round's pair gives a ratio. Output goes into
a pipe that is read as a reader would (GNU grep stops early when it sees /dev/null), or for the
rows marked so, to /dev/null. The tree queries and the one-file query also run on 4 and 2 cores
(taskset). Every row is measured twice: on the machine as it is ("quiet"), and with a fixed
background load ("busy": a third of the cores kept busy by niced spinning processes, started
before the row and stopped after it). Wall time is the median over the rounds, the ratio the
median of the pairs' ratios with their spread (25th to 75th percentile); peak memory is the
largest resident set size of any run, from the kernel's accounting of the child. Before the
timings, the output of GREP.COM and ripgrep is compared: per-file counts on the tree (over the
files both report; files only one of them reports are listed by kind), line counts on the big
files. Last, the literal query on 2 cores up to all of them gives GREP.COM's curve over cores.
"""
import argparse
import os
import re
import shlex
import subprocess
import statistics
import tempfile
import time

LITERAL = "PM_RESUME"
REGEX = "[A-Z]+_SUSPEND"
NEVER = "zq_never_found_zq"


def queries(grepcom, big, lines, lines10):
    q = shlex.quote
    # name, where, GREP.COM, ripgrep, GNU grep, the count form of GREP.COM and ripgrep (for the
    # check), output to /dev/null
    tree = [
        ("literal, line numbers", f"-r-ond {LITERAL}", f"-n {LITERAL}", f"-rn {LITERAL}",
         f"-r-cod {LITERAL}", f"-c {LITERAL}"),
        ("literal, ignore case", f"-r-ondi {LITERAL}", f"-n -i {LITERAL}", f"-rni {LITERAL}",
         f"-r-codi {LITERAL}", f"-c -i {LITERAL}"),
        ("regex [A-Z]+_SUSPEND", f"-ond {q(REGEX)}", f"-n {q(REGEX)}", f"-rnE {q(REGEX)}",
         f"-cod {q(REGEX)}", f"-c {q(REGEX)}"),
        ("word search", f"-r-ondw {LITERAL}", f"-n -w {LITERAL}", f"-rnw {LITERAL}",
         f"-r-codw {LITERAL}", f"-c -w {LITERAL}"),
        ("count only", f"-r-cod {LITERAL}", f"-c {LITERAL}", f"-rc {LITERAL}", None, None),
        ("file names only", f"-r-ld {LITERAL}", f"-l {LITERAL}", f"-rl {LITERAL}", None, None),
        ("`-n the`, 1.1M lines out", "-r-ond the", "-n the", "-rn the", "-r-cod the", "-c the"),
    ]
    rows = []
    for name, ours, rg, gnu, ours_count, rg_count in tree:
        check = None
        if ours_count:
            check = (f"{grepcom} {ours_count} *.*", f"rg --no-ignore {rg_count}")
        rows.append((name, "tree", f"{grepcom} {ours} *.*", f"rg --no-ignore {rg}",
                     f"grep {gnu} .", check, False))
        if name.startswith("`-n the`"):
            rows.append((name + ", to /dev/null", "tree", f"{grepcom} {ours} *.*",
                         f"rg --no-ignore {rg}", None, None, True))
    for sink in (False, True):
        rows.append(("every line of the 5M-line file" + (", to /dev/null" if sink else ""),
                     "lines", f"{grepcom} -r-ov {NEVER} {lines}", f"rg -v {NEVER} {lines}",
                     None if sink else f"grep -v {NEVER} {lines}",
                     None if sink else ("lines", ""), sink))
    # To a file as well: /dev/null would let GREP.COM stop at the first line.
    for sink in (False, "file"):
        rows.append(("10M matching lines of one file, in order" + (", to a file" if sink else ""),
                     "lines10", f"{grepcom} -r-ov {NEVER} {lines10}", f"rg -v {NEVER} {lines10}",
                     None, None if sink else ("lines", ""), sink))
    rows.append(("inverted count, big file", "big", f"{grepcom} -r-vc {LITERAL} {big}",
                 f"rg -vc {LITERAL} {big}", f"grep -vc {LITERAL} {big}", None, False))
    rows.append(("literal, big file", "big", f"{grepcom} -r-o {LITERAL} {big}",
                 f"rg {LITERAL} {big}", f"grep {LITERAL} {big}", ("lines", ""), False))
    return rows


# The extended dialect (e) on the tree: name, GREP.COM with e, the small dialect (r) on the same
# query, ripgrep. Five words have no form in the small dialect (r); its reference is the first
# word alone, which is what one of five searches would cost.
def extended_queries():
    q = shlex.quote
    words = "PM_RESUME|PM_SUSPEND|PM_FREEZE|PM_THAW|PM_RESTORE"
    word = q(r"\bsuspend\b")
    return [
        ("e: alternation of five words", f"-eond {q(words)}", "-r-ond PM_RESUME",
         f"-n {q(words)}", f"-ecod {q(words)}", f"-c {q(words)}"),
        ("e: counted repetition 0x[0-9a-f]{8}", f"-eond {q('0x[0-9a-f]{8}')}",
         f"-ond {q('0x' + '[0-9a-f]' * 8)}", f"-n {q('0x[0-9a-f]{8}')}",
         f"-ecod {q('0x[0-9a-f]{8}')}", f"-c {q('0x[0-9a-f]{8}')}"),
        ("e: \\bsuspend\\b", f"-eond {word}", "-r-ondw suspend", f"-n {word}",
         f"-ecod {word}", f"-c {word}"),
    ]

READ_BUFFER = bytearray(1 << 20)


def run_once(command, cwd, sink):
    start = time.perf_counter()
    if sink == "file":
        with tempfile.TemporaryFile() as out:
            start = time.perf_counter()
            subprocess.run(shlex.split(command), cwd=cwd, stdout=out, stderr=subprocess.DEVNULL)
            return time.perf_counter() - start
    if sink:
        subprocess.run(shlex.split(command), cwd=cwd, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        return time.perf_counter() - start
    child = subprocess.Popen(shlex.split(command), cwd=cwd, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, bufsize=0)
    # Read into one buffer, as a reader that keeps up would: no allocation per read.
    while child.stdout.readinto(READ_BUFFER):
        pass
    child.wait()
    return time.perf_counter() - start


class Load:
    """A fixed background load while a row is measured: `count` niced spinning processes."""

    def __init__(self, count):
        self.count = count
        self.spinners = []

    def __enter__(self):
        for _ in range(self.count):
            self.spinners.append(subprocess.Popen(
                ["nice", "-n", "19", "sh", "-c", "while :; do :; done"]))
        if self.count:
            time.sleep(0.5)  # let them take their cores
        return self

    def __exit__(self, *exc):
        for spinner in self.spinners:
            spinner.kill()
        for spinner in self.spinners:
            spinner.wait()
        self.spinners = []


# The child's own peak, from GNU time: a forked Python child would count Python's pages too.
def peak_rss_mb(command, cwd, sink):
    with tempfile.NamedTemporaryFile() as report, tempfile.TemporaryFile() as file:
        args = ["/usr/bin/time", "-f", "%M", "-o", report.name] + shlex.split(command)
        out = file if sink == "file" else subprocess.DEVNULL if sink else subprocess.PIPE
        child = subprocess.Popen(args, cwd=cwd, stdout=out, stderr=subprocess.DEVNULL)
        while not sink and child.stdout.readinto(READ_BUFFER):
            pass
        child.wait()
        with open(report.name) as text:
            return int(text.read().split()[-1]) / 1024.0


def quartiles(values):
    values = sorted(values)
    if len(values) < 4:
        return values[0], values[-1]
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def measure(commands, cwd, runs, sink, warmup=2, memory_runs=3):
    """Medians, the median of the first two commands' paired ratios with their spread, and
    (with memory_runs) peak memory."""
    times = [[] for _ in commands]
    for round_number in range(warmup + runs):
        order = list(range(len(commands)))
        shift = round_number % len(commands)
        for index in order[shift:] + order[:shift]:
            elapsed = run_once(commands[index], cwd, sink)
            if round_number >= warmup:
                times[index].append(elapsed)
    ratios = [a / b for a, b in zip(times[0], times[1])]
    peaks = [max(peak_rss_mb(command, cwd, sink) for _ in range(memory_runs))
             for command in commands] if memory_runs else None
    return ([statistics.median(t) for t in times], statistics.median(ratios), quartiles(ratios),
            peaks)


def output_of(command, cwd):
    return subprocess.run(shlex.split(command), cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout


def per_file_counts(text):
    counts = {}
    for line in text.decode("utf-8", "replace").splitlines():
        name, _, count = line.rpartition(":")
        if name and count.isdigit():
            counts[name] = int(count)
    return counts


def check(name, check_commands, ours, theirs, cwd):
    """Compares GREP.COM's output with ripgrep's; returns one line of the report."""
    if check_commands[0] == "lines":
        a = output_of(ours, cwd).count(b"\n")
        b = output_of(theirs, cwd).count(b"\n")
        verdict = "equal" if a == b else "DIFFERENT"
        return f"| {name} | lines out | {a} | {b} | {verdict} |"
    a = per_file_counts(output_of(check_commands[0], cwd))
    b = per_file_counts(output_of(check_commands[1], cwd))
    both = sorted(set(a) & set(b))
    differ = [f for f in both if a[f] != b[f]]
    only_ours = set(a) - set(b)
    only_theirs = set(b) - set(a)
    links = sum(1 for f in only_ours if os.path.islink(os.path.join(cwd, f)))
    total_a = sum(a[f] for f in both)
    total_b = sum(b[f] for f in both)
    verdict = "equal" if not differ else f"DIFFERENT in {len(differ)} files: {differ[:3]}"
    extra = (f"; only GREP.COM: {len(only_ours)} ({links} symbolic links to files, which ripgrep"
             f" does not follow); only ripgrep: {len(only_theirs)}")
    return (f"| {name} | matching lines in the {len(both)} files both report | {total_a} |"
            f" {total_b} | {verdict}{extra} |")


def curve(grepcom, tree, cores, runs):
    """The literal tree query pinned to 2, 4, ... cores and all of them, on the quiet machine."""
    counts = sorted({k for k in range(2, cores + 1, 2)} | {cores})
    rows = ["| cores | GREP.COM | ripgrep | GREP.COM / ripgrep | spread |",
            "|---:|---:|---:|---:|---|"]
    for count in counts:
        prefix = f"taskset -c 0-{count - 1} "
        commands = [f"{prefix}{grepcom} -r-ond {LITERAL} *.*",
                    f"{prefix}rg --no-ignore -n {LITERAL} ."]
        medians, ratio, (low, high), _ = measure(commands, tree, runs, False, memory_runs=0)
        rows.append(f"| {count} | {medians[0]:.3f} s | {medians[1]:.3f} s | {ratio:.2f}x |"
                    f" {low:.2f}-{high:.2f} |")
        print(rows[-1], flush=True)
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--grepcom", required=True)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--big", required=True)
    parser.add_argument("--lines", required=True)
    parser.add_argument("--lines10", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--only", default="", help="run only the queries whose name has this")
    options = parser.parse_args()
    cores = len(os.sched_getaffinity(0))
    spinners = max(1, cores // 3)
    size = os.path.getsize(options.big) / 1e6
    # Warm the page cache with every file once.
    subprocess.run(["rg", "--no-ignore", "-c", "-j", str(cores), "zzzzzz", options.tree,
                    options.big, options.lines, options.lines10], stdout=subprocess.DEVNULL)
    load = os.getloadavg()
    where = {"tree": options.tree, "big": os.path.dirname(options.big),
             "lines": os.path.dirname(options.lines), "lines10": os.path.dirname(options.lines10)}
    started = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    lines = [
        f"Measured {started} on {cores} cores (and on 4 and 2 of them with taskset), warm cache;"
        f" load average {load[0]:.1f} / {load[1]:.1f} / {load[2]:.1f} at the start. \"busy\""
        f" rows ran beside {spinners} niced spinning processes; the load column is the one-minute"
        " load average after the row. The tree is linux-source-6.1, the big file its .c files"
        f" joined ({size:.0f} MB), the 5M-line and 10M-line files its first five and ten million"
        f" lines. Times are medians of {options.runs} interleaved runs, the ratio the median of"
        " the runs' GREP.COM / ripgrep pairs with their spread (25th-75th percentile); peak memory"
        " is the largest resident size of three more runs, on the quiet machine.",
        "",
        "| query | cores | machine | load | GREP.COM | ripgrep | GNU grep | GREP.COM / ripgrep"
        " | spread | peak MB GREP.COM | peak MB ripgrep | memory ratio |",
        "|---|---:|---|---:|---:|---:|---:|---:|---|---:|---:|---:|",
    ]
    one_file = {}
    checks = ["| query | compared | GREP.COM | ripgrep | result |", "|---|---|---:|---:|---|"]
    for name, kind, grepcom, rg, grep, check_commands, sink in queries(
            options.grepcom, options.big, options.lines, options.lines10):
        if options.only and options.only not in name:
            continue
        cwd = where[kind]
        if check_commands:
            checks.append(check(name, check_commands, grepcom, rg, cwd))
            print(checks[-1], flush=True)
        settings = [(str(cores), "")]
        if (kind == "tree" and not sink) or kind == "lines10":
            settings += [("4", "taskset -c 0-3 "), ("2", "taskset -c 0,1 ")]
        for label, prefix in settings:
            for machine in ("quiet", "busy"):
                commands = [prefix + grepcom, prefix + rg]
                if grep and not prefix and machine == "quiet":
                    commands.append(grep)
                with Load(spinners if machine == "busy" else 0):
                    medians, ratio, (low, high), peaks = measure(
                        commands, cwd, options.runs, sink,
                        memory_runs=3 if machine == "quiet" else 0)
                if kind == "lines10":
                    one_file[(label, machine)] = medians[0]
                gnu = f"{medians[2]:.3f} s" if len(medians) > 2 else "-"
                memory = (f"{peaks[0]:.1f} | {peaks[1]:.1f} | {peaks[0] / peaks[1]:.2f}x"
                          if peaks else "- | - | -")
                lines.append(
                    f"| {name} | {label} | {machine} | {os.getloadavg()[0]:.1f} |"
                    f" {medians[0]:.3f} s | {medians[1]:.3f} s | {gnu} | {ratio:.2f}x |"
                    f" {low:.2f}-{high:.2f} | {memory} |")
                print(lines[-1], flush=True)
        if kind == "lines10":
            for machine in ("quiet", "busy"):
                if (str(cores), machine) in one_file and ("2", machine) in one_file:
                    scale = one_file[(str(cores), machine)] / one_file[("2", machine)]
                    lines.append(f"| {name}: {cores} cores / 2 cores, GREP.COM | | {machine} |"
                                 f" | {scale:.2f}x | | | | | | | |")
                    print(lines[-1], flush=True)
            one_file = {}
    extended = [
        "| query | cores | GREP.COM e | small dialect (r) | ripgrep | e / r |"
        " e / ripgrep |",
        "|---|---:|---:|---:|---:|---:|---:|",
    ]
    for name, ours, small, rg, ours_count, rg_count in extended_queries():
        if options.only and options.only not in name:
            continue
        cwd = options.tree
        e_command = f"{options.grepcom} {ours} *.*"
        rg_command = f"rg --no-ignore {rg}"
        checks.append(check(name, (f"{options.grepcom} {ours_count} *.*",
                                   f"rg --no-ignore {rg_count}"), e_command, rg_command, cwd))
        print(checks[-1], flush=True)
        commands = [e_command, f"{options.grepcom} {small} *.*", rg_command]
        medians, _, _, _ = measure(commands, cwd, options.runs, False, memory_runs=0)
        extended.append(
            f"| {name} | {cores} | {medians[0]:.3f} s | {medians[1]:.3f} s | {medians[2]:.3f} s |"
            f" {medians[0] / medians[1]:.2f}x | {medians[0] / medians[2]:.2f}x |")
        print(extended[-1], flush=True)
    if len(extended) > 2:
        lines += ["", "The extended dialect against the small one (r) (on the same query where it"
                  " has one; for five words, the first word alone) and ripgrep:", ""] + extended
    load = os.getloadavg()
    lines.append("")
    lines.append(f"Load average at the end: {load[0]:.1f} / {load[1]:.1f} / {load[2]:.1f}.")
    lines.append("")
    lines += checks
    lines.append("")
    lines += curve(options.grepcom, options.tree, cores, options.runs)
    with open(options.out, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
