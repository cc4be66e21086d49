#!/usr/bin/env bash
# keldor loses its terminal while hang-ups are ignored (started as `trap '' HUP; keldor`, as
# nohup would): tmux runs it with its private directory under the test's own TMPDIR, the test
# notes the shared record keldor has mapped, then kills the whole tmux server, so the terminal's
# far side closes, while a search runs (GREP.COM reads a FIFO that a writer holds open). keldor must
# be gone within two seconds, with exit code 129, its private directory and its shared record
# removed and the search's processes stopped, and it must not have spun on the dead terminal.
# Exit code 77 tells ctest that tmux is missing.
set -u
keldor=${1:?usage: keldor_hangup_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_hangup_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" hangup

mkdir "$dir/tmp" "$dir/work"
printf 'begin\n' >"$dir/work/one.pas"
mkfifo "$dir/work/hang.fifo"
sleep 300 >"$dir/work/hang.fifo" &
holder=$!
trap 'kill $holder 2>/dev/null; cleanup' EXIT
# The shell ignores SIGHUP too, so it outlives the terminal and records keldor's exit code.
cat >"$dir/run.sh" <<SCRIPT
trap '' HUP
unset XDG_RUNTIME_DIR
export TMPDIR="$dir/tmp"
sh -c 'echo \$\$ >"$dir/pid"; exec "$keldor" "$grepcom"'
echo \$? >"$dir/status"
SCRIPT
tm new -d -s k -x 100 -y 30 -c "$dir/work" "sh $dir/run.sh"
wait_for "File(s)" || fail "no search dialog"
pid=$(cat "$dir/pid")
record=$(grep -o '/dev/shm/keldor-[^ ]*' "/proc/$pid/maps" | head -1)
[ -n "$record" ] || fail "keldor maps no shared record"
[ -n "$(ls -A "$dir/tmp")" ] || fail "keldor made no private directory under TMPDIR"
keys begin Tab C-y hang.fifo Enter
wait_children "$pid" || fail "GREP.COM and siphonex did not start"

tm kill-server
gone=""
for _ in $(seq 40); do
  if ! kill -0 "$pid" 2>/dev/null; then
    gone=yes
    break
  fi
  sleep 0.05
done
if [ -z "$gone" ]; then
  grep -E 'State|ctxt' "/proc/$pid/status"
  kill -KILL "$pid"
  echo "FAIL: keldor still runs two seconds after its terminal went away"
  exit 1
fi
for _ in $(seq 40); do
  [ -s "$dir/status" ] && break
  sleep 0.05
done
status=$(cat "$dir/status" 2>/dev/null)
[ "$status" = 129 ] || { echo "FAIL: exit code '$status', not 129"; exit 1; }
[ -z "$(ls -A "$dir/tmp")" ] || { echo "FAIL: left behind: $(ls -A "$dir/tmp")"; exit 1; }
[ ! -e "$record" ] || { echo "FAIL: the shared record $record is still there"; exit 1; }
for child in $children; do
  for _ in $(seq 40); do
    kill -0 "$child" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$child" 2>/dev/null; then
    ps -o pid,cmd -p "$child"
    kill -KILL "$child"
    echo "FAIL: the search's process $child outlived keldor"
    exit 1
  fi
done
echo "keldor hang-up end to end: ok"
