#!/usr/bin/env bash
# Replace across files against sed -i: 2,000 C files of the kernel tree whose lines holding
# "return" add up to about 100,000, copied to bench/cache/replace/; replace_bench plans, applies
# and undoes "return" -> "giveback" over them (with and without fsync, each undo restoring the
# tree for the next round); sed -i makes the same replacement in the same files, once as one
# sed over the file list (xargs) and once as one sed per file, each from a fresh copy. sed -i
# does not fsync. Medians of RUNS runs (default 5).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$root/bench/cache
bin=${KELDOR_BIN:-$root/build/bin}
runs=${RUNS:-5}
bench=$bin/replace_bench
[ -x "$bench" ] || { echo "missing $bench (cmake --build build --target replace_bench)" >&2; exit 1; }
source_tree=$cache/linux-source-6.1
[ -d "$source_tree" ] || "$root/bench/grep/prepare.sh"
work=$cache/replace
pristine=$work/pristine
list=$work/files.txt

# The files: by name, each with 34 to 76 lines holding the word, the first 2,000 of them.
if [ ! -s "$list" ]; then
  rm -rf "$work"
  mkdir -p "$pristine"
  (cd "$source_tree" && find drivers fs net kernel mm sound -name '*.c' | LC_ALL=C sort |
     xargs grep -c return | awk -F: '$NF >= 34 && $NF <= 76 && ++n <= 2000 {print $1}') \
    >"$list.tmp"
  (cd "$source_tree" && cpio -pdm --quiet "$pristine" <"$list.tmp")
  mv "$list.tmp" "$list"
fi
lines=$(cd "$pristine" && xargs grep -c return <"$list" | awk -F: '{s+=$NF} END {print s}')
echo "$(wc -l <"$list") files, $lines lines holding \"return\", $(du -sh "$pristine" | cut -f1)"

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
fresh() { rm -rf "$work/tree" && cp -a "$pristine" "$work/tree"; }

fresh
rm -rf "$work/journal"
"$bench" "$work/tree" "$list" "$work/journal" return giveback "$runs"
cmp -s <(cd "$work/tree" && xargs cat <"$list") <(cd "$pristine" && xargs cat <"$list") ||
  { echo "the tree differs from its copy after undo" >&2; exit 1; }

one_sed=()
per_file=()
for _ in $(seq "$runs"); do
  fresh && sync
  start=$(date +%s.%N)
  (cd "$work/tree" && xargs sed -i 's/return/giveback/g' <"$list")
  one_sed+=("$(awk "BEGIN {print $(date +%s.%N) - $start}")")
  fresh && sync
  start=$(date +%s.%N)
  (cd "$work/tree" && while IFS= read -r f; do sed -i 's/return/giveback/g' "$f"; done <"$list")
  per_file+=("$(awk "BEGIN {print $(date +%s.%N) - $start}")")
done
printf 'sed -i over the list (xargs): %.3f s, one sed -i per file: %.3f s (medians of %d)\n' \
  "$(printf '%s\n' "${one_sed[@]}" | median)" "$(printf '%s\n' "${per_file[@]}" | median)" "$runs"
rm -rf "$work/tree" "$work/journal"
