#!/usr/bin/env bash
# Keldor at rest: how often it wakes up and how much it writes to the terminal while nobody
# touches it. keldor runs in tmux (a private server) in a small directory; after a settling
# second the script reads voluntary_ctxt_switches (/proc/PID/status: each is a sleep that ended)
# and wchar (/proc/PID/io: bytes written, all of it to the terminal while idle) before and after
# SECONDS seconds (default 60), for three screens: only the search dialog; three result windows
# open; and the result windows with the heap view hidden (Options|Heap view), where nothing on
# screen can change. Prints one line per screen: wake-ups per second and bytes written.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=${KELDOR_BIN:-$root/build/bin}
seconds=${SECONDS_IDLE:-${1:-60}}
for f in "$bin/keldor" "$bin/GREP.COM" "$bin/siphonex"; do
  [ -x "$f" ] || { echo "missing $f (make build)" >&2; exit 1; }
done
command -v tmux >/dev/null || { echo "tmux is missing" >&2; exit 1; }

dir=$(mktemp -d)
socket="keldor-idle-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1 || true; rm -rf "$dir"; }
trap cleanup EXIT
printf 'program one;\nbegin here\nend.\n' >"$dir/one.pas"
printf 'begin again\n' >"$dir/two.pas"

wait_for() {
  for _ in $(seq 200); do
    tm capture-pane -p -t k | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "the screen never showed: $1" >&2
  tm capture-pane -p -t k >&2
  exit 1
}
field() { awk -v k="$2" '$1 == k":" {print $2}' "$1"; }

tm new -d -s k -x 100 -y 30 -c "$dir" "'$bin/keldor' '$bin/GREP.COM'"
wait_for "File(s)"
pid=$(pgrep -P "$(tm list-panes -t k -F '#{pane_pid}')" -x keldor || tm list-panes -t k -F '#{pane_pid}')

measure() {
  sleep 1
  local w0 b0 w1 b1
  w0=$(field "/proc/$pid/status" voluntary_ctxt_switches)
  b0=$(field "/proc/$pid/io" wchar)
  sleep "$seconds"
  w1=$(field "/proc/$pid/status" voluntary_ctxt_switches)
  b1=$(field "/proc/$pid/io" wchar)
  awk -v n="$1" -v w=$((w1 - w0)) -v b=$((b1 - b0)) -v s="$seconds" \
    'BEGIN {printf "%-34s %6d wake-ups in %d s (%.2f/s)  %7d bytes written\n", n, w, s, w / s, b}'
}

echo "keldor idle, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
measure "search dialog only, heap view shown"
tm send-keys -t k "begin" Enter
wait_for "begin here"
for n in 2 3; do
  # F6 steps through the windows to the search dialog.
  for _ in 1 2 3; do
    sleep 0.3
    tm send-keys -t k F6
    sleep 0.3
    tm capture-pane -p -t k | grep -qF "Start" && break
  done
  wait_for "Start"
  sleep 0.3
  tm send-keys -t k Enter
  for _ in $(seq 200); do
    tm capture-pane -p -t k | sed -n 2p | grep -q "KELDOR.\$\$\$ .*$n" && break
    sleep 0.05
  done
  tm capture-pane -p -t k | sed -n 2p | grep -q "KELDOR.\$\$\$ .*$n" || { echo "no window $n" >&2; exit 1; }
done
measure "3 result windows, heap view shown"
tm send-keys -t k M-o
wait_for "Heap view"
tm send-keys -t k h
measure "3 result windows, heap view hidden"
