#!/usr/bin/env bash
# The ncursesw terminal in a real terminal: tmux runs the terminal probe, which draws a box,
# reads a key and a mouse click and reports them; the terminal's modes (stty -g), the normal
# screen and mouse reporting must be back afterwards: after a normal end, after SIGTERM, SIGHUP
# and a crash, and while Ctrl-Z has stopped the probe. Exit code 77 tells ctest that tmux is
# missing.
set -u
probe=${1:?usage: terminal_probe_test.sh PROBE}
command -v tmux >/dev/null 2>&1 || { echo "tmux is missing"; exit 77; }

dir=$(mktemp -d)
socket="keldor-terminal-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$dir"; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  tm capture-pane -p -t "$session" 2>/dev/null
  for f in "$dir"/*; do echo "== $f"; cat "$f"; done
  exit 1
}

# Waits up to five seconds for FILE to hold a line matching PATTERN.
wait_for() {
  local file=$1 pattern=$2
  for _ in $(seq 100); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

cat >"$dir/run.sh" <<SCRIPT
stty -g >"$dir/before.\$1"
"$probe" "$dir/log.\$1"
echo "status \$?" >"$dir/status.\$1"
stty -g >"$dir/after.\$1"
exec sleep 60
SCRIPT

# With job control, as in an interactive shell: Ctrl-Z stops the probe, the shell notes the
# modes it got back and continues the probe with fg.
cat >"$dir/run_jobs.sh" <<SCRIPT
set -m
stty -g >"$dir/before.\$1"
"$probe" "$dir/log.\$1"
status=\$?
if [ \$status = 148 ]; then
  stty -g >"$dir/stopped.\$1"
  fg
  status=\$?
fi
echo "status \$status" >"$dir/status.\$1"
stty -g >"$dir/after.\$1"
exec sleep 60
SCRIPT

start() {
  session=$1
  tm new-session -d -s "$session" -x 100 -y 30 "${2:-sh} $dir/${3:-run.sh} $session" ||
    fail "tmux did not start"
  wait_for "$dir/log.$session" '^ready' || fail "$session: the probe did not start"
}

check_restored() {
  wait_for "$dir/after.$session" . || fail "$session: the probe did not end"
  cmp -s "$dir/before.$session" "$dir/after.$session" ||
    fail "$session: terminal modes differ: $(cat "$dir/before.$session") / $(cat "$dir/after.$session")"
  [ "$(tm display-message -p -t "$session" '#{alternate_on}')" = 0 ] ||
    fail "$session: still in the alternate screen"
  [ "$(tm display-message -p -t "$session" '#{mouse_any_flag}#{mouse_sgr_flag}')" = 00 ] ||
    fail "$session: mouse reporting still on"
}

# Normal run: the frame, a key, a mouse click, Alt-X to end.
start normal
screen=$(tm capture-pane -p -t normal)
grep -q "Keldor terminal probe" <<<"$screen" || fail "normal: no text in the frame"
grep -q "┌──" <<<"$screen" || fail "normal: no box"
grep -q "ready 100x30" "$dir/log.normal" || fail "normal: wrong size"
[ "$(tm display-message -p -t normal '#{alternate_on}')" = 1 ] || fail "normal: no alternate screen"
tm send-keys -t normal a
wait_for "$dir/log.normal" '^key 1E61' || fail "normal: key a not read"
tm send-keys -t normal F6
wait_for "$dir/log.normal" '^key 4000' || fail "normal: F6 not read"
tm send-keys -t normal -l $'\e[<0;10;5M'
wait_for "$dir/log.normal" '^mouse down 9,4 buttons 1' || fail "normal: mouse press not read"
tm send-keys -t normal -l $'\e[<0;10;5m'
wait_for "$dir/log.normal" '^mouse up 9,4' || fail "normal: mouse release not read"
sleep 0.2
tm capture-pane -p -t normal | grep -q "mouse up 9,4" || fail "normal: event not shown in the frame"
tm send-keys -t normal M-x
wait_for "$dir/log.normal" '^key 2D00' || fail "normal: Alt-X not read"
check_restored
grep -q "status 0" "$dir/status.normal" || fail "normal: exit status $(cat "$dir/status.normal")"

# Fatal signals: the terminal comes back and the probe dies of the signal.
for signal in TERM HUP; do
  start "sig$signal"
  pid=$(sed -n 's/.* pid \([0-9]*\).*/\1/p' "$dir/log.sig$signal")
  [ -n "$pid" ] || fail "sig$signal: no pid"
  tm send-keys -t "sig$signal" -l $'\e[<0;3;3M'
  wait_for "$dir/log.sig$signal" '^mouse down' || fail "sig$signal: mouse not read"
  kill -s "$signal" "$pid"
  check_restored
  code=$(kill -l "$signal")
  grep -q "status $((128 + code))" "$dir/status.sig$signal" ||
    fail "sig$signal: exit status $(cat "$dir/status.sig$signal")"
done
# Ctrl-Z gives the terminal back and stops; SIGCONT takes it again and repaints.
start suspend bash run_jobs.sh
tm send-keys -t suspend C-z
wait_for "$dir/stopped.suspend" . || fail "suspend: Ctrl-Z did not stop the probe"
cmp -s "$dir/before.suspend" "$dir/stopped.suspend" || fail "suspend: modes not given back"
wait_for "$dir/log.suspend" '^resumed 100x30' || fail "suspend: no resume reported"
sleep 0.2
[ "$(tm display-message -p -t suspend '#{alternate_on}#{mouse_sgr_flag}')" = 11 ] ||
  fail "suspend: screen or mouse not taken back"
tm capture-pane -p -t suspend | grep -q "Keldor terminal probe" || fail "suspend: no repaint"
tm send-keys -t suspend M-x
check_restored

# A crash (SIGABRT) restores the terminal too.
start crash
tm send-keys -t crash M-k
check_restored
grep -q "status 134" "$dir/status.crash" || fail "crash: exit status $(cat "$dir/status.crash")"
echo "terminal e2e: ok"
