#!/usr/bin/env bash
# keldor's result window as a programmer works from it, in a real terminal with the real GREP.COM
# and siphonex: tmux runs it in a temporary directory with a small C tree (tabs in its lines). The
# test searches "count" in src/*.c, reads the expanded tabs and the marked matches off
# `capture-pane -e` (match colour on the matches only, not on the header), the search named in
# the bottom frame, File|Open results refusing a FIFO without waiting on it, moves the focus line
# with Down to the fourth line and presses Enter: a fixture editor ($VISUAL) records its arguments
# and working directory, and keldor's screen comes back. Exit code 77 tells ctest that tmux is
# missing.
set -u
export LC_ALL=C.UTF-8
keldor=${1:?usage: keldor_results_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_results_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" results

mkdir "$dir/src" "$dir/elsewhere"
printf 'int main() {\n\tint count = 0;\n\treturn 0;\n}\n' >"$dir/src/a.c"
printf 'static int x;\nint count;\t/* count */\nlong count2;\n' >"$dir/src/b.c"
cat >"$dir/editor" <<EDITOR
#!/bin/sh
{ pwd; for a in "\$@"; do echo "[\$a]"; done; } >"$dir/editor.log"
EDITOR
chmod +x "$dir/editor"
tm new -d -s k -x 100 -y 30 -c "$dir" "VISUAL='$dir/editor -w' $keldor $grepcom; sleep 60"
wait_for "File(s)" || fail "no search dialog"

keys "count" Tab
keys "src/*.c" Enter
wait_for "long count2;" || fail "no result window"
# A tab goes to the next multiple of eight columns.
screen | grep -qF "║        int count = 0;" || fail "the tab before int count is not expanded"
screen | grep -qF "║int count;      /* count */" || fail "the tab after int count; is not expanded"

# The match colour (black on cyan, SGR 30 and 46) stands on the three matches of src/b.c's first
# line and on no header.
colored=$(tm capture-pane -e -p -t k)
line=$(grep -F "/* " <<<"$colored")
marks=$(grep -o $'\e\\[30m\e\\[46mcount' <<<"$line" | wc -l)
[ "$marks" -eq 2 ] || fail "expected 2 marked matches in 'int count; /* count */', found $marks"
grep -F "File src/b.c:" <<<"$colored" | grep -q $'\e\\[30m\e\\[46m' && fail "a header line is marked"

# The hint line names the search, and so does the window's bottom frame, beside the count.
screen | tail -1 | grep -qF "count  in src/*.c" || fail "the hint line does not name the search"
screen | grep -qF "╚═ 3 lines · count in src/*.c ◄" || fail "the frame does not name the search"

# File|Open results on a FIFO nobody writes to: refused at once, and keldor goes on.
mkfifo "$dir/pipe.LST"
keys M-f r
wait_for "Open results" || fail "no Open results dialog"
keys C-y "$dir/pipe.LST" Enter
wait_for "pipe.LST is not a regular file" || fail "a FIFO was not refused"
keys Enter
wait_gone "is not a regular file" || fail "the refusal box did not close"

# Enter on the fourth line (src/b.c's "int count;"): the editor at line 2 of src/b.c, started
# in the directory of the search, then keldor again.
keys Down Down Down Enter
for _ in $(seq 400); do [ -s "$dir/editor.log" ] && break; sleep 0.05; done
[ -s "$dir/editor.log" ] || fail "the editor did not start"
expected=$(printf '%s\n[-w]\n[+2]\n[src/b.c]' "$dir")
[ "$(cat "$dir/editor.log")" = "$expected" ] ||
  fail "editor got: $(tr '\n' ' ' <"$dir/editor.log")"
wait_for "long count2;" || fail "keldor's screen did not come back after the editor"
screen | sed -n 2p | grep -qF "KELDOR.\$\$\$" || fail "the result window is not back in front"

keys M-x
wait_gone "long count2;" || fail "Alt-X did not end keldor"
echo "ok"
