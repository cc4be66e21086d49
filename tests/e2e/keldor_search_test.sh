#!/usr/bin/env bash
# keldor in a real terminal with the real GREP.COM and siphonex: tmux runs it in a temporary
# directory with two small .pas files (one line holds ESC and BEL bytes); the test asks F1 on two
# controls of the search dialog (each shows its own topic), types a search,
# presses Enter and reads the result window off the screen (title KELDOR.$$$, number 1, the
# control bytes as glyphs), searches again (number 2), saves RESULT.LST with exactly the window's
# lines and ends with Alt-X and exit code 0. Exit code 77 tells ctest that tmux is missing.
set -u
keldor=${1:?usage: keldor_search_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_search_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" search

printf 'program one;\nbegin here\nend.\n' >"$dir/one.pas"
printf 'begin \033[31m\007 bell\nnothing\n' >"$dir/two.pas"
tm new -d -s k -x 100 -y 30 -c "$dir" "$keldor $grepcom; echo EXIT=\$? >$dir/status; sleep 60"
# "Keldor" alone would match the banner, printed before the screen exists.
wait_for "File(s)" || fail "no search dialog"

# F1 helps on the focused control: the search text, then (three Tabs on) the word-character set.
tm send-keys -t k F1
wait_for "Help: Search text" || fail "F1 on the search text does not show its topic"
tm send-keys -t k Escape
wait_gone "Help: " || fail "the help window did not close"
tm send-keys -t k Tab Tab Tab F1
wait_for "Help: Word characters" || fail "F1 on the set does not show its topic"
tm send-keys -t k Escape
wait_gone "Help: " || fail "the help window did not close"
tm send-keys -t k BTab BTab BTab

tm send-keys -t k "begin" Enter
wait_for "KELDOR.\$\$\$" || fail "no result window"
screen | sed -n 2p | grep -q "KELDOR.\$\$\$ .*1" || fail "window number 1 missing"
wait_for "begin here" || fail "matching line missing"
wait_for "begin ←[31m• bell" || fail "ESC and BEL not shown as glyphs"

tm send-keys -t k F6
wait_for "Start" || fail "F6 did not bring the search dialog to the front"
tm send-keys -t k Enter
for _ in $(seq 400); do
  screen | sed -n 2p | grep -q "KELDOR.\$\$\$ .*2" && break
  sleep 0.05
done
screen | sed -n 2p | grep -q "KELDOR.\$\$\$ .*2" || fail "second window is not number 2"

# Save as is enabled by the idle pass that follows the new window; keys typed faster than that
# find it still disabled, so the menu stays open and the letter is given again.
tm send-keys -t k M-f
wait_for "Save as" || fail "no File menu"
for _ in $(seq 20); do
  tm send-keys -t k a
  for _ in $(seq 20); do
    screen | grep -qF "Save File as" && break 2
    sleep 0.05
  done
done
wait_for "Save File as" || fail "no save dialog"
tm send-keys -t k C-y RESULT Enter
for _ in $(seq 400); do [ -s "$dir/RESULT.LST" ] && break; sleep 0.05; done
expected=$(printf 'File one.pas:\r\nbegin here\r\nFile two.pas:\r\nbegin \033[31m\007 bell\r\n' | od -c)
[ "$(od -c <"$dir/RESULT.LST")" = "$expected" ] || { od -c "$dir/RESULT.LST"; fail "RESULT.LST differs"; }

tm send-keys -t k M-x
for _ in $(seq 400); do [ -s "$dir/status" ] && break; sleep 0.05; done
grep -q "EXIT=0" "$dir/status" 2>/dev/null || fail "keldor did not end with exit code 0"
echo "keldor search end to end: ok"
