#!/usr/bin/env bash
# Window|Narrow in a real terminal with the real GREP.COM and siphonex: Ctrl-N on a result
# window opens the input on its top frame row, each typed key filters the lines (file headers
# stay over their kept lines) and the bottom frame says "N of M lines"; Esc shows every line
# again, Enter keeps the narrowing after the input has gone, and pasted control bytes and
# invalid UTF-8 break nothing. Exit code 77 tells ctest that tmux is missing.
set -u
keldor=${1:?usage: keldor_narrow_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_narrow_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" narrow

printf 'program one;\nbegin here\nend.\n' >"$dir/one.pas"
printf 'begin bell\nnothing here\n' >"$dir/two.pas"
tm new -d -s k -x 100 -y 30 -c "$dir" \
  "XDG_STATE_HOME=$dir/state $keldor $grepcom; echo EXIT=\$? >$dir/status; sleep 60"
wait_for "File(s)" || fail "no search dialog"
keys e Enter
wait_for "═ 5 lines ·" || fail "no result of 5 lines"

keys C-n
wait_for " Narrow " || fail "Ctrl-N opened no input"
keys h e r
wait_for "═ 2 of 5 lines ·" || fail "the frame does not say 2 of 5 lines"
screen | grep -qF "program one" && fail "a line without the text stayed"
screen | grep -qF "File one.pas:" || fail "the header of a kept line went"
screen | grep -qF "nothing here" || fail "a kept line is missing"
sleep 0.3
keys Escape
wait_for "═ 5 lines ·" || fail "Esc did not show every line again"
wait_gone " Narrow " || fail "the input stayed after Esc"
screen | grep -qF "program one" || fail "Esc did not bring the lines back"

keys C-n
wait_for " Narrow " || fail "a second Ctrl-N opened no input"
keys b e " " "!" b e l
wait_for "═ 1 of 5 lines ·" || fail "\"be !bel\" should keep one line"
keys C-y "!" b e l
wait_for "═ 4 of 5 lines ·" || fail "\"!bel\" should keep four lines"
keys Enter
wait_gone " Narrow " || fail "Enter did not close the input"
screen | grep -qF "═ 4 of 5 lines ·" || fail "Enter did not keep the narrowing"
screen | grep -qF "begin bell" && fail "an excluded line is shown"

# Control bytes and invalid UTF-8 pasted into the input: the control bytes act as the keys they
# are, the invalid bytes are dropped, nothing breaks and the filter keeps what the text asks.
keys C-n
wait_for " Narrow " || fail "no input for the control bytes"
keys C-y
printf 'a\007\001\377\376b' >"$dir/bytes"
tm load-buffer "$dir/bytes"
tm paste-buffer -t k
wait_for "═ 0 of 5 lines ·" || fail "control bytes kept lines"
sleep 0.3
keys Escape
wait_for "═ 5 lines ·" || fail "Esc after control bytes did not show every line"

sleep 0.3
keys M-x
for _ in $(seq 400); do [ -s "$dir/status" ] && break; sleep 0.05; done
grep -q "EXIT=0" "$dir/status" 2>/dev/null || fail "keldor did not end with exit code 0"
echo "keldor narrow end to end: ok"
