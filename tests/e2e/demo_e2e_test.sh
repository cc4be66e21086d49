#!/usr/bin/env bash
# The framework demo in a real terminal, used as a person would: tmux runs it in a directory of
# known files, keys and SGR mouse reports go in through send-keys, and the screen comes back
# through capture-pane. Covered: the first screen (menu bar, a window, the status line), an input
# line's history, the file dialog's listing, the path it returns (typed and double-clicked) and a
# double-clicked directory entered,
# the colour dialog (Cancel changes nothing, OK recolours at once), and Alt-X leaving the
# terminal's modes as they were. Exit code 77 tells ctest that tmux is missing.
set -u
demo=${1:?usage: demo_e2e_test.sh DEMO}
command -v tmux >/dev/null 2>&1 || { echo "tmux is missing"; exit 77; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8

dir=$(mktemp -d)
mkdir "$dir/files" "$dir/files/subdir"
touch "$dir/files/alpha.txt" "$dir/files/beta.txt"
socket="keldor-demo-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$dir"; }
trap cleanup EXIT

screen() { tm capture-pane -p; }
fail() {
  echo "FAIL: $*"
  screen 2>/dev/null
  exit 1
}

# Waits up to five seconds for the screen to show PATTERN (a grep pattern).
wait_for() {
  for _ in $(seq 100); do
    screen | grep -q -- "$1" && return 0
    sleep 0.05
  done
  return 1
}
# The same for the screen to stop showing PATTERN.
wait_gone() {
  for _ in $(seq 100); do
    screen | grep -q -- "$1" || return 0
    sleep 0.05
  done
  return 1
}

# The 1-based column and row of the first place TEXT is shown.
find_text() {
  local row=0 line prefix
  while IFS= read -r line; do
    row=$((row + 1))
    if [[ $line == *"$1"* ]]; then
      prefix=${line%%"$1"*}
      echo "$((${#prefix} + 1)) $row"
      return 0
    fi
  done < <(screen)
  return 1
}

# A left click (press and release) at column $1, row $2.
click() {
  tm send-keys -l $'\e[<0;'"$1;$2M"
  tm send-keys -l $'\e[<0;'"$1;$2m"
}

# The SGR colour codes tmux reports for screen row $1 (0-based); the desktop's top row holds only
# the desktop pattern, so its colours are the desktop's palette entry.
row_colours() { tm capture-pane -p -e | sed -n "$(($1 + 1))p" | grep -o $'\e\\[[0-9;]*m' | tr -d '\033'; }

cat >"$dir/run.sh" <<SCRIPT
cd "$dir/files"
stty -g >"$dir/before"
"$demo"
echo "status \$?" >"$dir/status"
stty -g >"$dir/after"
echo DEMO-ENDED
exec sleep 60
SCRIPT

tm new-session -d -x 80 -y 25 "bash $dir/run.sh" || fail "tmux did not start"

# The first screen.
wait_for "Alt-X Exit" || fail "no status line"
screen | head -1 | grep -q "File  Demo  Window" || fail "no menu bar"
screen | grep -q "Lines" || fail "no Lines window"

# An input line with a history icon remembers what was typed when the dialog ends with OK.
tm send-keys F2
wait_for "Every control" || fail "the controls dialog did not open"
tm send-keys Tab
tm send-keys -l "needle"
tm send-keys Enter
wait_gone "Every control" || fail "OK did not end the dialog"
tm send-keys F2
wait_for "Every control" || fail "the controls dialog did not open again"
tm send-keys Tab Down
wait_for "║ needle" || fail "the history list does not hold the entry"
tm send-keys Escape
sleep 0.2
tm send-keys Escape
wait_gone "Every control" || fail "Esc did not end the dialog"

# The file dialog lists the current directory and returns the path typed...
tm send-keys F3
wait_for "Open a file" || fail "the file dialog did not open"
screen | grep -q "alpha.txt" || fail "alpha.txt is not listed"
screen | grep -q "beta.txt" || fail "beta.txt is not listed"
screen | grep -q "subdir/" || fail "subdir/ is not listed"
tm send-keys -l "beta.txt"
tm send-keys Enter
wait_for "Chosen:" || fail "no message box for the typed file"
screen | grep -q "$dir/files/beta.txt" || fail "the typed file was not returned"
tm send-keys Enter
wait_gone "Chosen:" || fail "the message box did not close"
# A double-clicked directory is entered, and nothing in it is opened...
tm send-keys F3
wait_for "Open a file" || fail "the file dialog did not open again"
read -r col row < <(find_text "subdir/") || fail "subdir/ is not shown"
click "$col" "$row"
click "$col" "$row"
wait_for "files/subdir/\*" || fail "the double-clicked directory was not entered"
sleep 0.3
screen | grep -q "Open a file" || fail "the double-clicked directory ended the dialog"
tm send-keys Escape
wait_gone "Open a file" || fail "Esc did not end the file dialog"
# ...and the file double-clicked in its list is returned.
tm send-keys F3
wait_for "Open a file" || fail "the file dialog did not open again"
read -r col row < <(find_text "alpha.txt") || fail "alpha.txt is not shown"
click "$col" "$row"
click "$col" "$row"
wait_for "Chosen:" || fail "no message box for the double-clicked file"
screen | grep -q "$dir/files/alpha.txt" || fail "the double-clicked file was not returned"
tm send-keys Enter
wait_gone "Chosen:" || fail "the message box did not close"

# The colour dialog: a changed desktop foreground is dropped by Cancel and taken by OK.
before=$(row_colours 1)
[[ $before == *"[34m"* ]] || fail "unexpected desktop colours: $before"
open_colours() {
  tm send-keys M-d
  wait_for "Colors\.\.\." || fail "the Demo menu did not open"
  tm send-keys c
  wait_for "Foreground" || fail "the colour dialog did not open"
  tm send-keys Tab Tab Right  # from the group list to the foreground selector, one colour on
  sleep 0.2
}
open_colours
tm send-keys Escape
wait_gone "Foreground" || fail "Esc did not end the colour dialog"
[[ $(row_colours 1) == "$before" ]] || fail "Cancel changed the colours: $(row_colours 1)"
open_colours
tm send-keys Enter
wait_gone "Foreground" || fail "OK did not end the colour dialog"
sleep 0.2
after=$(row_colours 1)
[[ $after == *"[32m"* && $after != *"[34m"* ]] || fail "OK did not recolour the desktop: $after"

# Alt-X ends the demo and gives the terminal back as it was.
tm send-keys M-x
wait_for "DEMO-ENDED" || fail "Alt-X did not end the demo"
[[ $(cat "$dir/status") == "status 0" ]] || fail "the demo ended with $(cat "$dir/status")"
cmp -s "$dir/before" "$dir/after" || fail "the terminal modes changed: $(cat "$dir/before") -> $(cat "$dir/after")"
echo "demo end-to-end: all checks passed"
