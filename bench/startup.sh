#!/usr/bin/env bash
# Start-up benchmark: time from process start to the main window shown,
#   - with the program's database server already running,
#   - with it stopped (the program starts it through data/startdb.sh),
# beside a bare Qt window that opens one connection to the same running server
# (bench/bench_bare_window), a bare mariadbd start (until it answers) and one
# client connect, and beside the bare window with one line of Chinese text
# (bench_text_window: what any window showing text pays for its fonts).
#
#   bench/startup.sh [BUILD_DIR] [RUNS]
#   STARTUP_ROWS=N bench/startup.sh ...   the program's database first holds N
#                                         registrations and N reports (bench_lists)
# Runs with QT_QPA_PLATFORM=offscreen unless DISPLAY is set. Prints medians in ms.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-5}"
exe="$build/bin/solvanter"
bare_exe="$build/bench/bench_bare_window"
text_exe="$build/bench/bench_text_window"
[ -x "$exe" ] || { echo "build the program first ($exe missing)" >&2; exit 1; }
[ -x "$bare_exe" ] || { echo "build the benchmarks first ($bare_exe missing)" >&2; exit 1; }
[ -x "$text_exe" ] || { echo "build the benchmarks first ($text_exe missing)" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d /tmp/solvanter-bench.XXXXXX)
app="$work/program"
cleanup() {
  "$app/data/startdb.sh" stop >/dev/null 2>&1 || true
  mariadb-admin --no-defaults --socket="$work/bare/run/s.sock" -uroot shutdown >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

port=""
for _ in $(seq 1 50); do p=$((20000 + RANDOM % 30000)); if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then port=$p; break; fi; done
mkdir -p "$app/conf" "$app/data"
cp "$exe" "$app/"
cp -r "$root/res" "$app/"
cp -r "$root/data/ref" "$root/data/schema.sql" "$root/data/startdb.sh" "$root/data/dbctl.sh" "$app/data/"
printf '[System]\nDBHostIp=127.0.0.1\nDBHostPort=%s\nDBUserName=root\nDBPassWord=\ncodeOrName=1\n' "$port" > "$app/conf/SysConfig.ini"

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2))}'; }

launch() { # [PROGRAM ARGS...]: prints ms from launch to window shown
  local t0 out shown
  t0=$(now_ms)
  if [ $# -gt 0 ]; then out=$("$@"); else out=$(SOLVANTER_MESSAGE_LOG="$work/messages.log" "$app/solvanter" --measure-startup); fi
  shown=$(sed -n 's/^shown-at-epoch-ms=//p' <<<"$out")
  [ -n "$shown" ] || { echo "the window was not shown:" >&2; cat "$work/messages.log" >&2; exit 1; }
  echo $((shown - t0))
}

# After a start through the script, the script still brings the schema up to date
# once the server answers (the program does not wait for that); the next launch
# waits until no other client is left on the server (at most 20 s).
settle() {
  local i n
  for i in $(seq 1 200); do
    n=$(mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot -N -e \
      "select count(*) from information_schema.processlist where command <> 'Daemon' and id <> connection_id()" 2>/dev/null) || n=1
    [ "$n" = 0 ] && return 0
    sleep 0.1
  done
}

t0=$(now_ms); "$app/data/startdb.sh" init >/dev/null; t_init=$(( $(now_ms) - t0 ))
if [ -n "${STARTUP_ROWS:-}" ]; then
  lists_exe="$build/bench/bench_lists"
  [ -x "$lists_exe" ] || { echo "build the benchmarks first ($lists_exe missing)" >&2; exit 1; }
  "$app/data/startdb.sh" run >/dev/null
  "$lists_exe" --rows "$STARTUP_ROWS" --port "$port" >/dev/null 2>&1 \
    || { echo "filling $STARTUP_ROWS rows failed" >&2; exit 1; }
  echo "registrations and reports in the program's database: $STARTUP_ROWS each"
fi

running=(); stopped=(); window=(); bare=(); connect=(); text=()
for _ in $(seq 1 "$runs"); do
  "$app/data/startdb.sh" stop >/dev/null
  stopped+=("$(launch)")
  settle
  running+=("$(launch)")
  window+=("$(launch "$bare_exe" "$port")")
  text+=("$(launch "$text_exe" "$port")")
done
"$app/data/startdb.sh" stop >/dev/null

# A bare mariadbd on a copy of the same data, polled every 20 ms until it answers, then one connect.
mkdir -p "$work/bare"; cp -r "$app/data/server/db" "$work/bare/db"
user_opt=(); [ "$(id -u)" = 0 ] && user_opt=(--user=root)
mkdir -p "$work/bare/run"
for _ in $(seq 1 "$runs"); do
  t0=$(now_ms)
  mariadbd --no-defaults --datadir="$work/bare/db" --socket="$work/bare/run/s.sock" --port="$port" \
    --bind-address=127.0.0.1 --lower-case-table-names=1 --character-set-server=gbk --sql-mode= \
    --log-error="$work/bare/run/err.log" --pid-file="$work/bare/run/pid" "${user_opt[@]}" >/dev/null 2>&1 &
  until mariadb-admin --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -uroot ping >/dev/null 2>&1; do sleep 0.02; done
  bare+=($(( $(now_ms) - t0 )))
  t0=$(now_ms); mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot whp -e 'select 1' >/dev/null; connect+=($(( $(now_ms) - t0 )))
  mariadb-admin --no-defaults --socket="$work/bare/run/s.sock" -uroot shutdown >/dev/null 2>&1; wait
done

echo "runs: $runs (median ms)"
echo "first database creation (startdb.sh init): $t_init"
echo "window shown, server running:  $(printf '%s\n' "${running[@]}" | median)"
echo "window shown, server stopped:  $(printf '%s\n' "${stopped[@]}" | median)"
m_running=$(printf '%s\n' "${running[@]}" | median); m_window=$(printf '%s\n' "${window[@]}" | median)
echo "bare Qt window with one connection, server running: $m_window"
echo "program / bare window: $(awk -v a="$m_running" -v b="$m_window" 'BEGIN { printf "%.2f", a / b }')"
# The runs alternate, so the ratio of each run to the bare window's run beside it
# is less moved by the machine's drift than the ratio of the two medians.
paired=$(for i in "${!running[@]}"; do awk -v a="${running[$i]}" -v b="${window[$i]}" 'BEGIN { printf "%.4f\n", a / b }'; done \
  | sort -n | awk '{r[NR]=$1} END {printf "%.2f", NR%2 ? r[(NR+1)/2] : (r[NR/2]+r[NR/2+1])/2}')
echo "program / bare window, median of the paired runs: $paired"
m_text=$(printf '%s\n' "${text[@]}" | median)
echo "the same window with one line of Chinese text: $m_text (/ bare window: $(awk -v a="$m_text" -v b="$m_window" 'BEGIN { printf "%.2f", a / b }'))"
echo "program / window with text: $(awk -v a="$m_running" -v b="$m_text" 'BEGIN { printf "%.2f", a / b }')"
echo "bare mariadbd start until it answers: $(printf '%s\n' "${bare[@]}" | median)"
echo "one mariadb client connect + select 1: $(printf '%s\n' "${connect[@]}" | median)"
