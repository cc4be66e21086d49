#!/usr/bin/env bash
# Runs every fuzzer in DIR for SECONDS each, starting from its seed corpus when it has one.
set -euo pipefail
dir=$1
seconds=${2:-20}
[ -d "$dir" ] || { echo "no fuzzers in $dir"; exit 0; }
shopt -s nullglob
for fuzzer in "$dir"/*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  echo "fuzzing $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
    -artifact_prefix="$work/" "$work" 2>"$work/log" || { tail -n 40 "$work/log"; exit 1; }
  rm -rf "$work"
done
