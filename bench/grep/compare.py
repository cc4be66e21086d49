"""Runs the GREP.COM benchmark's queries and measures wall time and peak memory.

Each query runs GREP.COM, ripgrep (--no-ignore, so both search the same files) and GNU grep side
by side: every round runs the three once, in turn, so that a passing load on the machine hits
all of them alike. Output goes into a pipe that is read as a reader would (GNU grep stops early
when it sees /dev/null). Wall time is the median over the rounds; peak memory is the largest
resident set size of any run, from the kernel's accounting of the child.
"""
import argparse
import json
import os
import shlex
import subprocess
import statistics
import tempfile
import time

LITERAL = "PM_RESUME"
REGEX = "[A-Z]+_SUSPEND"


def queries(grepcom, big):
    q = shlex.quote
    return [
        ("literal, line numbers", "tree",
         f"{grepcom} -r-ond {LITERAL} *.*", f"rg --no-ignore -n {LITERAL}",
         f"grep -rn {LITERAL} ."),
        ("literal, ignore case", "tree",
         f"{grepcom} -r-ondi {LITERAL} *.*", f"rg --no-ignore -n -i {LITERAL}",
         f"grep -rni {LITERAL} ."),
        ("regex [A-Z]+_SUSPEND", "tree",
         f"{grepcom} -ond {q(REGEX)} *.*", f"rg --no-ignore -n {q(REGEX)}",
         f"grep -rnE {q(REGEX)} ."),
        ("word search", "tree",
         f"{grepcom} -r-ondw {LITERAL} *.*", f"rg --no-ignore -n -w {LITERAL}",
         f"grep -rnw {LITERAL} ."),
        ("count only", "tree",
         f"{grepcom} -r-cod {LITERAL} *.*", f"rg --no-ignore -c {LITERAL}",
         f"grep -rc {LITERAL} ."),
        ("file names only", "tree",
         f"{grepcom} -r-ld {LITERAL} *.*", f"rg --no-ignore -l {LITERAL}",
         f"grep -rl {LITERAL} ."),
        ("inverted count, big file", "big",
         f"{grepcom} -r-vc {LITERAL} {big}", f"rg -vc {LITERAL} {big}",
         f"grep -vc {LITERAL} {big}"),
        ("literal, big file", "big",
         f"{grepcom} -r-o {LITERAL} {big}", f"rg {LITERAL} {big}", f"grep {LITERAL} {big}"),
    ]


def run_once(command, cwd):
    start = time.perf_counter()
    child = subprocess.Popen(shlex.split(command), cwd=cwd, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
    while child.stdout.read(1 << 20):
        pass
    child.wait()
    return time.perf_counter() - start


# The child's own peak, from GNU time: a forked Python child would count Python's pages too.
def peak_rss_mb(command, cwd):
    with tempfile.NamedTemporaryFile() as report:
        args = ["/usr/bin/time", "-f", "%M", "-o", report.name] + shlex.split(command)
        child = subprocess.Popen(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        while child.stdout.read(1 << 20):
            pass
        child.wait()
        with open(report.name) as text:
            return int(text.read().split()[-1]) / 1024.0


def measure(commands, cwd, runs, warmup=2, memory_runs=3):
    times = [[] for _ in commands]
    for round_number in range(warmup + runs):
        order = list(range(len(commands)))
        shift = round_number % len(commands)
        for index in order[shift:] + order[:shift]:
            elapsed = run_once(commands[index], cwd)
            if round_number >= warmup:
                times[index].append(elapsed)
    peaks = [max(peak_rss_mb(command, cwd) for _ in range(memory_runs)) for command in commands]
    return [statistics.median(t) for t in times], peaks


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--grepcom", required=True)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--big", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()
    cores = len(os.sched_getaffinity(0))
    size = os.path.getsize(options.big) / 1e6
    # Warm the page cache with every file once.
    subprocess.run(["rg", "--no-ignore", "-c", "-j", str(cores), "zzzzzz", options.tree,
                    options.big], stdout=subprocess.DEVNULL)
    lines = [
        f"Measured on {cores} cores, warm cache; the tree is linux-source-6.1, the big file its"
        f" .c files joined ({size:.0f} MB). Times are medians of {options.runs} interleaved runs;"
        " peak memory is the largest resident size of three more runs.",
        "",
        "| query | GREP.COM | ripgrep | GNU grep | GREP.COM / ripgrep | peak MB GREP.COM"
        " | peak MB ripgrep | memory ratio |",
        "|---|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for name, where, grepcom, rg, grep in queries(options.grepcom, options.big):
        cwd = options.tree if where == "tree" else os.path.dirname(options.big)
        (ours, theirs, gnu), (rss_ours, rss_theirs, _) = measure([grepcom, rg, grep], cwd,
                                                                 options.runs)
        lines.append(
            f"| {name} | {ours:.3f} s | {theirs:.3f} s | {gnu:.3f} s | {ours / theirs:.2f}x"
            f" | {rss_ours:.1f} | {rss_theirs:.1f} | {rss_ours / rss_theirs:.2f}x |")
        print(lines[-1], flush=True)
    with open(options.out, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
