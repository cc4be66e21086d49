#!/usr/bin/env bash
# Replace as a user runs it, in a real terminal with the real GREP.COM and siphonex: search
# "count" in a small tree (a CR LF file with a tab and no final line end, a plain one, and one
# with a second hard link, which an apply must leave whole), Window|Replace... with "total",
# the review (counts on its frame, Enter showing a change in the preview, Ctrl-N narrowing it,
# Space leaving one change out), A and Yes, the report, the
# files' bytes; then File|Undo replace and the old bytes again. Last, an apply that crashes
# after its first file (KELDOR_CRASH_AFTER_FILES) leaves each file old or new, and the next start
# offers to finish or roll back: Cancel leaves it for File|Undo replace, which asks again, and
# No rolls back: every file is old again. The journal lives in
# the test's own XDG_STATE_HOME. Exit code 77 tells ctest that tmux is missing.
set -u
export LC_ALL=C.UTF-8
keldor=${1:?usage: keldor_replace_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_replace_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" replace

mkdir "$dir/src" "$dir/state" "$dir/links"
printf 'int count = 0;\r\n\tcount++;\r\nreturn count;' >"$dir/src/a.c"
printf 'static int count;\n' >"$dir/src/b.c"
printf 'long count;\n' >"$dir/src/c.c"
ln "$dir/src/c.c" "$dir/links/c.c"
cp -p "$dir/src/a.c" "$dir/a.old"
cp -p "$dir/src/b.c" "$dir/b.old"
journal="$dir/state/keldor/replace"

# Starts keldor (with ENV before it) and searches "count" in src/*.c.
start_and_search() {
  tm new -d -s k -x 100 -y 30 -c "$dir" "env XDG_STATE_HOME='$dir/state' $1 $keldor $grepcom; sleep 60"
  wait_for "File(s)" || fail "no search dialog"
  keys "count" Tab
  keys "src/*.c" Enter
  wait_for "═ 5 lines " || fail "no result window with its search ended"
}

# Window|Replace... with "total", up to the review.
replace_with_total() {
  keys M-w r
  wait_for "Keep case" || fail "no replace dialog"
  keys "total" Enter
  wait_for "Review:" || fail "no review window"
}

same() { cmp -s "$1" "$2" || fail "$1 is not as expected: $(od -c "$1" | head -5)"; }

start_and_search ""
replace_with_total
screen | grep -qF "5 of 5 changes in 3 files" || fail "the review does not count 5 changes in 3 files"
screen | grep -qF -- "- int count = 0;" || fail "the old line is not shown"
screen | grep -qF -- "+ int total = 0;" || fail "the new line is not shown"
# Enter shows the change in the preview beside the review; F4 closes it.
keys Enter
wait_for "Preview src/a.c" || fail "Enter did not open the preview at the change"
keys F4
wait_gone "Preview src/a.c" || fail "F4 did not close the preview"
# Ctrl-N narrows the changes shown; Esc in a new narrowing shows them all again.
keys C-n
keys "static" Enter
wait_for "5 of 5 changes in 3 files, 1 shown" || fail "Ctrl-N did not narrow the review"
screen | grep -qF -- "- int count = 0;" && fail "a change the narrowing drops is shown"
keys C-n Escape
wait_gone ", 1 shown" || fail "Esc did not show every change again"
# The second change (a.c line 2) left out (Home: the focus stayed on b.c's change).
keys Home Down Space
wait_for "4 of 5 changes in 3 files" || fail "Space did not leave a change out"
keys a
wait_for "Write 4 of 5 changes in 3 files ?" || fail "no confirmation naming the counts"
keys y
wait_for "Replace report" || fail "no report"
screen | grep -qF "Written: 2 files, 3 changes." || fail "the report does not say what was written"
screen | grep -qF "src/c.c: " || fail "the report does not name the file it left"
printf 'int total = 0;\r\n\tcount++;\r\nreturn total;' >"$dir/a.new"
printf 'static int total;\n' >"$dir/b.new"
same "$dir/src/a.c" "$dir/a.new"
same "$dir/src/b.c" "$dir/b.new"
[ "$(cat "$dir/src/c.c")" = "long count;" ] || fail "the hard-linked file was written"
[ "$(stat -c %a "$dir/src/a.c")" = "$(stat -c %a "$dir/a.old")" ] || fail "a.c's mode changed"

# File|Undo replace puts the old bytes back.
keys Escape M-f u
wait_for "Undo the replace" || fail "no undo question"
keys y
wait_for "Undo report" || fail "no undo report"
screen | grep -qF "Restored: 2 files, 3 changes." || fail "the undo report does not say what it did"
same "$dir/src/a.c" "$dir/a.old"
same "$dir/src/b.c" "$dir/b.old"
keys Escape M-x
wait_gone "Undo report" || fail "Alt-X did not end keldor"
tm kill-session -t k

# A crash after the first file is written: each file old or new, the journal unfinished.
start_and_search "KELDOR_CRASH_AFTER_FILES=1"
replace_with_total
keys a
wait_for "Write 5 of 5 changes" || fail "no confirmation before the crash"
keys y
wait_gone "Review:" || fail "keldor did not crash in the apply"
for name in a b; do
  cmp -s "$dir/src/$name.c" "$dir/$name.old" || cmp -s "$dir/src/$name.c" "$dir/$name.new" ||
    { [ $name = a ] && printf 'int total = 0;\r\n\ttotal++;\r\nreturn total;' | cmp -s - "$dir/src/a.c"; } ||
    fail "src/$name.c is neither old nor new after the crash"
done
ls "$journal"/*.journal >/dev/null 2>&1 || fail "no journal after the crash"
ls "$journal"/*.done >/dev/null 2>&1 && fail "the crashed apply is marked done"
tm kill-session -t k

# The next start asks; Cancel leaves it, File|Undo replace asks again, and No rolls back.
tm new -d -s k -x 100 -y 30 -c "$dir" "env XDG_STATE_HOME='$dir/state' $keldor $grepcom; sleep 60"
wait_for "A replace did not finish" || fail "the next start does not offer to finish or roll back"
keys Escape
wait_gone "A replace did not finish" || fail "Cancel did not leave the unfinished replace"
keys Escape M-f u
wait_for "A replace did not finish" || fail "File|Undo replace does not offer the unfinished one"
keys n
wait_for "Replace rolled back" || fail "no report of the roll back"
same "$dir/src/a.c" "$dir/a.old"
same "$dir/src/b.c" "$dir/b.old"
keys Escape M-x
tm kill-session -t k
# Settled: a start after it asks nothing.
tm new -d -s k -x 100 -y 30 -c "$dir" "env XDG_STATE_HOME='$dir/state' $keldor $grepcom; sleep 60"
wait_for "File(s)" || fail "no search dialog on the third start"
screen | grep -qF "did not finish" && fail "a settled apply is offered again"
keys M-x
echo "ok"
