#!/usr/bin/env bash
# The mouse in keldor after menus, in a real terminal (tmux, SGR mouse reports sent as input):
# a check box of the search dialog toggles on a click before and after the File menu was
# opened and closed by keys and by the mouse; two searches give two result windows, Window|Tile
# tiles them, and then a click on the zoom icon of the front window zooms it and a click on its
# close icon closes it, each on the first click. Exit code 77 tells ctest that tmux is missing.
set -u
export LC_ALL=C.UTF-8
keldor=${1:?usage: keldor_mouse_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_mouse_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" mouse

# The 1-based column and row of the first place TEXT is shown (columns count characters).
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
# A left click (press and release) at 1-based column $1, row $2.
click() {
  tm send-keys -t k -l $'\e[<0;'"$1;$2M"
  tm send-keys -t k -l $'\e[<0;'"$1;$2m"
}
# A click on the first character of TEXT, plus $2 columns.
click_on() {
  local at
  at=$(find_text "$1") || fail "\"$1\" is not on the screen"
  set -- $at "${2:-0}"
  click $(($1 + $3)) "$2"
}
# Waits until TEXT shows exactly $2 times.
wait_count() {
  for _ in $(seq 400); do
    [ "$(screen | grep -cF -- "$1")" -eq "$2" ] && return 0
    sleep 0.05
  done
  return 1
}

printf 'program one;\nbegin top\nend.\n' >"$dir/one.pas"
printf 'program two;\nbegin two\nend.\n' >"$dir/two.pas"
tm new -d -s k -x 100 -y 30 -c "$dir" "$keldor $grepcom; echo EXIT=\$? >$dir/status; sleep 60"
wait_for "╔═[■]════════════════════ Keldor" || fail "no search dialog"

# A check box of the dialog, before and after menus.
click_on "[ ] match count only" 1
wait_for "[X] match count only" || fail "the first click did not toggle the check box"
keys M-f
wait_for "Change Dir" || fail "Alt-F did not open the File menu"
keys Escape Escape
wait_gone "Change Dir" || fail "Esc Esc did not close the File menu"
click_on "[X] match count only" 1
wait_for "[ ] match count only" || fail "the click after a menu opened by keys did nothing"
click_on "File" 0
wait_for "Change Dir" || fail "a click on File did not open its menu"
click 60 27
wait_gone "Change Dir" || fail "a click outside did not close the File menu"
click_on "[ ] match count only" 1
wait_for "[X] match count only" || fail "the click after a menu opened by the mouse did nothing"
click_on "[X] match count only" 1
wait_for "[ ] match count only" || fail "the second click after the menu did nothing"

# Two result windows, tiled from the Window menu. A click on the label focuses the search text.
click_on "Search" 1
keys "begin" Enter
wait_for "begin top" || fail "no first result window"
keys F6
wait_for "╔═[■]════════════════════ Keldor" || fail "F6 did not bring back the search dialog"
keys C-y "program" Enter
wait_for "program two;" || fail "no second result window"
keys M-w t
wait_count 'KELDOR.$$$' 2 || fail "not two result windows"
top=$(find_text '┌─') || fail "Window|Tile left no window behind the front one"
front=$(find_text '╔═[■]') || fail "no active window after the tile"
[ "${top#* }" -lt "${front#* }" ] || fail "the windows are not tiled one above the other"
tiled_row=${front#* }

# The zoom icon of the front window, then its close icon.
click_on "[↑]" 1
wait_for "[↕]" || fail "a click on the zoom icon after the Window menu did not zoom"
zoomed=$(find_text '╔═[■]') || fail "no active window after the zoom"
[ "${zoomed#* }" -eq 2 ] || fail "the zoomed window starts on row ${zoomed#* }, not 2"
[ "$tiled_row" -gt 2 ] || fail "the front window was already at the top"
click_on "[■]" 1
wait_gone "program two;" || fail "a click on the close icon did not close the window"
wait_count 'KELDOR.$$$' 1 || fail "the other result window went as well"

keys M-x
for _ in $(seq 400); do [ -s "$dir/status" ] && break; sleep 0.05; done
grep -q "EXIT=0" "$dir/status" || fail "keldor did not end with exit code 0"
echo "keldor mouse end to end: ok"
