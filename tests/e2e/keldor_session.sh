# Shared by keldor's tmux tests (sourced, not run): a private tmux server on socket
# "keldor-$1-$$" with a temporary directory $dir, both removed when the test ends, and the helpers
# to read the pane of session "k" and wait for what it shows. Waits last up to twenty seconds: a
# loaded machine and the sanitizer build are slow.
command -v tmux >/dev/null 2>&1 || { echo "tmux is missing"; exit 77; }
dir=$(mktemp -d)
socket="keldor-$1-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$dir"; }
trap cleanup EXIT
screen() { tm capture-pane -p -t k; }
keys() { tm send-keys -t k "$@"; }
fail() { echo "FAIL: $*"; screen; exit 1; }
# Waits for the screen to show TEXT (a fixed string).
wait_for() {
  for _ in $(seq 400); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  return 1
}
# Waits for the screen to stop showing TEXT.
wait_gone() {
  for _ in $(seq 400); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.05
  done
  return 1
}
# Waits until keldor (PID) has started a search's two children, GREP.COM and siphonex, and sets
# CHILDREN to their process ids; fails the wait when they do not come.
wait_children() {
  children=""
  for _ in $(seq 400); do
    children=$(pgrep -P "$1" | tr '\n' ' ')
    [ "$(echo $children | wc -w)" -ge 2 ] && return 0
    sleep 0.05
  done
  return 1
}
