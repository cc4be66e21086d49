#!/usr/bin/env bash
# Looking around a hit in a real terminal, with the real GREP.COM and siphonex: tmux runs keldor
# on a few text files. Window|Preview (F4) opens the file around the focus line below the result
# window, marks the line and follows the focus; PgUp/PgDn in the preview scroll it and leave the
# result's focus; a file turned into a FIFO, and one removed, since the search are named so, and
# keldor goes on; F4 again gives the window its room back. F8 and Shift-F8 step from file to file
# and round the ends with a notice, in the default form and in the UNIX form. Find goes round
# past the last line with "Search wrapped", and says "Not found" only for a text no line holds.
# Exit code 77 tells ctest that tmux is missing.
set -u
export LC_ALL=C.UTF-8
keldor=${1:?usage: keldor_look_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_look_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" look

mkdir "$dir/tree"
for f in a b c d e; do
  for i in $(seq 1 60); do
    if [ $((i % 17)) -eq 0 ]; then printf '\tneedle %s in %s\n' "$i" "$f"; else echo "line $i of $f"; fi
  done >"$dir/tree/$f.txt"
done
export XDG_CONFIG_HOME="$dir/config"
tm new -d -s k -x 100 -y 30 -c "$dir/tree" "$keldor $grepcom; sleep 60"
wait_for "File(s)" || fail "no search dialog"

# F6 until the window titled $1 has the active (double) frame.
to_active() {
  for _ in 1 2 3 4 5 6; do
    for _ in $(seq 40); do
      screen | grep -qF "═ $1 ═" && return 0
      sleep 0.05
    done
    keys F6
  done
  return 1
}
# The row of the preview that marks its line.
marked() { screen | grep -E "^│ *[0-9]+►" | head -1; }

keys C-y needle Tab C-y '*.txt' BTab Enter
wait_for "needle 51 in e" || fail "no result window"

# --- The preview: below the window, the focus line marked, following each move.
keys F4
wait_for "Preview a.txt" || fail "F4 did not open the preview"
screen | sed -n 29p | grep -q "^└" || fail "the preview does not end at the desktop's bottom"
screen | sed -n 15p | grep -q "^╚" || fail "the result window did not give the preview its lower half"
marked | grep -q . && fail "a header marks a line in the preview"
keys Down
wait_for " 17►        needle 17 in a" || fail "the preview does not mark the focus line"
screen | grep -qF " 16│line 16 of a" || fail "the preview does not show the lines around it"
keys Down
wait_for " 34►        needle 34 in a" || fail "the preview does not follow the focus line"

# PgDn in the preview scrolls it; the result's focus stays where it was.
to_active "Preview a.txt" || fail "F6 does not reach the preview"
keys PgDn
wait_for " 46│line 46 of a" || fail "PgDn does not scroll the preview"
marked | grep -q . && fail "the marked line is still shown after a page down"
to_active "KELDOR.\$\$\$" || fail "F6 does not come back to the result window"
keys Down
wait_for " 51►        needle 51 in a" || fail "the preview moved the result's focus"

# --- Next file and Previous file, round the ends with a notice.
rm "$dir/tree/d.txt" && mkfifo "$dir/tree/d.txt"
rm "$dir/tree/e.txt"
keys F8
wait_for "Preview b.txt" || fail "F8 did not go to the next file"
keys F8 F8
wait_for "d.txt is a FIFO: it is not read." || fail "a FIFO is not named in the preview"
keys F8
wait_for "e.txt is gone." || fail "a removed file is not named in the preview"
keys F8
wait_for "Wrapped to the first file" || fail "F8 at the last file does not wrap with a notice"
wait_for "Preview a.txt" || fail "F8 at the last file does not go to the first"
keys S-F8
wait_for "Wrapped to the last file" || fail "Shift-F8 at the first file does not wrap"
wait_for "e.txt is gone." || fail "Shift-F8 at the first file does not go to the last"
keys S-F8
wait_for "d.txt is a FIFO" || fail "Shift-F8 does not go to the previous file"

# --- F4 again: the preview is gone and the window has its room back.
keys F4
wait_gone "Preview" || fail "F4 did not close the preview"
screen | sed -n 29p | grep -q "^╚" || fail "the result window did not get its room back"

# --- Find goes round past the last line; Not found only when no line holds the text.
keys C-PgDn C-f C-y "17 in b" Enter
wait_for "Search wrapped" || fail "Find past the last line does not wrap"
keys F4
wait_for " 17►        needle 17 in b" || fail "Find did not go round to the line"
keys F4
wait_gone "Preview" || fail "F4 did not close the preview again"
keys C-f C-y "nowhere" Enter
wait_for "Not found" || fail "Find of a text no line holds does not say Not found"

# --- The UNIX form: NAME: prefixes, no headers.
rm "$dir/tree/d.txt"
to_active "Keldor" || fail "F6 does not reach the search dialog"
keys Tab Tab Down Down Down Down Down Space
wait_for "[X] UNIX output format" || fail "the UNIX output format box is not ticked"
keys Enter
wait_for "c.txt:  needle 51 in c" || fail "no result window in the UNIX form"
keys F4
wait_for " 17►        needle 17 in a" || fail "the preview does not mark the first line in the UNIX form"
keys F8
wait_for " 17►        needle 17 in b" || fail "F8 does not go to the next file in the UNIX form"
keys F8 F8
wait_for "Wrapped to the first file" || fail "F8 does not wrap in the UNIX form"
wait_for " 17►        needle 17 in a" || fail "F8 does not wrap to the first file in the UNIX form"
keys S-F8
wait_for "Preview c.txt" || fail "Shift-F8 does not wrap to the last file in the UNIX form"

keys M-x
wait_gone "Preview" || fail "Alt-X did not end keldor"
echo "keldor look around end to end: ok"
