#!/usr/bin/env bash
# How often tagwell wakes up while it waits for a key at the title screen:
# off a VT (in a private tmux server, 80x25) and on a Linux VT of its own
# (needs root and a free VT in TAGWELL_VT_RANGE, default 20-40; skipped
# otherwise). Wake-ups are the process's voluntary context switches (each
# sleep that ends is one), read from /proc/PID/status without tracing; the
# system calls behind them come from strace -c attached for the same time.
#
# Usage: bench/wakeups.sh [BUILD_DIR] [SECONDS]   (default build/, 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
secs=${2:-5}
tagwell=$build/tagwell
[ -x "$tagwell" ] || { echo "bench: no tagwell at $tagwell (scripts/build $build)" >&2; exit 1; }
for tool in tmux strace flock deallocvt; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (run scripts/install-deps)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tagwell-wakeups.XXXXXX")
server=tagwell-wakeups-$$
shell_pid=""
vt=""
cleanup() {
  tmux -L "$server" kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$server"
  if [ -n "$shell_pid" ]; then
    kill -KILL -- "-$shell_pid" 2>/dev/null || true
    wait "$shell_pid" 2>/dev/null || true
  fi
  if [ -n "$vt" ]; then
    for _ in $(seq 100); do deallocvt "$vt" 2>/dev/null && break; sleep 0.05; done
  fi
  rm -rf "$work"
}
trap cleanup EXIT
cp "$root/examples/epson-fx-9pin.cfg" "$work/tagwell.cfg"

switches() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$1/status"; }
now() { date +%s.%N; }

# measure PID LABEL: wake-ups per second untraced, then the waiting calls
# per second with strace attached.
measure() {
  local pid=$1 label=$2 t0 t1 s0 s1
  t0=$(now)
  s0=$(switches "$pid")
  sleep "$secs"
  s1=$(switches "$pid")
  t1=$(now)
  echo "\$ voluntary_ctxt_switches of /proc/$pid/status, before and after: sleep $secs"
  awk -v a="$s0" -v b="$s1" -v t0="$t0" -v t1="$t1" -v l="$label" \
    'BEGIN { printf "%s: %d wake-ups in %.2f s = %.1f per second\n", l, b - a, t1 - t0, (b - a) / (t1 - t0) }'
  echo "\$ timeout -s INT $secs strace -c -p $pid"
  timeout -s INT "$secs" strace -c -p "$pid" -o "$work/strace.txt" >/dev/null 2>&1 || true
  awk -v s="$secs" 'NR > 2 && $NF != "total" && $NF ~ /^[a-z_0-9]+$/ {
      calls = ($4 ~ /^[0-9]+$/) ? $4 : $3
      printf "  %-14s %6d calls = %7.1f per second\n", $NF, calls, calls / s; n++ }
    END { if (!n) print "  no system calls at all" }' "$work/strace.txt"
  echo
}

echo "tagwell wake-ups while waiting at the title screen: $tagwell ($(nproc) CPUs)"
echo

cmd="cd $work && exec env TERM=tmux-256color LANG=C.UTF-8 $tagwell /OUT=out.prn"
echo "== Off a VT: tmux -L $server -f /dev/null new-session -d -x 80 -y 25 \"$cmd\""
env -u TMUX tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 "$cmd"
for _ in $(seq 200); do
  tmux -L "$server" capture-pane -p 2>/dev/null | grep -q "press A to align" && break
  sleep 0.05
done
measure "$(tmux -L "$server" display -p '#{pane_pid}')" "off a VT (tmux)"
tmux -L "$server" kill-server

if [ "$(id -u)" != 0 ] || [ ! -e /dev/tty0 ] || [ ! -d /sys/class/vc ]; then
  echo "== On a VT: skipped (needs root and virtual terminals)"
  exit 0
fi
range=${TAGWELL_VT_RANGE:-20-40}
active=$(cat /sys/class/tty/tty0/active 2>/dev/null || echo tty1)
lockdir=/run/lock
[ -w "$lockdir" ] || lockdir=/tmp
for n in $(seq "${range%-*}" "${range#*-}"); do
  [ "tty$n" != "$active" ] && [ ! -e "/sys/class/vc/vcs$n" ] || continue
  exec {lockfd}>"$lockdir/tagwell-vt$n.lock"
  if flock -n "$lockfd"; then vt=$n; break; fi
  exec {lockfd}>&-
done
if [ -z "$vt" ]; then
  echo "== On a VT: skipped (no free VT in $range)"
  exit 0
fi
script="exec <>/dev/tty$vt >&0 2>&0; cd $work && TERM=linux LANG=C.UTF-8 $tagwell /OUT=out.prn; exec sleep 86400"
echo "== On a VT: setsid sh -c '$script'"
setsid sh -c "$script" &
shell_pid=$!
for _ in $(seq 200); do
  [ -e "/dev/vcs$vt" ] && grep -aq "press A to align" "/dev/vcs$vt" && break
  sleep 0.05
done
pid=$(awk '{ print $1 }' "/proc/$shell_pid/task/$shell_pid/children")
measure "$pid" "on tty$vt"
