#!/usr/bin/env bash
# A key refused for an input line's limit is not lost without a word, in a real terminal (tmux):
# typing 42 characters into the search text (which holds 40) shows the notice on the status
# line, which goes by itself after a few seconds, comes back with the next refused key, and goes
# at once with the next key. Exit code 77 tells ctest that tmux is missing.
set -u
export LC_ALL=C.UTF-8
keldor=${1:?usage: keldor_input_limit_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_input_limit_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" limit

notice="The Search field holds at most 40 characters"
tm new -d -s k -x 100 -y 30 -c "$dir" "$keldor $grepcom; echo EXIT=\$? >$dir/status; sleep 60"
wait_for "╔═[■]════════════════════ Keldor" || fail "no search dialog"
wait_for "F10 Menu" || fail "no status line"
screen | grep -qF "$notice" && fail "the notice shows before any key"

keys -l "0123456789abcdefghijklmnopqrstuvwxyzABCD" "EF"
wait_for "$notice" || fail "no notice for the keys past the limit"
wait_gone "$notice" || fail "the notice did not go by itself"
wait_for "F10 Menu" || fail "the status line's items did not come back"
keys -l "G"
wait_for "$notice" || fail "no notice for the next refused key"
keys Home
wait_gone "$notice" || fail "the next key did not take the notice down"
# The text kept its first 40 characters: End shows its last ones.
keys End
wait_for "ABCD" || fail "the search text lost its end"
screen | grep -qF "ABCDE" && fail "a refused character went into the search text"

keys M-x
for _ in $(seq 400); do [ -s "$dir/status" ] && break; sleep 0.05; done
grep -q "EXIT=0" "$dir/status" || fail "keldor did not end with exit code 0"
echo "keldor input limit end to end: ok"
