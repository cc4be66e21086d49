#!/usr/bin/env bash
# Checks the Debian package as a user gets it: unpacks the .deb with dpkg-deb -x into a temporary
# root (nothing is installed on the machine), then runs the unpacked keldor --help, the unpacked
# GREP.COM on a small tree, and one keldor search in tmux from a directory that holds no
# GREP.COM, with a PATH that holds none either, so keldor must find the GREP.COM beside itself,
# and F1 there.
# It also checks the files the package holds and its control fields. Usage: package_test.sh DEB
set -u
deb=${1:?usage: package_test.sh KELDOR.DEB}
fail() { echo "FAIL: $*"; exit 1; }
root=$(mktemp -d)
socket="keldor-package-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$root"; }
trap cleanup EXIT

dpkg-deb -x "$deb" "$root/unpacked" || fail "dpkg-deb -x $deb"
fields=$(dpkg-deb -f "$deb" Package Section Depends Description) || fail "no control fields"
for want in "Package: keldor" "Section: utils" "Depends: " "libncursesw6" "Description: "; do
  grep -qF "$want" <<<"$fields" || fail "control fields lack '$want': $fields"
done
bin="$root/unpacked/usr/bin"
for file in bin/keldor bin/siphonex bin/GREP.COM share/man/man1/keldor.1.gz share/man/man1/GREP.COM.1.gz \
            share/man/man1/siphonex.1.gz share/doc/keldor/README.md share/doc/keldor/copyright \
            share/doc/keldor/changelog.gz share/doc/keldor/doc/keldor-search.png; do
  [ -f "$root/unpacked/usr/$file" ] || fail "the package lacks /usr/$file"
done

"$bin/keldor" --help | grep -qF "Syntax: KELDOR" || fail "keldor --help"

mkdir -p "$root/tree/sub" "$root/home" "$root/empty"
printf 'program one;\nbegin here\nend.\n' >"$root/tree/one.pas"
printf 'nothing\nbegin there\n' >"$root/tree/sub/two.pas"
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config"
out=$(cd "$root/tree" && "$bin/GREP.COM" -d begin '*.PAS')
expected=$(printf 'File one.pas:\nbegin here\nFile sub/two.pas:\nbegin there')
[ "$out" = "$expected" ] || fail "GREP.COM on a small tree gave: $out"

command -v tmux >/dev/null 2>&1 || fail "tmux is missing"
screen() { tm capture-pane -p -t k; }
wait_for() {
  for _ in $(seq 400); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  return 1
}
tm new -d -s k -x 100 -y 30 -c "$root/tree" \
  "env PATH=$root/empty:/usr/bin:/bin $bin/keldor; echo EXIT=\$? >$root/status; sleep 60"
wait_for "File(s)" || { screen; fail "no search dialog"; }
tm send-keys -t k "begin" Enter
wait_for "begin here" || { screen; fail "no search result"; }
# F1 in the result window: its help topic, from the help text inside the unpacked keldor.
tm send-keys -t k F1
wait_for "Help: Result window" || { screen; fail "F1 gave no help window"; }
tm send-keys -t k Escape
for _ in $(seq 100); do screen | grep -qF "Help: " || break; sleep 0.05; done
screen | grep -qF "Help: " && { screen; fail "Esc did not close the help window"; }
tm send-keys -t k M-x
for _ in $(seq 400); do [ -s "$root/status" ] && break; sleep 0.05; done
grep -q "EXIT=0" "$root/status" 2>/dev/null || fail "keldor did not end with exit code 0"
echo "package $(basename "$deb"): ok"
