#!/usr/bin/env bash
# Prepares the GREP.COM benchmark's corpus once: the Linux kernel source tree of Debian's
# linux-source-6.1, unpacked into bench/cache/, one big file of all its .c files in path order, and
# the first five and ten million lines of that file.
set -euo pipefail
cache=$(cd "$(dirname "$0")/.." && pwd)/cache
tarball=$(ls /usr/src/linux-source-6.1.tar.* 2>/dev/null | head -n 1 || true)
if [ -z "$tarball" ]; then
  echo "linux-source-6.1 is not installed (make bench installs it)" >&2
  exit 1
fi
mkdir -p "$cache"
tree="$cache/linux-source-6.1"
if [ ! -f "$tree/.unpacked" ]; then
  echo "unpacking $tarball into $cache"
  rm -rf "$tree"
  tar -xf "$tarball" -C "$cache"
  touch "$tree/.unpacked"
fi
big="$cache/kernel-c.txt"
if [ ! -f "$big" ]; then
  echo "joining the tree's .c files into $big"
  (cd "$tree" && find . -name '*.c' -type f -print0 | LC_ALL=C sort -z | xargs -0 cat) > "$big.tmp"
  mv "$big.tmp" "$big"
fi
for count in 5 10; do
  lines="$cache/lines-${count}m.txt"
  if [ ! -f "$lines" ]; then
    echo "taking the first ${count},000,000 lines of $big into $lines"
    head -n "${count}000000" "$big" > "$lines.tmp"
    mv "$lines.tmp" "$lines"
  fi
done
