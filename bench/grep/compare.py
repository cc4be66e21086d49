"""Runs the GREP.COM benchmark's queries with hyperfine and measures peak memory.

Each query runs GREP.COM, ripgrep (--no-ignore, so both search the same files) and GNU grep
side by side in one hyperfine call, output piped as a reader would take it. Peak memory is the
maximum resident set size that /usr/bin/time reports for one run of each command.
"""
import argparse
import json
import os
import shlex
import subprocess
import tempfile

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


def median_times(commands, cwd, runs):
    with tempfile.NamedTemporaryFile(suffix=".json") as export:
        args = ["hyperfine", "--shell=none", "--output=pipe", "--warmup", "2", "--runs",
                str(runs), "--ignore-failure", "--style", "none", "--export-json", export.name]
        subprocess.run(args + commands, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
        with open(export.name) as results:
            return [r["median"] for r in json.load(results)["results"]]


def peak_rss_mb(command, cwd):
    with tempfile.NamedTemporaryFile() as report:
        args = ["/usr/bin/time", "-f", "%M", "-o", report.name] + shlex.split(command)
        subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        with open(report.name) as text:
            return int(text.read().split()[-1]) / 1024.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--grepcom", required=True)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--big", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()
    cores = os.cpu_count()
    size = os.path.getsize(options.big) / 1e6
    lines = [
        f"Measured on {cores} cores, warm cache; the tree is linux-source-6.1, the big file its"
        f" .c files joined ({size:.0f} MB). Times are hyperfine medians of {options.runs} runs.",
        "",
        "| query | GREP.COM | ripgrep | GNU grep | GREP.COM / ripgrep | peak MB GREP.COM"
        " | peak MB ripgrep | memory ratio |",
        "|---|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for name, where, grepcom, rg, grep in queries(options.grepcom, options.big):
        cwd = options.tree if where == "tree" else os.path.dirname(options.big)
        ours, theirs, gnu = median_times([grepcom, rg, grep], cwd, options.runs)
        rss_ours = peak_rss_mb(grepcom, cwd)
        rss_theirs = peak_rss_mb(rg, cwd)
        lines.append(
            f"| {name} | {ours:.3f} s | {theirs:.3f} s | {gnu:.3f} s | {ours / theirs:.2f}x"
            f" | {rss_ours:.1f} | {rss_theirs:.1f} | {rss_ours / rss_theirs:.2f}x |")
        print(lines[-1], flush=True)
    with open(options.out, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
