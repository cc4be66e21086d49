#!/usr/bin/env bash
# The review window of a replace opening on 100,000 changes: the 2,000 kernel files of the
# replace benchmark (bench/replace/run.sh prepares them), searched for "return" with line numbers
# by GREP.COM, and the output read into a result window; review_bench times what follows the
# replace dialog (lines gathered, plan built, review window made and drawn) in ROUNDS fresh
# applications (default 5) and prints the median. Target: within 1 s.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$root/bench/cache
bin=${KELDOR_BIN:-$root/build/bin}
bench=$bin/review_bench
for f in "$bench" "$bin/GREP.COM"; do
  [ -x "$f" ] || { echo "missing $f (make build)" >&2; exit 1; }
done
pristine=$cache/replace/pristine
[ -s "$cache/replace/files.txt" ] || RUNS=1 "$root/bench/replace/run.sh" >/dev/null
export XDG_CONFIG_HOME=$cache/grepcom-config
result=$cache/replace/review-result.txt
(cd "$pristine" && "$bin/GREP.COM" -n -d return '*.c') >"$result"
"$bench" "$result" "$pristine" return giveback "${RUNS:-5}"
