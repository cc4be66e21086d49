#!/usr/bin/env bash
# Scrolling a 1,000,000-line result window (C headers from /usr/include, tabs and all, cut at 255
# bytes, with CR LF as siphonex writes them): keys per second, median of RUNS runs (default 5),
# without a search text and with one whose matches are found in every drawn row. The figure is
# keys per processor second of the benchmark, which a busy machine moves less than the wall clock.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$root/bench/cache
bin=${KELDOR_BIN:-$root/build/bin}
runs=${RUNS:-5}
bench=$bin/scroll_bench
[ -x "$bench" ] || { echo "missing $bench (make build)" >&2; exit 1; }
mkdir -p "$cache"
lines=$cache/keldor-1m-headers.txt
if [ ! -s "$lines" ]; then
  find /usr/include -name '*.h' -type f | LC_ALL=C sort | xargs cat 2>/dev/null |
    head -n 1000000 | cut -c1-255 | sed 's/$/\r/' >"$lines"
fi
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
  for _ in $(seq "$runs"); do
    "$bench" "$lines" "$@" | awk '{print $NF}'
  done | median
}
plain=$(measure)
text=$(measure int)
printf '| scrolling %s lines | keys per second |\n|---|---|\n' "$(wc -l <"$lines")"
printf '| no search text | %s |\n| search text "int" | %s |\n' "$plain" "$text"
