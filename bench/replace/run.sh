#!/usr/bin/env bash
# Replace across files against sed -i: 2,000 C files of the kernel tree whose lines holding
# "return" add up to about 100,000, copied to bench/cache/replace/; replace_bench plans, applies
# and undoes "return" -> "giveback" over them (with and without fsync; each undo restores the
# tree), and sed -i makes the same replacement in the same files from a fresh copy, once as one
# sed over the file list (xargs) and once as one sed per file. sed -i does not fsync. The three
# take turns, RUNS rounds (default 5), so a busy moment of the machine falls on all; medians.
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
fresh() { rm -rf "$work/tree" && cp -a "$pristine" "$work/tree" && sync; }
seconds() { local start=$1; awk "BEGIN {print $(date +%s.%N) - $start}"; }

: >"$work/ours.txt"
: >"$work/sed.txt"
for _ in $(seq "$runs"); do
  fresh
  rm -rf "$work/journal"
  "$bench" "$work/tree" "$list" "$work/journal" return giveback 1 >>"$work/ours.txt"
  cmp -s <(cd "$work/tree" && xargs cat <"$list") <(cd "$pristine" && xargs cat <"$list") ||
    { echo "the tree differs from its copy after undo" >&2; exit 1; }
  fresh
  start=$(date +%s.%N)
  (cd "$work/tree" && xargs sed -i 's/return/giveback/g' <"$list")
  echo "xargs $(seconds "$start")" >>"$work/sed.txt"
  fresh
  start=$(date +%s.%N)
  (cd "$work/tree" && while IFS= read -r f; do sed -i 's/return/giveback/g' "$f"; done <"$list")
  echo "perfile $(seconds "$start")" >>"$work/sed.txt"
done
pick() { awk -v k="$2" -v c="$3" '$1 == k {print $c}' "$1" | median; }
sed_one=$(pick "$work/sed.txt" xargs 2)
sed_each=$(pick "$work/sed.txt" perfile 2)
echo "changes written: $(awk 'NR == 1 {print $2 " in " $3 " files"}' "$work/ours.txt")"
printf '%-22s %8s %8s %14s %14s\n' "" apply undo "/ sed (xargs)" "/ sed per file"
for mode in nofsync fsync; do
  apply=$(pick "$work/ours.txt" "$mode" 5)
  undo=$(pick "$work/ours.txt" "$mode" 6)
  printf '%-22s %7.3fs %7.3fs %14.2f %14.2f\n' "keldor ($mode)" "$apply" "$undo" \
    "$(awk "BEGIN {print $apply / $sed_one}")" "$(awk "BEGIN {print $apply / $sed_each}")"
done
printf '%-22s %7.3fs\n%-22s %7.3fs\n' "sed -i (xargs)" "$sed_one" "sed -i per file" "$sed_each"
echo "plan (the review's changes): $(pick "$work/ours.txt" fsync 4) s; medians of $runs"
rm -rf "$work/tree" "$work/journal"
