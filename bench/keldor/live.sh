#!/usr/bin/env bash
# A search that runs beside the event loop, measured: start to the last line in the window
# (result_bench live: GREP.COM into siphonex into a filling result window on a memory terminal,
# until the last line is in and drawn) against GREP.COM alone writing the same output into a
# new file (result_bench grepfile), for 100,000, 1,000,000 and 10,000,000 matching lines, taking
# turns, median of RUNS runs (default 5), on the machine as it is ("quiet") and beside a fixed
# background load ("busy": a third of the cores kept busy by niced spinning processes, started
# and stopped here), with the one-minute load average after each row; the bytes per line the
# window holds above the text; then,
# through a real terminal (live_latency.py), the first line's latency, the key latency while
# 5,000,000 lines stream in, and the wake-ups while GREP is silent against an idle keldor.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$root/bench/cache
bin=${KELDOR_BIN:-$root/build/bin}
fixture=${KELDOR_FIXTURE:-$root/build/tests/fixtures/fixture_grep}
runs=${RUNS:-5}
for f in "$bin/result_bench" "$bin/GREP.COM" "$bin/siphonex" "$bin/keldor" "$fixture"; do
  [ -x "$f" ] || { echo "missing $f (make build)" >&2; exit 1; }
done
export XDG_CONFIG_HOME=$cache/grepcom-config-live
rm -rf "$XDG_CONFIG_HOME"
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
calc() { awk "BEGIN {print $*}"; }
out=$(mktemp)
spinners=()
stop_load() {
  for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${spinners[@]}"; do wait "$pid" 2>/dev/null || true; done
  spinners=()
}
start_load() {
  local count=$(($(nproc) / 3))
  [ "$count" -ge 1 ] || count=1
  for _ in $(seq "$count"); do
    nice -n 19 sh -c 'while :; do :; done' &
    spinners+=("$!")
  done
}
trap 'stop_load; rm -f "$out"' EXIT
load1() { cut -d' ' -f1 /proc/loadavg; }

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; busy: $(($(nproc) / 3 > 0 ? $(nproc) / 3 : 1)) niced spinners"
printf '| matching lines | machine | load | start to last line | GREP.COM alone into a file | ratio | bytes per line above the text |\n|---|---|---|---|---|---|---|\n'
for machine in quiet busy; do
if [ "$machine" = busy ]; then start_load; fi
for n in 100000 1000000 10000000; do
  tree=$cache/live-$n
  if [ ! -s "$tree/lines.txt" ]; then
    mkdir -p "$tree"
    awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "match line %d with some text;\n", i }' \
      >"$tree/lines.txt"
  fi
  live=() alone=()
  for _ in $(seq "$runs"); do
    r=$(cd "$tree" && "$bin/result_bench" live "$bin/GREP.COM" match '*.txt')
    live+=("$(awk '/^live/ {print $3}' <<<"$r")")
    overhead=$(awk '/^live/ {print $7}' <<<"$r")
    # A new file each time, as the capture is, removed at once, as the capture is at the end:
    # its dirty pages would otherwise be written back during the next run.
    rm -f "$out"
    r=$(cd "$tree" && "$bin/result_bench" grepfile "$bin/GREP.COM" match '*.txt' "$out")
    rm -f "$out"
    alone+=("$(awk '/^grep/ {print $3}' <<<"$r")")
  done
  l=$(printf '%s\n' "${live[@]}" | median); a=$(printf '%s\n' "${alone[@]}" | median)
  printf '| %s | %s | %s | %.3f s | %.3f s | %.2f | %s |\n' "$n" "$machine" "$(load1)" "$l" "$a" \
    "$(calc "$l / $a")" "$overhead"
done
stop_load
done
rm -f "$out"
echo
# As many lines as the result window shows beside the preview: a line below them is not drawn.
"$here/live_latency.py" "$bin/keldor" "$fixture" first-line 20
"$here/live_latency.py" "$bin/keldor" "$fixture" keys 200
"$here/live_latency.py" "$bin/keldor" "$fixture" idle 10
