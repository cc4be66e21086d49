#!/usr/bin/env bash
# Ignore files and archives on the Linux tree. Prepares once, in bench/cache: a copy of the tree
# made of hard links (a git repository, with Debian's "ignore everything at the top" lines taken
# out of the root .gitignore, and probe files named after the trees' own ignore patterns and
# common build outputs in every directory), and a tar.gz of the tree. Then it states how far
# GREP.COM's g agrees with `git ls-files -o --exclude-standard` over the probe tree, and times g
# against ripgrep's default and the plain walk, and a against `zcat | GREP.COM` and `ugrep -z`.
# GREPCOM= names another binary; RUNS= the timed runs per command.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$root/bench/cache
grepcom=${GREPCOM:-$root/build/bin/GREP.COM}
runs=${RUNS:-10}
source_tree=$cache/linux-source-6.1
tree=$cache/scope-linux
tarball=$cache/linux-source-6.1.tar.gz
[ -d "$source_tree" ] || { echo "run bench/grep/prepare.sh first" >&2; exit 1; }
# git and GREP.COM read the same (empty) user configuration.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/.config GIT_CONFIG_NOSYSTEM=1
touch "$HOME/.gitconfig"

if [ ! -f "$tree/.probed" ]; then
  echo "making the probe tree $tree"
  rm -rf "$tree"
  cp -al "$source_tree" "$tree"
  rm -f "$tree/.unpacked"
  # A new file in place of the linked one: the source tree is left as it is.
  grep -v -e '^/\*$' -e '^!/debian/$' "$source_tree/.gitignore" > "$tree/.gitignore.new"
  rm "$tree/.gitignore" && mv "$tree/.gitignore.new" "$tree/.gitignore"
  python3 - "$tree" <<'PY'
import os, sys
top = sys.argv[1]
common = ["probe.o", "probe.ko", ".probe.o.cmd", "probe.mod.c", "built-in.a", "modules.order",
          "probe.tar.gz", "probe.dtb", "probe.lex.c", "probe.tab.h", "probe~", "core",
          "probe.orig", "probe.rej", "Module.symvers", "probe.s", "probe.so", "probe.patch"]
def put(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if not os.path.exists(path):
        with open(path, "w") as f:
            f.write("probe\n")
for directory, dirs, files in os.walk(top):
    if "Makefile" in files or "Kconfig" in files:
        for name in common:
            put(os.path.join(directory, name))
    if ".gitignore" in files:
        for line in open(os.path.join(directory, ".gitignore"), errors="replace"):
            line = line.rstrip("\n").strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("!"):
                line = line[1:]
            name = line.strip("/").replace("**/", "")
            name = name.replace("*", "x").replace("?", "q")
            if "[" in name or not name or ".." in name:
                continue
            path = os.path.join(directory, name)
            if line.endswith("/"):
                path = os.path.join(path, "inside.c")
            put(path)
            put(os.path.join(directory, "sub", os.path.basename(name)))
PY
  (cd "$tree" && git init -q .)
  touch "$tree/.probed"
fi

echo "== g against git over $tree"
(cd "$tree" && git ls-files -z -o --exclude-standard) | tr '\0' '\n' |
  grep -v -e '^\.probed$' > "$scratch/git-all.txt"
# GREP.COM walks names without a leading "." (*.*) and, with .*, dot names: what both see is
# every file whose directories are not dot names, less the links to directories git lists.
awk -F/ '{ ok = 1; for (i = 1; i < NF; i++) if (substr($i, 1, 1) == ".") ok = 0; if (ok) print }' \
  "$scratch/git-all.txt" | while IFS= read -r path; do
  [ -d "$tree/$path" ] || printf '%s\n' "$path"
done | LC_ALL=C sort > "$scratch/git.txt"
(cd "$tree" && { "$grepcom" -dgczo zqzqzqzq '*.*' || true; "$grepcom" -dgczo zqzqzqzq '.*' || true; } |
  grep -v '^No files matching' | sed 's/:0$//' | LC_ALL=C sort -u) > "$scratch/ours.txt"
both=$(LC_ALL=C comm -12 "$scratch/git.txt" "$scratch/ours.txt" | wc -l)
only_git=$(LC_ALL=C comm -23 "$scratch/git.txt" "$scratch/ours.txt" | wc -l)
only_ours=$(LC_ALL=C comm -13 "$scratch/git.txt" "$scratch/ours.txt" | wc -l)
total=$(find "$tree" -path "$tree/.git" -prune -o -type f -print | wc -l)
echo "files in the tree: $total; searched by both: $both; only git keeps: $only_git;" \
  "only GREP.COM keeps: $only_ours"
LC_ALL=C comm -3 "$scratch/git.txt" "$scratch/ours.txt" | head -n 20

echo "== speed of g (warm cache, median of $runs)"
cd "$tree"
hyperfine -N -w 2 -r "$runs" --export-json "$scratch/g.json" \
  "$grepcom -dgo PM_RESUME *.*" "rg -n PM_RESUME" "$grepcom -do PM_RESUME *.*" \
  >/dev/null
python3 - "$scratch/g.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
rg = results[1]["median"]
for r in results:
    print(f"{r['median']*1000:8.1f} ms  {r['median']/rg:5.2f}x rg  {r['command']}")
PY

if [ ! -f "$tarball" ]; then
  echo "making $tarball"
  tar -C "$cache" -czf "$tarball.tmp" --exclude=.unpacked linux-source-6.1
  mv "$tarball.tmp" "$tarball"
fi
echo "== speed of a over $(basename "$tarball") (median of $runs)"
cd "$cache"
hyperfine -i -w 1 -r "$runs" --export-json "$scratch/a.json" \
  "$grepcom -ac PM_RESUME $(basename "$tarball")" \
  "zcat $(basename "$tarball") | $grepcom -c PM_RESUME" \
  "ugrep -z -c PM_RESUME $(basename "$tarball")" >/dev/null
python3 - "$scratch/a.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
ours = results[0]["median"]
for r in results:
    print(f"{r['median']*1000:8.1f} ms  GREP.COM -a at {ours/r['median']:5.2f}x of it  {r['command']}")
PY
