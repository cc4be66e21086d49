#!/usr/bin/env bash
# Typing and seeing. Search as you type over the Linux 6.1 tree (mask *.c, subdirectories):
# three words typed a character at a time, at an everyday pace (a key every 200 ms) and fast (a
# key every 80 ms, faster than the pause, so searches wait for it), the time from each key to
# the first line of its search on the screen, and what the stopped searches left behind.
# Narrowing a window of 1,000,000 and of 10,000,000 lines (kernel source lines, a file header
# every 50): the time of each key of a word typed a character at a time, of a fresh pass over
# every line, and the bytes the narrowing holds per line. RUNS rounds (default 3); medians and
# the 99th percentile over all keys.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$root/bench/cache
bin=${KELDOR_BIN:-$root/build/bin}
runs=${RUNS:-3}
bench=$bin/type_bench
for f in "$bench" "$bin/GREP.COM" "$bin/siphonex"; do
  [ -x "$f" ] || { echo "missing $f (make build)" >&2; exit 1; }
done
"$root/bench/grep/prepare.sh"
tree=$cache/linux-source-6.1
export XDG_CONFIG_HOME=$cache/grepcom-config
rm -rf "$XDG_CONFIG_HOME"

# The P-th percentile of the numbers on standard input.
pct() { sort -g | awk -v p="$1" '{a[NR]=$1} END {i=int((NR*p+99)/100); if (i<1) i=1; print a[i]}'; }

printf '| measurement | p50 | p99 | max | target |\n|---|---|---|---|---|\n'
for gap in 200 80; do
  keys=() left=""
  for _ in $(seq "$runs"); do
    out=$(cd "$tree" && "$bench" type "$bin/GREP.COM" 90 "$gap" task_struct spin_lock kmalloc)
    keys+=($(awk '/^key/ {print $2}' <<<"$out"))
    left=$(awk '/^left/ {print "processes " $3 ", run directories " $5 ", descriptors " $7}' <<<"$out")
  done
  printf '| search as you type, a key every %s ms, key to first line | %s ms | %s ms | %s ms | p50 <= 100, p99 <= 300 |\n' \
    "$gap" "$(printf '%s\n' "${keys[@]}" | pct 50)" "$(printf '%s\n' "${keys[@]}" | pct 99)" \
    "$(printf '%s\n' "${keys[@]}" | pct 100)"
done
echo "left by the stopped searches: $left"

lines=$cache/kernel-c.txt
for n in 1000000 10000000; do
  keys=() fresh=() bytes=""
  for _ in $(seq "$runs"); do
    out=$("$bench" narrow "$lines" "$n" spin_lock)
    keys+=($(awk '/^key/ {print $2}' <<<"$out"))
    fresh+=($(awk '/^fresh/ {print $2}' <<<"$out"))
    bytes=$(awk '/^bytes_per_line/ {print $2}' <<<"$out")
  done
  target=$([ "$n" = 1000000 ] && echo "p50 <= 50" || echo "p50 <= 500")
  printf '| narrow %s lines, a key | %s ms | %s ms | %s ms | %s |\n' "$n" \
    "$(printf '%s\n' "${keys[@]}" | pct 50)" "$(printf '%s\n' "${keys[@]}" | pct 99)" \
    "$(printf '%s\n' "${keys[@]}" | pct 100)" "$target"
  printf '| narrow %s lines, a fresh pass | %s ms | | | |\n' "$n" "$(printf '%s\n' "${fresh[@]}" | pct 50)"
  printf '| narrow %s lines, bytes held per line | %s | | | <= 8 |\n' "$n" "$bytes"
done
