#!/usr/bin/env bash
# GREP.COM side by side with GNU grep and ripgrep on the Linux kernel tree and on big files, warm
# cache, on a quiet machine and beside a fixed background load, on all cores and on 4 and 2.
# Prints each query's median wall time, the ratio to ripgrep and peak memory, and
# writes the table to bench/cache/grep-speed.md. GREPCOM= names another binary; RUNS= sets the
# number of timed runs per command; ONLY= runs only the queries whose name holds that text.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$root/bench/cache
grepcom=${GREPCOM:-$root/build/bin/GREP.COM}
for tool in rg grep /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (make bench installs it)" >&2; exit 1; }
done
[ -x "$grepcom" ] || { echo "no GREP.COM at $grepcom (make build)" >&2; exit 1; }
"$here/prepare.sh"
# Factory defaults, whatever the user has stored.
export XDG_CONFIG_HOME=$cache/grepcom-config
rm -rf "$XDG_CONFIG_HOME"
python3 "$here/compare.py" --grepcom "$grepcom" --tree "$cache/linux-source-6.1" \
  --big "$cache/kernel-c.txt" --lines "$cache/lines-5m.txt" --lines10 "$cache/lines-10m.txt" \
  --out "$cache/grep-speed.md" \
  --runs "${RUNS:-10}" --only "${ONLY:-}"
# Ignore files (g) against git and ripgrep, and archives (a) against zcat and ugrep.
if command -v git >/dev/null && command -v hyperfine >/dev/null && command -v ugrep >/dev/null; then
  GREPCOM=$grepcom RUNS=${RUNS:-10} "$here/scope.sh"
else
  echo "skipping bench/grep/scope.sh: it needs git, hyperfine and ugrep (make bench installs them)"
fi
