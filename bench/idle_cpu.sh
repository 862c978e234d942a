#!/bin/sh
# CPU used by tagwell while it waits at a field: starts it with the sample
# profile in a private tmux server (80x25), waits, and prints the CPU time it
# took as a percentage of one core. Builds nothing.
#
# Usage: bench/idle_cpu.sh [path/to/tagwell] [seconds]   (default build/tagwell, 10)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-build/tagwell}")
secs=${2:-10}
[ -x "$bin" ] || { echo "no tagwell binary at $bin" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

work=$(mktemp -d)
server=tagwell-bench-$$
cleanup() {
    tmux -L "$server" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

cp "$root/examples/epson-fx-9pin.cfg" "$work/tagwell.cfg"
cmd="exec env TERM=tmux-256color LANG=C.UTF-8 '$bin' /OUT=out.prn"
tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 -c "$work" "$cmd"

# Until the first screen is up.
tries=0
until tmux -L "$server" capture-pane -p | grep -q "Epson"; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { echo "tagwell did not come up" >&2; exit 1; }
    sleep 0.1
done
pid=$(tmux -L "$server" display -p '#{pane_pid}')

# utime + stime in clock ticks (the fields after the parenthesised name),
# and the scheduler's own count in nanoseconds where the kernel keeps it.
ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
runtime() { [ -r "/proc/$pid/schedstat" ] && awk '{ print $1 }' "/proc/$pid/schedstat" || echo 0; }
now() { date +%s.%N; }

t0=$(now)
c0=$(ticks)
r0=$(runtime)
sleep "$secs"
c1=$(ticks)
r1=$(runtime)
t1=$(now)

hz=$(getconf CLK_TCK)
echo "command: $cmd (in $work, tmux 80x25)"
echo "waiting at: $(tmux -L "$server" capture-pane -p | grep -v '^ *$' | tail -1 | sed 's/^ *//')"
awk -v c0="$c0" -v c1="$c1" -v r0="$r0" -v r1="$r1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
    wall = t1 - t0
    cpu = (c1 - c0) / hz
    printf "idle CPU (utime+stime): %.3f s over %.1f s = %.2f%% of one core (goal < 0.5%%)\n", cpu, wall, 100 * cpu / wall
    if (r1 > r0)
        printf "idle CPU (schedstat):   %.4f s = %.3f%% of one core\n", (r1 - r0) / 1e9, 100 * (r1 - r0) / 1e9 / wall
}'
