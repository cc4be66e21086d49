#!/usr/bin/env bash
# keldor in a real terminal where its start-up and its end are attacked: a FIFO named keldor.dsk
# (start-up shows "Error reading desktop file !" and goes on, Alt-X ends with exit code 0),
# another user's link named keldor.dsk in a sticky world-writable directory (no file at start-up;
# Options|Save options fails with "Could not create keldor.dsk !" and the linked file keeps its
# bytes), and a search kept running on a FIFO while keldor is killed with SIGABRT, SIGSEGV and
# SIGTERM: GREP.COM and siphonex hold no descriptor of the terminal beyond 0-2, and after each
# signal the private directory's parent is empty, the shared record is gone from /dev/shm and
# neither GREP.COM nor siphonex is alive. Exit code 77 tells ctest that tmux is
# missing.
set -u
export LC_ALL=C.UTF-8
keldor=${1:?usage: keldor_cleanup_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_cleanup_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" cleanup
search_dialog="╔═[■]════════════════════ Keldor"
# A session that outlives every keldor session, so that the server never ends between them.
tm new -d -s keep "sleep 600"

# Starts keldor in DIRECTORY with its private directory under $dir/tmp; its pid goes to $dir/pid.
start() {
  rm -f "$dir/pid" "$dir/status"
  mkdir -p "$dir/tmp"
  tm kill-session -t k >/dev/null 2>&1
  tm new -d -s k -x 100 -y 30 -c "$1" \
    "env -u XDG_RUNTIME_DIR TMPDIR=$dir/tmp sh -c 'echo \$\$ >$dir/pid; exec $keldor $grepcom'; echo EXIT=\$? >$dir/status; sleep 60"
  for _ in $(seq 400); do [ -s "$dir/pid" ] && break; sleep 0.05; done
  pid=$(cat "$dir/pid")
}
wait_status() {
  for _ in $(seq 400); do [ -s "$dir/status" ] && return 0; sleep 0.05; done
  return 1
}
gone() { ! kill -0 "$1" 2>/dev/null || grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat" 2>/dev/null; }

# 1. A FIFO as the desktop file: read as an error, never waited on.
mkdir "$dir/fifo"
mkfifo "$dir/fifo/keldor.dsk"
start "$dir/fifo"
wait_for "Error reading desktop file !" || fail "a FIFO keldor.dsk was not refused"
keys Enter
wait_for "$search_dialog" || fail "no search dialog after the error"
keys M-x
wait_status || fail "Alt-X did not end keldor"
grep -q "EXIT=0" "$dir/status" || fail "keldor did not end with exit code 0"

# 2. Another user's link in a sticky world-writable directory: no file for reading or writing.
mkdir -m 1777 "$dir/sticky"
printf 'root only\n' >"$dir/victim"
if ln -s "$dir/victim" "$dir/sticky/keldor.dsk" && chown -h nobody "$dir/sticky/keldor.dsk"; then
  start "$dir/sticky"
  wait_for "$search_dialog" || fail "no search dialog with a foreign keldor.dsk link"
  screen | grep -qF "desktop file" && fail "the foreign link was read"
  keys M-o
  wait_for "Save options" || fail "no Options menu"
  keys s
  wait_for "Could not create keldor.dsk !" || fail "saving through the foreign link was not refused"
  [ "$(cat "$dir/victim")" = "root only" ] || fail "the linked file was written"
  [ -L "$dir/sticky/keldor.dsk" ] || fail "the link was replaced"
  keys Enter
  wait_gone "Could not create" || fail "the error box stayed"
  keys M-x
  wait_status || fail "Alt-X did not end keldor"
else
  echo "skipped: links of another user need root"
fi

# 3. Fatal signals while a search runs: GREP.COM waits on a FIFO that a writer holds open.
mkdir "$dir/run"
mkfifo "$dir/run/hang.fifo"
sleep 300 >"$dir/run/hang.fifo" &
holder=$!
trap 'kill $holder 2>/dev/null; cleanup' EXIT
for signal in ABRT SEGV TERM; do
  start "$dir/run"
  wait_for "$search_dialog" || fail "no search dialog ($signal)"
  keys begin Tab C-y hang.fifo Enter
  wait_children "$pid" || fail "GREP.COM and siphonex did not start ($signal)"
  # No descriptor of keldor's terminal went along into GREP.COM or siphonex.
  for child in $children; do
    for fd in /proc/"$child"/fd/*; do
      [ "${fd##*/}" -le 2 ] && continue
      case $(readlink "$fd") in
        /dev/pts/* | /dev/tty*) fail "child $child holds the terminal as ${fd##*/}" ;;
      esac
    done
  done
  record=$(grep -o '/dev/shm/keldor-[^ ]*' "/proc/$pid/maps" | head -1)
  [ -n "$record" ] && [ -e "$record" ] || fail "no shared record found ($signal)"
  [ -n "$(ls -A "$dir/tmp")" ] || fail "no private directory found ($signal)"
  kill -s "$signal" "$pid"
  wait_status || fail "keldor did not end on SIG$signal"
  for child in $children; do
    for _ in $(seq 100); do gone "$child" && break; sleep 0.05; done
    gone "$child" || fail "child $child outlived SIG$signal"
  done
  [ -z "$(ls -A "$dir/tmp")" ] || fail "SIG$signal left $(ls -A "$dir/tmp") behind"
  [ ! -e "$record" ] || fail "SIG$signal left $record behind"
done
echo "keldor cleanup end to end: ok"
