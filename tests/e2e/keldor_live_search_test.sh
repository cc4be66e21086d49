#!/usr/bin/env bash
# Searches that run while keldor stays usable, in a real terminal: the fixture GREP plays scripts
# (tests/fixtures/fixture_grep.cpp) that write lines on cue, so the test sees a window fill while
# the search runs and then hold every line, showing its first lines unless End during the search
# made it follow the end, which the first move up stops; Esc and Ctrl-C
# stop a search (the status line offers Ctrl-C Stop only while the focused window's search runs), keep its lines and leave no process of its group (SIGKILL after a second for a
# GREP that ignores SIGTERM); two searches fill their own windows at once; GREP's exit code 2
# shows its message, exit code 1 without lines says "No lines found"; a GREP that cannot be
# started is named; closing the window stops its search; Alt-X during a search ends keldor and
# the search; SIGTERM and SIGKILL of keldor during a search take its programs down too. Exit
# code 77 tells ctest that tmux is missing.
set -u
keldor=${1:?usage: keldor_live_search_test.sh KELDOR FIXTURE_GREP}
fixture=${2:?usage: keldor_live_search_test.sh KELDOR FIXTURE_GREP}
. "$(dirname "$0")/keldor_session.sh" live

scripts="$dir/scripts"
mkdir -p "$scripts" "$dir/work"
cp "$fixture" "$dir/GREP.COM"
export XDG_CONFIG_HOME="$dir/config"
# The private directories too, so a keldor killed by SIGKILL leaves nothing outside $dir.
mkdir -p "$dir/tmp"
export TMPDIR="$dir/tmp"
unset XDG_RUNTIME_DIR

# True while a process of group $1 is alive (a zombie waiting for its reaper counts as gone).
group_alive() { ps -eo pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /^Z/ { found = 1 } END { exit !found }'; }
group_gone() {
  for _ in $(seq 100); do
    group_alive "$1" || return 0
    sleep 0.05
  done
  return 1
}
wait_file() {
  for _ in $(seq 400); do [ -s "$1" ] && return 0; sleep 0.05; done
  return 1
}
start_keldor() {
  tm kill-session -t k >/dev/null 2>&1
  rm -f "$dir/status"
  tm new -d -s k -x 100 -y 30 -c "$dir/work" \
    "KELDOR_FIXTURE_SCRIPTS=$scripts $keldor $dir/GREP.COM; echo EXIT=\$? >$dir/status; sleep 60"
  wait_for "File(s)" || fail "no search dialog"
}
# Types search text $1 into the search dialog (which has the focus) and starts it.
search() { keys C-y "$1" Enter; }
# F6 until the screen shows TEXT: the window that shows it is in front.
to_front() {
  screen | grep -qF -- "$1" && return 0
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do
    keys F6
    # Long enough for a slow (sanitizer) build to draw, so no F6 is pressed past the window.
    for _ in $(seq 60); do
      screen | grep -qF -- "$1" && return 0
      sleep 0.05
    done
  done
  return 1
}
# The dialog is in front when its frame is the active one (double lines), not just visible.
to_dialog() { to_front "═ Keldor ═" || fail "the search dialog did not come to the front"; }

# --- A search fills its window while it runs, and holds every line at the end.
cat >"$scripts/slow" <<SCRIPT
out first line
out second line
wait $dir/go-slow
many 50 more
SCRIPT
start_keldor
search slow
wait_for "second line" || fail "the lines written so far are not shown while the search runs"
wait_for "Searching... 2 lines" || fail "no progress while the search runs"
screen | grep -qF "more 1" && fail "lines shown before GREP wrote them"
touch "$dir/go-slow"
wait_for "52 lines" || fail "the final count is not shown"
# The window stays at its first lines while it fills and when it ends.
screen | grep -qF "first line" || fail "the window does not show its first lines at the end"
screen | grep -qF "more 50" && fail "the window followed the end unasked"
screen | grep -qF "Searching..." && fail "still searching after the end"

# --- End during the search takes the focus to the last line and along with the end; the first
# move up leaves it there.
cat >"$scripts/follow" <<SCRIPT
out first line
wait $dir/go-follow-1
many 40 followed
wait $dir/go-follow-2
many 40 left
SCRIPT
to_dialog
search follow
wait_for "first line" || fail "no line of the followed search"
keys End
touch "$dir/go-follow-1"
wait_for "followed 40" || fail "End during the search does not follow the end"
screen | grep -qF "first line" && fail "the view did not move along with the end"
keys Up
sleep 0.3
touch "$dir/go-follow-2"
wait_for "81 lines" || fail "the followed search did not end"
screen | grep -qF "followed 40" || fail "the view went on following after a move up"
screen | grep -qF "left 40" && fail "the view went on following after a move up"
# The capture of an ended search is gone, as is its directory.


# --- Esc stops a search: its lines stay, the window says so, and its group is gone.
cat >"$scripts/endless" <<SCRIPT
out kept line
pid $dir/pid-endless
hold
SCRIPT
to_dialog
search endless
wait_for "kept line" || fail "no line of the endless search"
wait_file "$dir/pid-endless" || fail "the endless search did not start"
group=$(cut -d' ' -f2 "$dir/pid-endless")
group_alive "$group" || fail "the search's process group is not running"
# The status line offers Ctrl-C Stop while the focused window's search runs, and only then.
screen | tail -1 | grep -qF "Ctrl-C Stop" || fail "no Ctrl-C Stop while the search runs"
keys Escape
wait_for "Stopped: 1 line" || fail "the stopped search is not marked stopped"
sleep 0.2
screen | tail -1 | grep -qF "Ctrl-C" && fail "Ctrl-C Stop is still offered after the search ended"
group_gone "$group" || fail "a process of the stopped search still runs"
screen | grep -qF "kept line" || fail "the lines of the stopped search are gone"

# --- A search whose GREP ignores SIGTERM is killed a second later.
cat >"$scripts/stubborn" <<SCRIPT
ignore-term
out stubborn line
pid $dir/pid-stubborn
hold
SCRIPT
to_dialog
search stubborn
wait_file "$dir/pid-stubborn" || fail "the stubborn search did not start"
wait_for "stubborn line" || fail "no line of the stubborn search"
group=$(cut -d' ' -f2 "$dir/pid-stubborn")
keys C-c
wait_for "Stopped: 1 line" || fail "Ctrl-C did not stop the stubborn search"
group_gone "$group" || fail "the stubborn search outlived its SIGKILL"

# --- Two searches at once, each into its own window.
cat >"$scripts/one" <<SCRIPT
out line of one
wait $dir/go-one
out end of one
SCRIPT
cat >"$scripts/two" <<SCRIPT
out line of two
wait $dir/go-two
out end of two
SCRIPT
to_dialog
search one
wait_for "line of one" || fail "no line of the first of two searches"
to_dialog
search two
wait_for "line of two" || fail "no line of the second of two searches"
touch "$dir/go-one" "$dir/go-two"
wait_for "end of two" || fail "the second search did not end"
screen | grep -qF "line of one" && fail "the second window shows the first search's lines"
to_front "end of one" || fail "the first search's window does not hold its lines"
screen | grep -qF "line of two" && fail "the first window shows the second search's lines"

# --- GREP's errors: exit code 2 shows its first lines; exit code 1 without lines says so.
printf 'err GREP.COM: bad pattern \033]0;x\007 here\nerr second message line\nexit 2\n' >"$scripts/bad"
to_dialog
search bad
wait_for "bad pattern" || fail "GREP's message is not shown"
wait_for "second message line" || fail "the second line of GREP's message is missing"
screen | grep -qF "bad pattern ←]0;x• here" || fail "control bytes of the message are not glyphs"
keys Enter
wait_gone "second message line" || fail "the message box did not close"
wait_for "Search failed" || fail "the failed search is not marked"
printf 'exit 1\n' >"$scripts/none"
to_dialog
search none
wait_for "No lines found" || fail "a search without lines does not say so"
screen | tail -1 | grep -qF "Ctrl-C" && fail "Ctrl-C Stop is offered on a window whose search ended"

# --- A GREP that cannot be started is named with the reason.
mv "$dir/GREP.COM" "$dir/GREP.SAVED"
to_dialog
search gone
wait_for "Cannot start" || fail "no message for a GREP that cannot start"
screen | grep -qF "GREP.COM: No" || fail "the missing GREP is not named with the reason"
keys Enter
wait_gone "Cannot start" || fail "the message box did not close"
mv "$dir/GREP.SAVED" "$dir/GREP.COM"

# --- Closing a running search's window stops its search.
rm -f "$dir/pid-endless"
to_dialog
search endless
wait_file "$dir/pid-endless" || fail "the endless search did not start for the close"
wait_for "kept line" || fail "no line of the endless search before the close"
group=$(cut -d' ' -f2 "$dir/pid-endless")
keys M-F3
wait_gone "kept line" || fail "Alt-F3 did not close the running search's window"
group_gone "$group" || fail "the search outlived its closed window"

# --- Alt-X during a search ends keldor, and the search with it.
rm -f "$dir/pid-endless"
to_dialog
search endless
wait_file "$dir/pid-endless" || fail "the endless search did not start again"
group=$(cut -d' ' -f2 "$dir/pid-endless")
keys M-x
wait_file "$dir/status" || fail "Alt-X did not end keldor during a search"
grep -q "EXIT=0" "$dir/status" || fail "keldor did not end with exit code 0"
group_gone "$group" || fail "the search outlived keldor's Alt-X"

# --- A fatal signal (SIGTERM), and SIGKILL, of keldor during a search.
for signal in TERM KILL; do
  rm -f "$dir/pid-endless"
  start_keldor
  search endless
  wait_file "$dir/pid-endless" || fail "the endless search did not start (SIG$signal)"
  group=$(cut -d' ' -f2 "$dir/pid-endless")
  pkeldor=$(ps -o pid= -o comm= --ppid "$(tm display -p -t k '#{pane_pid}')" | awk '$2 == "keldor" { print $1 }')
  [ -n "$pkeldor" ] || fail "keldor's process id not found"
  kill -s "$signal" "$pkeldor"
  wait_file "$dir/status" || fail "keldor did not end on SIG$signal"
  group_gone "$group" || fail "the search outlived keldor's SIG$signal"
done
echo "keldor live search end to end: ok"
