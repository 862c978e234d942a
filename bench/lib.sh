# Helpers for driving tagwell in a private tmux server, and the inputs of the
# print benchmarks; sourced by bench/run, bench/print and bench/render.
# Every session gets its own server (-L), so nothing here touches the user's
# tmux or another run of the benchmarks.

# Seconds since the epoch with nanoseconds.
now() { date +%s.%N; }

# Arithmetic on decimals: calc EXPR (awk, so no bc needed); whole values
# come out as integers.
calc() { awk -v OFMT=%.9f -v CONVFMT=%.9f "BEGIN { print $1 }"; }

# utime + stime of a process in clock ticks (the name in field 2 may hold
# blanks, so count fields after its closing parenthesis).
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat") || return 1
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

# Nanoseconds a process has been on a CPU, user and system time together:
# the first field of /proc/PID/schedstat, exact where the ticks of
# /proc/PID/stat count 10 ms.
cpu_ns() {
  local stat
  stat=$(cat "/proc/$1/schedstat") || return 1
  echo "${stat%% *}"
}

# write_label DIR: BIG.LBL, 5 lines at 10 cpi, centred, the directive on line 2.
write_label() {
  {
    printf ' 5 \r\n'
    local t
    for t in "ACME Supply Co.  No. |0001|" "%F=BIG.TXT %L=3" "street" "town" \
      "Fragile - handle with care"; do
      printf '"1","Y",""\r\n%s\r\n' "$t"
    done
  } >"$1/BIG.LBL"
}

# write_merge DIR RECORDS: BIG.TXT, records of 3 lines (BIG.LBL's 5-line label).
write_merge() {
  awk -v n="$2" 'BEGIN {
    for (i = 1; i <= n; i++)
      printf "Customer %06d\r\n%06d Long Street\r\nSpringfield %05d\r\n", i, i, i % 100000
  }' >"$1/BIG.TXT"
}

# cpu_seconds OUT COMMAND...: runs COMMAND with its standard output to the
# file OUT and sets cpu_user and cpu_sys to its user and system CPU seconds,
# to the millisecond (bash's time).
cpu_seconds() {
  local out=$1 TIMEFORMAT='%3U %3S' times
  shift
  times=$({ time "$@" >"$out" 2>/dev/null; } 2>&1)
  cpu_user=${times% *}
  cpu_sys=${times#* }
}

# tw_start SERVER DIR COMMAND: a detached 80x25 session running COMMAND in DIR.
tw_start() {
  local server=$1 dir=$2 command=$3
  (cd "$dir" && env -u TMUX tmux -L "$server" -f /dev/null new-session -d -x 80 -y 25 "$command")
  TW_SERVERS+=("$server")
}

tw_keys() {
  local server=$1
  shift
  tmux -L "$server" send-keys -t 0 "$@"
}

tw_screen() { tmux -L "$1" capture-pane -p -t 0 2>/dev/null; }

# Process id of the program in the pane (the command is started with exec).
tw_pid() { tmux -L "$1" display -p -t 0 '#{pane_pid}'; }

# tw_wait SERVER TEXT [TIMEOUT]: polls the screen until TEXT shows.
tw_wait() {
  local server=$1 text=$2 timeout=${3:-20}
  local deadline
  deadline=$(calc "$(now) + $timeout")
  until tw_screen "$server" | grep -qF -- "$text"; do
    if awk -v a="$(now)" -v b="$deadline" 'BEGIN { exit !(a > b) }'; then
      echo "bench: timed out waiting for \"$text\"; the screen shows:" >&2
      tw_screen "$server" >&2
      return 1
    fi
    sleep 0.05
  done
}

# tw_wait_row SERVER ROW TEXT: polls until screen row ROW (from 1) begins
# with TEXT.
tw_wait_row() {
  local server=$1 row=$(($2 - 1)) text=$3 tries=400 line
  for (( ; ; )); do
    line=$(tmux -L "$server" capture-pane -p -t 0 -S "$row" -E "$row" 2>/dev/null) || line=""
    [[ "$line" == "$text"* ]] && return 0
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
      echo "bench: timed out waiting for row $2 to read \"$text\"; the screen shows:" >&2
      tw_screen "$server" >&2
      return 1
    fi
    sleep 0.05
  done
}

# tw_wait_cursor SERVER X Y [TIMEOUT]: polls until the cursor stands at
# column X, row Y (both from 0, as tmux counts).
tw_wait_cursor() {
  local server=$1 want="$2,$3" timeout=${4:-20} tries
  tries=$(calc "int($timeout / 0.05)")
  while [ "$(tmux -L "$server" display -p -t 0 '#{cursor_x},#{cursor_y}')" != "$want" ]; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
      echo "bench: timed out waiting for the cursor at $want; the screen shows:" >&2
      tw_screen "$server" >&2
      return 1
    fi
    sleep 0.05
  done
}

# Esc at the main menu, then waits for the server to go away with its session.
tw_quit() {
  local server=$1 tries=200
  tw_keys "$server" Escape 2>/dev/null || return 0
  while tmux -L "$server" has-session 2>/dev/null; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
      echo "bench: tagwell did not quit on Esc" >&2
      break
    fi
    sleep 0.05
  done
  tmux -L "$server" kill-server 2>/dev/null || true
}

# Kills every server started here that is still up (on any way out) and
# removes its socket, which tmux leaves behind.
tw_cleanup() {
  local s
  for s in "${TW_SERVERS[@]}"; do
    tmux -L "$s" kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$s"
  done
}

TW_SERVERS=()

# The main menu prompt as the screen shows it (capture-pane drops trailing blanks).
TW_MENU="Enter drive to load a label from, N for new label, Esc to quit:"
TW_TITLE="press A to align."
