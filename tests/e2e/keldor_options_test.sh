#!/usr/bin/env bash
# GREP's added options from keldor's Options menu, in a real terminal with the real GREP.COM and
# siphonex. GREP's stored defaults (in the test's own config directory) have d and x1: the menu
# shows one context line at start. The test switches Ignore files and Archives on (and Extended
# regex where GREP.COM has e), searches, and reads the result off the screen: context lines drawn
# dimmed (light gray, SGR 37, beside the yellow text, SGR 93), the .gitignore'd file left out, a
# gzip file's and a tar.gz member's lines found under their names, an alternation found with e,
# the letters in the hint line. Enter on the member's line opens a fixture editor on a read-only
# copy (after a notice) that is gone when it ends. Exit code 77 tells ctest that tmux is missing.
set -u
export LC_ALL=C.UTF-8
keldor=${1:?usage: keldor_options_test.sh KELDOR GREP.COM}
grepcom=${2:?usage: keldor_options_test.sh KELDOR GREP.COM}
. "$(dirname "$0")/keldor_session.sh" options

mkdir -p "$dir/home" "$dir/config" "$dir/run" "$dir/w/pkg/dir"
chmod 700 "$dir/run"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/run"
printf 'one\ntwo\nthree foo\nfour\nfive\n' >"$dir/w/a.txt"
printf 'ignored foo\n' >"$dir/w/b.txt"
printf 'b.txt\n' >"$dir/w/.gitignore"
printf 'packed foo\n' | gzip >"$dir/w/c.txt.gz"
printf 'alpha\nmember foo\n' >"$dir/w/pkg/dir/member.c"
tar czf "$dir/w/t.tgz" -C "$dir/w/pkg" dir
rm -r "$dir/w/pkg"
cat >"$dir/editor" <<EDITOR
#!/bin/sh
{ for a in "\$@"; do echo "[\$a]"; done; cat "\$2"; stat -c mode=%a "\$2"; } >"$dir/editor.log"
EDITOR
chmod +x "$dir/editor"
# GREP's stored defaults: subdirectories, one context line.
"$grepcom" -dux1 </dev/null >/dev/null || fail "GREP.COM did not store its defaults"
extended=no
"$grepcom" '?' | grep -q '^  -e' && extended=yes

tm new -d -s k -x 160 -y 30 -c "$dir/w" \
  "HOME='$HOME' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' XDG_RUNTIME_DIR='$XDG_RUNTIME_DIR' \
   VISUAL='$dir/editor' $keldor $grepcom; echo EXIT=\$? >'$dir/status'; sleep 60"
wait_for "File(s)" || fail "no search dialog"

# Each item shows its state in its key text; the context lines come from GREP's defaults.
menu_line() { screen | grep -F "$1"; }
keys M-o
wait_for "Context lines" || fail "no Options menu"
menu_line "Context lines" | grep -qE "Context lines +1 " || fail "context lines not read as 1"
menu_line "Ignore files" | grep -qE "Ignore files +Off " || fail "Ignore files not Off at start"
keys i
keys M-o
wait_for "Archives" || fail "no Options menu"
menu_line "Ignore files" | grep -qE "Ignore files +On " || fail "Ignore files not On"
pattern=foo
if [ "$extended" = yes ]; then
  keys e
  keys M-o
  wait_for "Extended regex" || fail "no Options menu"
  menu_line "Extended regex" | grep -qE "Extended regex +On " || fail "Extended regex not On"
  pattern='foo|alpha'
fi
# The hint line below shows that Archives took.
keys a
wait_gone "Context lines" || fail "the Options menu did not close"

keys "$pattern" Tab C-y "*" Enter
wait_for "member foo" || fail "no line of the archive member: $(screen)"
wait_for "three foo" || fail "no line found in a.txt"
screen | grep -qF "File t.tgz:dir/member.c:" || fail "the member is not named archive:member"
screen | grep -qF "File c.txt.gz:" || fail "the gzip file is not named"
screen | grep -qF "packed foo" || fail "no line of the gzip file"
screen | grep -qF "ignored foo" && fail "the .gitignore'd file was searched"
if [ "$extended" = yes ]; then
  screen | grep -qF "║alpha" || fail "the alternation did not find alpha"
fi
# Context lines around three foo, dimmed; the line found in the text colour.
colored=$(tm capture-pane -e -p -t k)
grep -qF $'\e[37m- two' <<<"$colored" || fail "the context line before is not dimmed"
grep -qF $'\e[37m- four' <<<"$colored" || fail "the context line after is not dimmed"
grep -qF $'\e[93mthree ' <<<"$colored" || fail "the line found is not in the text colour"
letters="-rdx1ga"
[ "$extended" = yes ] && letters="-rdex1ga"
# (The terminal is wide enough for the hint to keep its options beside the directory.)
screen | tail -1 | grep -qF -- "$letters" || fail "the hint line does not show $letters"

# Edit line on the member's line: the notice, then the editor on a read-only copy.
keys C-f
wait_for "Find" || fail "no Find dialog"
keys "member foo" Enter
sleep 0.3
keys Enter
wait_for "read-only copy" || fail "no notice of the read-only copy"
keys Enter
for _ in $(seq 400); do [ -s "$dir/editor.log" ] && break; sleep 0.05; done
[ -s "$dir/editor.log" ] || fail "the editor did not start"
grep -qx "\[+2\]" "$dir/editor.log" || fail "editor not at line 2: $(cat "$dir/editor.log")"
grep -q "^\[$dir/run/.*/member-[0-9]*/member.c\]$" "$dir/editor.log" ||
  fail "the editor did not get a copy in the private directory: $(cat "$dir/editor.log")"
grep -qx "member foo" "$dir/editor.log" || fail "the copy does not hold the member"
grep -qx "mode=400" "$dir/editor.log" || fail "the copy is not read-only"
wait_for "member foo" || fail "keldor's screen did not come back"
[ -z "$(find "$dir/run" -name 'member-*')" ] || fail "the copy was left behind"

keys M-x
for _ in $(seq 400); do [ -s "$dir/status" ] && break; sleep 0.05; done
grep -q "EXIT=0" "$dir/status" 2>/dev/null || fail "keldor did not end with exit code 0"
echo "ok"
