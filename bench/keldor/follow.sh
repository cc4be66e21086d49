#!/usr/bin/env bash
# The preview following a result window's focus on a 100 MB file of kernel source lines, warm in
# the page cache, from the move to the preview drawn (follow_bench prints the figures), with
# GREP's line numbers and without them. Target: a move within 20 ms.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$root/bench/cache
bin=${KELDOR_BIN:-$root/build/bin}
bench=$bin/follow_bench
[ -x "$bench" ] || { echo "missing $bench (make build)" >&2; exit 1; }
"$root/bench/grep/prepare.sh"
file=$cache/preview-100m.txt
[ -s "$file" ] || head -c 100000000 "$cache/kernel-c.txt" >"$file"
cat "$file" >/dev/null  # warm
"$bench" "$file" NULL
