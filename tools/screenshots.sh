#!/usr/bin/env bash
# The README's pictures: keldor runs in tmux (80x25) on a copy of its own sources; at each step
# the pane is captured with its colours (capture-pane -e), turned into a code page 437 ANSI file
# (tools/cells_to_ansi.py) and rendered to PNG by ansilove, Debian's ANSI renderer.
# Usage: screenshots.sh BIN-DIR OUT-DIR   (make screenshots: build/bin doc)
set -eu
bin=$(cd "${1:?usage: screenshots.sh BIN-DIR OUT-DIR}" && pwd)
out=$(mkdir -p "${2:?usage: screenshots.sh BIN-DIR OUT-DIR}" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
for tool in tmux ansilove python3; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing"; exit 1; }
done
work=$(mktemp -d)
socket="keldor-screenshots-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT

# A tree to search that looks like a real project: the framework's and the program's sources.
mkdir -p "$work/keldor" "$work/home/.config"
(cd "$root" && tar cf - framework app support | tar xf - -C "$work/keldor")
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

wait_for() {
  for _ in $(seq 200); do
    tm capture-pane -p -t k | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "screenshots: the screen never showed '$1'"
  tm capture-pane -p -t k
  exit 1
}
# shot NAME: the pane as it is now, into OUT/NAME.png.
shot() {
  sleep 0.3
  tm capture-pane -e -p -t k >"$work/$1.txt"
  python3 "$here/cells_to_ansi.py" 80 <"$work/$1.txt" >"$work/$1.ans"
  ansilove -q -i -c 80 -o "$out/$1.png" "$work/$1.ans" >/dev/null
  echo "screenshots: $out/$1.png"
}

tm new -d -s k -x 80 -y 25 -c "$work/keldor" \
  "env TERM=xterm-256color $bin/keldor $bin/GREP.COM; sleep 30"
tm set -g status off
wait_for "File(s)"
# The first search: a text, two masks, with subdirectories.
tm send-keys -t k "GetHelpCtx" Tab C-y "*.cpp *.h" Tab Down Down Down Space
wait_for "[X] search subdirectories"
shot keldor-dialog
tm send-keys -t k Enter
wait_for "KELDOR.\$\$\$"
wait_for " lines"
# The search has ended; its window follows the lines as they come, so go back to the first.
tm send-keys -t k C-PgUp
wait_for "File app/"
shot keldor-search
# F1 in the result window: its help topic.
tm send-keys -t k F1
wait_for "Help: "
shot keldor-help
tm send-keys -t k Escape M-x
