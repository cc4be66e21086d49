#!/usr/bin/env bash
# Searching as you type, remembered searches and the blank-split warning in a real terminal with
# the real GREP.COM and siphonex. With Options|Search as you type on, a pause in typing fills one
# result window that each later pause reuses (its number stays 1, no line of the old search
# stays); a search string GREP refuses puts GREP's message on the status line and the last good
# lines stay; the stopped searches leave no child and no capture directory behind. A search text
# with a blank outside quotes names the split on the status line, and the hint line shows what
# GREP got. With Options|Remember searches on, a restart shows the last search and Down opens the
# search text's history. A long pasted text keeps the dialog's 40 and no hang.
# Exit code 77 tells ctest that tmux is missing.
set -u
keldor=${1:?usage: keldor_type_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_type_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" type

printf 'program one;\nbegin here\nend.\nstruct task_struct {\n' >"$dir/one.pas"
printf 'begin bell\nnothing\n' >"$dir/two.pas"
mkdir "$dir/tmp" "$dir/state"
start() {
  tm new -d -s k -x 100 -y 30 -c "$dir" \
    "env -u XDG_RUNTIME_DIR TMPDIR=$dir/tmp XDG_STATE_HOME=$dir/state sh -c 'echo \$\$ >$dir/pid; exec $keldor $grepcom'; echo EXIT=\$? >$dir/status; sleep 60"
  wait_for "File(s)" || fail "no search dialog"
}
quit() {
  rm -f "$dir/status"
  keys M-x
  for _ in $(seq 400); do [ -s "$dir/status" ] && break; sleep 0.05; done
  grep -q "EXIT=0" "$dir/status" 2>/dev/null || fail "keldor did not end with exit code 0"
  tm kill-session -t k
}
# Options|<letter>.
toggle() {
  keys M-o
  wait_for "Search as you type" || fail "no Options menu"
  keys "$1"
  wait_gone "Search as you type" || fail "Options menu stayed open"
}

start
toggle t
toggle b
keys M-o
wait_for "Search as you type   On" || fail "Search as you type is not shown on"
wait_for "Remember searches    On" || fail "Remember searches is not shown on"
# Esc closes the menu, a second one leaves the menu bar; a key right behind Esc would read as Alt
# and that key.
keys Escape
wait_gone "Remember searches" || fail "Options menu stayed open"
sleep 0.3
keys Escape
wait_gone "Set defaults for mouse" || fail "the menu bar stayed active"
sleep 0.3
grep -q "search-as-you-type 31" "$dir/state/keldor/settings" || fail "the setting was not stored"

# Typing, no Enter: the first pause opens result window 1.
keys b e g
wait_for "begin here" || fail "a pause did not start the search"
wait_for "─ 2 lines ·" || fail "the second file's line is not counted"
screen | sed -n 2p | grep -q "KELDOR.\$\$\$ .*1" || fail "window number 1 missing"
screen | grep -qF "Keldor" || fail "the dialog is not in front"

# More typing reuses the window: number 1, none of the old lines.
keys i n " " h e
wait_for "Blanks split the text: \"begin\" is searched in \"he\"; put it in quotes" ||
  fail "no blank-split warning"
keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace n o t h
wait_for "nothing" || fail "the new search did not come"
wait_gone "begin here" || fail "lines of the old search stayed"
screen | grep -qF "KELDOR.\$\$\$ ═" && fail "a second window was opened"
screen | grep -qF "Blanks split" && fail "the warning stayed after the blank went"

# A search string GREP refuses: its message on the status line, the last good lines stay.
keys "["
wait_for "GREP.COM: unclosed [ in search string" || fail "GREP's refusal not on the status line"
screen | grep -qF "nothing" || fail "the last good result went"
screen | grep -qF "OK" && fail "a box opened"
keys BSpace
wait_gone "GREP.COM: unclosed" || fail "the refusal stayed after the fix"

# Quickly typed keys stop the searches they start; none leaves a child or its directory behind.
for word in s st str stru struc struct; do keys C-y "$word"; sleep 0.05; done
wait_for "struct task_struct {" || fail "the last typed search did not come"
# The search of a shorter word shows that line too: wait until the last one has ended.
wait_for "· struct in *.PAS" && wait_gone "Searching\.\.\." || fail "the last typed search did not end"
pid=$(cat "$dir/pid")
for _ in $(seq 400); do [ -z "$(pgrep -P "$pid")" ] && break; sleep 0.05; done
[ -z "$(pgrep -P "$pid")" ] || fail "a stopped search left a process: $(pgrep -P "$pid")"
runs=$(find "$dir/tmp" -mindepth 2 -type d | wc -l)
[ "$runs" -eq 0 ] || fail "stopped searches left $runs run directories: $(find "$dir/tmp")"

# A split text with Enter: a new window whose hint line shows what GREP got.
keys C-y "struct task_struct"
wait_for "Blanks split" || fail "no warning"
keys Enter
for _ in $(seq 400); do screen | sed -n 2p | grep -q "KELDOR.\$\$\$ .*2" && break; sleep 0.05; done
screen | sed -n 2p | grep -q "KELDOR.\$\$\$ .*2" || fail "Enter did not open a new window"
wait_for "struct  in task_struct *.PAS" || fail "the hint does not show what GREP got"

# A pasted text far beyond the line's 40 characters (the application test takes 100,000; here
# 5,000, as each key of a paste is drawn): the line keeps its 40, keldor answers.
for _ in 1 2 3; do
  keys F6
  sleep 0.3
  screen | grep -qF "Start" && break
done
wait_for "Start" || fail "F6 did not bring the dialog back"
keys C-y
head -c 5000 /dev/zero | tr '\0' 'x' >"$dir/long"
tm load-buffer "$dir/long"
tm paste-buffer -t k
wait_for "xxxxxxxxxxxxxxxxxxxx" || fail "the paste did not arrive"
wait_for "No lines found" || fail "the pasted text was not searched"
keys Escape
wait_gone "File(s)" || fail "keldor did not answer after the long paste"
quit
grep -qx "last-text $(printf '78%.0s' $(seq 40))" "$dir/state/keldor/settings" ||
  fail "the remembered text is not the 40 characters the line kept"


# The next start shows the last search, and Down opens the search text's history.
start
screen | grep -qF "xxxxxxxxxxxx ▐↓▌" || fail "the last search is not shown at the next start"
keys Down
wait_for "struct task_struct" || fail "Down did not open the history"
keys Escape Escape
quit
echo "keldor search as you type end to end: ok"
