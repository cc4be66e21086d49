#!/usr/bin/env bash
# Runs every benchmark piece: each bench/<name>/run.sh, in name order. Pieces prepare what they
# need under bench/cache/ (git-ignored) and print their own tables.
set -euo pipefail
cd "$(dirname "$0")"
status=0
for piece in */run.sh; do
  [ -x "$piece" ] || continue
  echo "== ${piece%/run.sh}"
  "./$piece" "$@" || status=1
done
exit $status
