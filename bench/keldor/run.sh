#!/usr/bin/env bash
# Keldor's result windows against the tools they stand beside: a real search (GREP.COM piped into
# siphonex into a result window, "NULL" in *.c of the kernel tree, about 237,000 lines) against
# GREP.COM alone writing the same output into a new file (to /dev/null it would stop at each
# file's first line), both started and timed by result_bench in
# the same way; loading a 1,000,000-line KELDOR.$$$ against wc -l on the same file; the bytes a
# window holds per line above the lines' own; and scrolling to the end and back. Warm cache,
# median of RUNS runs (default 5); the search and GREP.COM alone take turns, so a busy moment of
# the machine falls on both. Then the running search (live.sh) and Keldor at rest (idle.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$root/bench/cache
bin=${KELDOR_BIN:-$root/build/bin}
runs=${RUNS:-5}
bench=$bin/result_bench
grepcom=$bin/GREP.COM
for f in "$bench" "$grepcom" "$bin/siphonex"; do
  [ -x "$f" ] || { echo "missing $f (make build)" >&2; exit 1; }
done
"$root/bench/grep/prepare.sh"
tree=$cache/linux-source-6.1
export XDG_CONFIG_HOME=$cache/grepcom-config
rm -rf "$XDG_CONFIG_HOME"

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now() { date +%s.%N; }
calc() { awk "BEGIN {print $*}"; }

# The 1,000,000-line file: kernel source lines with CR LF, as siphonex writes them.
lines=$cache/keldor-1m.txt
[ -s "$lines" ] || head -n 1000000 "$cache/kernel-c.txt" | cut -c1-255 | sed 's/$/\r/' >"$lines"

load=() wc=() search=() grep=() pipeline=() window=()
for _ in $(seq "$runs"); do
  out=$("$bench" load "$lines")
  load+=("$(awk '/^load/ {print $3}' <<<"$out")")
  overhead=$(awk '/^load/ {print $7}' <<<"$out")
  scroll=$(awk '/^scroll/ {print $3}' <<<"$out")
  t=$(now); wc -l "$lines" >/dev/null; wc+=("$(calc "$(now) - $t")")
  out=$(cd "$tree" && "$bench" search "$grepcom" NULL '*.c')
  search+=("$(awk '/^search/ {print $3}' <<<"$out")")
  found=$(awk '/^search/ {print $5}' <<<"$out")
  search_overhead=$(awk '/^search/ {print $7}' <<<"$out")
  pipeline+=("$(awk '/^parts/ {print $3}' <<<"$out")")
  window+=("$(awk '/^parts/ {print $5}' <<<"$out")")
  alone_file=$(mktemp -u)
  out=$(cd "$tree" && "$bench" grepfile "$grepcom" NULL '*.c' "$alone_file")
  rm -f "$alone_file"
  grep+=("$(awk '/^grep/ {print $3}' <<<"$out")")
done
l=$(printf '%s\n' "${load[@]}" | median); w=$(printf '%s\n' "${wc[@]}" | median)
s=$(printf '%s\n' "${search[@]}" | median); g=$(printf '%s\n' "${grep[@]}" | median)
p=$(printf '%s\n' "${pipeline[@]}" | median); v=$(printf '%s\n' "${window[@]}" | median)
printf '| measurement | Keldor | reference | ratio | target |\n|---|---|---|---|---|\n'
printf '| search "NULL" *.c, %s lines, Start to window | %.3f s | GREP.COM alone into a file %.3f s | %.2f | <= 1.15 |\n' \
  "$found" "$s" "$g" "$(calc "$s / $g")"
printf '| load 1,000,000 lines | %.3f s | wc -l %.3f s | %.2f | <= 3 |\n' "$l" "$w" "$(calc "$l / $w")"
printf '| bytes held per line above its own (1M file / search) | %s / %s | | | <= 32 |\n' "$overhead" "$search_overhead"
printf '| scroll to the end and back | %s s | | | at once |\n' "$scroll"
printf '\nsearch: GREP.COM into siphonex %.3f s, then the window %.3f s (medians)\n' "$p" "$v"

# The search as keldor runs it, beside the event loop (live.sh).
echo
"$here/live.sh"

# The preview's file window following moves in a 100 MB file (preview.sh).
echo
"$here/preview.sh"

# The preview following a result window's focus on the same file, the whole way (follow.sh).
echo
"$here/follow.sh"

# Keldor at rest: wake-ups and terminal output over a minute per screen (idle.sh).
echo
"$here/idle.sh"

# Search as you type and narrowing (type.sh).
echo
"$here/type.sh"
