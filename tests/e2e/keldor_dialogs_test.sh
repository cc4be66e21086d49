#!/usr/bin/env bash
# keldor's application dialogs in a real terminal: tmux runs it in a temporary directory with a
# .pas file there and another in a subdirectory. The test reads Options|Lines at start (43/50 on
# the 30-row terminal), searches, uses the window list (the
# result window first, the search dialog highlighted, Enter brings it to the front, Del closes
# the result window), changes into the subdirectory with the change-directory dialog and finds
# the file there, writes and reads keldor.dsk with Options|Save and Retrieve options (which asks
# first while a result window is open), goes to the DOS shell (COMSPEC=/bin/sh, its line of text
# ended before the prompt) and back, and ends with Alt-X; the terminal's modes (stty -g) are
# the same before keldor, inside the shell and after it. Exit code 77 tells ctest that tmux is
# missing.
set -u
export LC_ALL=C.UTF-8
keldor=${1:?usage: keldor_dialogs_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_dialogs_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" dialogs
wait_file() {
  for _ in $(seq 400); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
# The window list's entries, front-most first: the list's cells (from the column of the
# "Windows" label, 32 wide) on the rows below the label, up to the first empty one.
list_entries() {
  local lines label col entry i
  mapfile -t lines < <(screen)
  for ((i = 0; i < ${#lines[@]}; i++)); do
    [[ ${lines[i]} == *"  Windows  "* ]] && break
  done
  ((i < ${#lines[@]})) || return 0
  label=${lines[i]%%Windows*}
  col=${#label}
  for ((i = i + 1; i < ${#lines[@]}; i++)); do
    entry=${lines[i]:col:32}
    entry=${entry%"${entry##*[! ]}"}
    entry=${entry#"${entry%%[! ]*}"}
    [ -n "$entry" ] || break
    echo "$entry"
  done
}
active_search_dialog="╔═[■]════════════════════ Keldor"

mkdir "$dir/sub"
printf 'program one;\nbegin top\nend.\n' >"$dir/one.pas"
printf 'program deep;\nbegin below\nend.\n' >"$dir/sub/deep.pas"
tm new -d -s k -x 100 -y 30 -c "$dir" \
  "stty -g >$dir/before; COMSPEC=/bin/sh $keldor $grepcom; echo EXIT=\$? >$dir/status; stty -g >$dir/after; sleep 60"
wait_for "$active_search_dialog" || fail "no search dialog"

# A 30-row terminal starts with all rows, and Options|Lines says so (choosing it gives 25).
keys M-o
wait_for "Lines             43/50" || fail "Options|Lines does not name the 43/50-line mode at start"
wait_for "Use a display of 25 lines by 80 columns" || fail "Options|Lines has another hint"
keys Escape Escape
wait_gone "Lines             43/50" || fail "Esc did not close the Options menu"

# Window list: the result window in front, the search dialog behind it and highlighted.
keys "begin" Enter
wait_for "begin top" || fail "no result window"
keys M-0
wait_for "Window List" || fail "Alt-0 did not open the window list"
[ "$(list_entries | tr '\n' '|')" = 'KELDOR.$$$  begin|Keldor|' ] ||
  fail "window list entries: $(list_entries | tr '\n' '|')"
keys Enter
wait_gone "Window List" || fail "Enter did not close the window list"
wait_for "$active_search_dialog" || fail "Enter did not bring the search dialog to the front"
keys M-0
wait_for "Window List" || fail "Alt-0 did not open the window list again"
[ "$(list_entries | tr '\n' '|')" = 'Keldor|KELDOR.$$$  begin|' ] ||
  fail "window list after the switch: $(list_entries | tr '\n' '|')"
keys DC
for _ in $(seq 400); do [ "$(list_entries | tr '\n' '|')" = 'Keldor|' ] && break; sleep 0.05; done
[ "$(list_entries | tr '\n' '|')" = 'Keldor|' ] || fail "Del did not close the result window"
keys Escape
wait_gone "Window List" || fail "Esc did not close the window list"
wait_gone 'KELDOR.$$$' || fail "the deleted result window is still shown"

# Change-directory dialog: OK into the subdirectory; the next search runs there.
keys M-f c
wait_for "Change Directory" || fail "File|Change Dir did not open the dialog"
wait_for "$dir" || fail "the dialog does not show the current directory"
keys C-y "$dir/sub" Enter
wait_gone "Change Directory" || fail "OK did not close the change-directory dialog"
keys Enter
wait_for "File deep.pas:" || fail "the search after the directory change did not run in sub"
wait_for "begin below" || fail "the line of sub/deep.pas is missing"

# Save options writes keldor.dsk in the new current directory, with a window open; Retrieve
# options asks first while a result window is open (No keeps it), then reads the file and closes
# every window, so File|Open gives a new search dialog.
keys M-o s
wait_file "$dir/sub/keldor.dsk" || fail "Options|Save options wrote no sub/keldor.dsk"
wait_for "F1 Help" || fail "the status line did not come back after the save"
[ "$(stat -c %s "$dir/sub/keldor.dsk")" -eq 1100 ] ||
  fail "keldor.dsk holds $(stat -c %s "$dir/sub/keldor.dsk") bytes, not 1100 (a palette of 65 entries)"
keys M-o r
wait_for "windows. Continue ?" || fail "Retrieve options did not ask before closing the windows"
keys n
wait_gone "windows. Continue ?" || fail "No did not close the question"
screen | grep -qF 'KELDOR.$$$' || fail "No closed the result window"
keys M-o r
wait_for "windows. Continue ?" || fail "Retrieve options did not ask again"
keys y
wait_gone 'KELDOR.$$$' || fail "Retrieve options did not close the result window"
wait_gone "Keldor ═" || fail "Retrieve options did not close the search dialog"
screen | grep -qF "Error" && fail "Retrieve options reported an error"
# The idle passes enable File|Open once no search dialog is left; the menu shows it from the
# pass after that, so the File menu is opened (Home: its first item that can be chosen) until
# the highlight lies on Open.
opened=no
for _ in $(seq 20); do
  keys M-f
  wait_for "Change Dir" || fail "Alt-F did not open the File menu"
  keys Home
  for _ in $(seq 10); do
    screen | grep -qF "Locate and open a file" && opened=yes && break
    sleep 0.05
  done
  [ "$opened" = yes ] && break
  keys Escape
  wait_gone "Change Dir" || fail "Esc did not close the File menu"
  keys Escape
  sleep 0.1
done
[ "$opened" = yes ] || fail "File|Open stays disabled after the retrieve"
keys Enter
wait_for "$active_search_dialog" || fail "File|Open gave no search dialog after the retrieve"

# DOS shell and back: the terminal has the same modes in the shell as before keldor.
keys M-f d
wait_for "Type exit to return..." || fail "File|DOS shell did not reach the shell"
# The line ends there: the shell's prompt starts the next one.
screen | grep -qx "Type exit to return\.\.\. *" || fail "the shell's prompt shares the line of the text"
keys "stty -g >$dir/inshell; exit" Enter
wait_for "$active_search_dialog" || fail "exit did not bring keldor back"
wait_for "Alt-X Exit" || fail "the status line is missing after the shell"
[ "$(cat "$dir/inshell")" = "$(cat "$dir/before")" ] || fail "the shell got other terminal modes"

keys M-x
wait_file "$dir/status" || fail "keldor did not end"
grep -q "EXIT=0" "$dir/status" || fail "keldor did not end with exit code 0"
wait_file "$dir/after" || fail "no terminal modes after keldor"
[ "$(cat "$dir/after")" = "$(cat "$dir/before")" ] || fail "Alt-X left other terminal modes"
echo "keldor dialogs end to end: ok"
