#!/usr/bin/env bash
# Private MariaDB instance: create, start, stop.
#
#   dbctl.sh init   DATADIR PORT   create the data directory, schema and reference data (once)
#   dbctl.sh start  DATADIR PORT   start the server in the background and wait until it answers
#   dbctl.sh stop   DATADIR        shut the server down
#   dbctl.sh status DATADIR PORT   exit 0 when the server answers
#   dbctl.sh options DATADIR PORT  print the server's options, one a line (for
#                                  scripts that start it with more of their own)
#
# The server listens on 127.0.0.1 only, treats table names without regard to
# case, stores text as GBK and runs without strict SQL mode. Everything it
# writes stays inside DATADIR (socket, pid file, log and temporary files
# included), so two servers on one machine never meet in a shared /tmp.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

die() { echo "dbctl: $*" >&2; exit 1; }

find_bin() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
    if [ -x "/usr/sbin/$name" ]; then echo "/usr/sbin/$name"; return 0; fi
  done
  return 1
}

MARIADBD=$(find_bin mariadbd mysqld) || die "MariaDB server not installed (mariadbd not found)"
INSTALL_DB=$(find_bin mariadb-install-db mysql_install_db) || die "mariadb-install-db not found"
CLIENT=$(find_bin mariadb mysql) || die "MariaDB client not found"
ADMIN=$(find_bin mariadb-admin mysqladmin) || die "mariadb-admin not found"

cmd="${1:-}"; datadir="${2:-}"; port="${3:-}"
[ -n "$cmd" ] && [ -n "$datadir" ] || die "usage: dbctl.sh init|start|stop|status DATADIR [PORT]"

db_dir="$datadir/db"
run_dir="$datadir/run"
tmp_dir="$datadir/tmp"
sock="$run_dir/mysqld.sock"

check_port() {
  [[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] \
    || die "invalid port '$port'"
}

server_opts() {
  local opts=(--no-defaults "--datadir=$db_dir" "--socket=$sock" "--pid-file=$run_dir/mysqld.pid"
    "--log-error=$run_dir/mysqld.err" "--tmpdir=$tmp_dir" "--port=$port" --bind-address=127.0.0.1
    --lower-case-table-names=1 --character-set-server=gbk --collation-server=gbk_chinese_ci
    --sql-mode= --default-storage-engine=InnoDB --skip-name-resolve
    --innodb-buffer-pool-size=128M --innodb-log-file-size=48M --max-allowed-packet=64M)
  if [ "$(id -u)" = 0 ]; then opts+=(--user=root); fi
  printf '%s\n' "${opts[@]}"
}

answers() {
  "$ADMIN" --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -uroot --connect-timeout=2 ping >/dev/null 2>&1
}

wait_answer() {
  local i
  # Polled often: the program waits on this before it shows its window.
  for i in $(seq 1 "$(( ${1:-60} * 10 ))"); do
    answers && return 0
    if [ -f "$run_dir/mysqld.pid" ] && ! kill -0 "$(cat "$run_dir/mysqld.pid" 2>/dev/null)" 2>/dev/null; then
      return 1
    fi
    sleep 0.1
  done
  return 1
}

local_client() { "$CLIENT" --no-defaults --socket="$sock" -uroot "$@"; }

# The server answering on the port is the one of DATADIR when the process of our
# pid file lives and the server behind our socket says it listens on that port.
# Anything else there (another installation, a system MariaDB) is foreign: we
# must neither take it for ours nor write into it.
own_server_answers() {
  local pid
  pid=$(cat "$run_dir/mysqld.pid" 2>/dev/null) || return 1
  [[ "$pid" =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null || return 1
  [ -S "$sock" ] || return 1
  [ "$(local_client -N -B -e 'select @@port' 2>/dev/null)" = "$port" ]
}

# Exit code 3 tells the program that the port is taken by a foreign server.
refuse_foreign() {
  echo "dbctl: port $port is answered by a database server that is not the one in $datadir;" \
    "choose another DBHostPort in conf/SysConfig.ini or stop that server" >&2
  exit 3
}

load_reference() {
  # Every file data/ref/<table>.tsv: UTF-8, tab separated, first line holds the column names.
  local f table cols
  for f in "$here"/ref/*.tsv; do
    [ -e "$f" ] || continue
    table=$(basename "$f" .tsv)
    cols=$(head -n1 "$f" | tr -d '\r' | sed 's/\t/`,`/g')
    local_client --local-infile=1 whp -e "DELETE FROM \`$table\`;
      LOAD DATA LOCAL INFILE '$f' INTO TABLE \`$table\` CHARACTER SET utf8mb4
      FIELDS TERMINATED BY '\t' ESCAPED BY '' LINES TERMINATED BY '\n' IGNORE 1 LINES (\`$cols\`);"
  done
}

do_init() {
  check_port
  [ -d "$db_dir/whp" ] && return 0
  local tmp="$datadir/db.new"
  # Leftovers of an interrupted first start go; the bootstrap starts from nothing.
  rm -rf "$tmp" "$tmp_dir"; mkdir -p "$tmp" "$run_dir" "$tmp_dir"
  local user_opt=(); [ "$(id -u)" = 0 ] && user_opt=(--user=root)
  # A server that starts clears the #sql files of its temporary folder, whoever
  # made them; in a shared /tmp it pulled the tables from under a bootstrap
  # running beside it. So the bootstrap, too, works in our own folder.
  TMPDIR="$tmp_dir" "$INSTALL_DB" --no-defaults "--datadir=$tmp" "--tmpdir=$tmp_dir" \
      --auth-root-authentication-method=normal \
      --skip-test-db "${user_opt[@]}" --lower-case-table-names=1 >"$run_dir/install.log" 2>&1 \
    || { cat "$run_dir/install.log" >&2; rm -rf "$tmp"; die "initialising the data directory failed"; }
  # Bring the new instance up on its socket only, load the schema, then move it into place,
  # so that an interrupted first start never leaves a half-made database behind.
  local saved_db_dir="$db_dir"; db_dir="$tmp"
  mapfile -t opts < <(server_opts)
  TMPDIR="$tmp_dir" "$MARIADBD" "${opts[@]}" --skip-networking >/dev/null 2>&1 &
  local pid=$!
  local i ok=0
  for i in $(seq 1 120); do
    if local_client -e "select 1" >/dev/null 2>&1; then ok=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  if [ "$ok" = 1 ]; then
    if local_client -e "CREATE DATABASE IF NOT EXISTS whp DEFAULT CHARACTER SET gbk;
         CREATE USER IF NOT EXISTS 'root'@'127.0.0.1'; GRANT ALL ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;" \
       && local_client whp < "$here/schema.sql" && load_reference; then ok=2; fi
  fi
  "$ADMIN" --no-defaults --socket="$sock" -uroot shutdown >/dev/null 2>&1 || kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  db_dir="$saved_db_dir"
  if [ "$ok" != 2 ]; then
    cat "$run_dir/mysqld.err" >&2 2>/dev/null || true
    rm -rf "$tmp"; die "creating the database failed"
  fi
  mv "$tmp" "$db_dir"
}

do_start() {
  check_port
  if answers; then
    own_server_answers && return 0
    refuse_foreign
  fi
  do_init
  mkdir -p "$run_dir" "$tmp_dir"
  mapfile -t opts < <(server_opts)
  rm -f "$run_dir/mysqld.pid"
  # The server outlives this script; it must not keep the lock (fd 9) with it, or
  # every later start would wait for it to end.
  TMPDIR="$tmp_dir" setsid "$MARIADBD" "${opts[@]}" </dev/null >/dev/null 2>&1 9>&- &
  echo $! > "$run_dir/mysqld.pid.launch"
  wait_answer 60 || { tail -n 20 "$run_dir/mysqld.err" >&2 2>/dev/null; die "the server did not come up"; }
  # A database made by an older release gets the tables and indexes added since:
  # every statement of the schema is "if not exists".
  local_client whp < "$here/schema.sql" >/dev/null || die "bringing the schema up to date failed"
}

do_stop() {
  [ -S "$sock" ] || return 0
  "$ADMIN" --no-defaults --socket="$sock" -uroot shutdown >/dev/null 2>&1 || true
  local i
  for i in $(seq 1 60); do [ -S "$sock" ] || return 0; sleep 0.5; done
}

prepare_dir() {
  mkdir -p "$datadir" 2>/dev/null || die "cannot create data folder $datadir"
  [ -w "$datadir" ] || die "data folder $datadir is not writable"
}

case "$cmd" in
  init)   prepare_dir; ( flock 9; do_init ) 9>"$datadir/.lock" ;;
  # A server of ours that already answers needs nothing: return at once, without
  # waiting for the lock that a start elsewhere may hold while its server comes up.
  start)  prepare_dir; check_port; if answers && own_server_answers; then exit 0; fi
          ( flock 9; do_start ) 9>"$datadir/.lock" ;;
  stop)   do_stop ;;
  status) check_port; answers ;;
  options) check_port; server_opts ;;
  *) die "unknown command '$cmd'" ;;
esac
