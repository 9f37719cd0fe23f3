# Sourced by galera.sh: a three-node Galera cluster on loopback ports, in a
# temporary folder ($work) that the caller removes. Each node is the program's
# own server (data/dbctl.sh's options) with the write-set replication on top.
#
#   cluster_ports          choose free ports: sql[n], gcomm[n], ist[n], sst[n]
#   cluster_bootstrap      node 1 alone (schema and reference data)
#   cluster_join           nodes 2 and 3 join it (full copy by SST)
#   node_start N [ARGS]    start node N (ARGS: more server options)
#   node_rejoin N          start node N after a crash: recover its position first,
#                          so that it can catch up by IST rather than a full copy
#   node_kill N            kill -9
#   node_wait_synced N [S] wait until node N says Synced (at most S seconds)
#   node_sql N ...         the mariadb client on node N's socket, as root
#   cluster_stop           shut every node down
#
# Needs: $here (bench/), $work.

dbctl="$here/../data/dbctl.sh"
galera_lib=/usr/lib/galera/libgalera_smm.so
MARIADBD=$(command -v mariadbd || echo /usr/sbin/mariadbd)

# The joiner's rsync daemon, started by a server running as root, would write as
# "nobody" and be refused: as root, a node runs as the server's own account, as a
# service would.
as_server=""
[ "$(id -u)" = 0 ] && as_server="setpriv --reuid=mysql --regid=mysql --init-groups"

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

declare -a sql gcomm ist sst
cluster_ports() {
  local taken=" " n kind p
  for n in 1 2 3; do
    for kind in sql gcomm ist sst; do
      while :; do
        p=$(( 20000 + RANDOM % 30000 ))
        [[ "$taken" == *" $p "* ]] && continue
        port_free "$p" && break
      done
      taken+="$p "
      eval "$kind[$n]=$p"
    done
  done
}

node_dir() { echo "$work/n$1"; }

node_sql() {
  local n=$1; shift
  mariadb --no-defaults --socket="$(node_dir "$n")/run/mysqld.sock" -uroot "$@"
}

node_options() {
  local n=$1 dir
  dir=$(node_dir "$n")
  "$dbctl" options "$dir" "${sql[$n]}"
  cat <<EOF
--binlog-format=ROW
--innodb-autoinc-lock-mode=2
--innodb-flush-log-at-trx-commit=2
--wsrep-on=ON
--wsrep-provider=$galera_lib
--wsrep-cluster-name=solvanter-bench
--wsrep-cluster-address=gcomm://127.0.0.1:${gcomm[1]},127.0.0.1:${gcomm[2]},127.0.0.1:${gcomm[3]}
--wsrep-node-name=node$n
--wsrep-node-address=127.0.0.1:${gcomm[$n]}
--wsrep-node-incoming-address=127.0.0.1:${sql[$n]}
--wsrep-sst-method=rsync
--wsrep-sst-receive-address=127.0.0.1:${sst[$n]}
--wsrep-provider-options=gmcast.listen_addr=tcp://127.0.0.1:${gcomm[$n]}; ist.recv_addr=127.0.0.1:${ist[$n]}; gcache.size=256M; pc.wait_prim_timeout=PT30S
EOF
}

node_start() {
  local n=$1 dir; shift
  dir=$(node_dir "$n")
  mkdir -p "$dir/db" "$dir/run" "$dir/tmp"
  [ "$(id -u)" = 0 ] && { chmod 755 "$work"; chown -R mysql: "$dir"; }
  mapfile -t opts < <(node_options "$n")
  # Started from a subshell: not a job of the caller's, whose `wait` and job
  # reports stay its own.
  (TMPDIR="$dir/tmp" setsid $as_server "$MARIADBD" "${opts[@]}" "$@" </dev/null >>"$dir/run/console.log" 2>&1 &
   echo $! > "$dir/run/node.pid")
}

node_pid() { cat "$(node_dir "$1")/run/node.pid"; }

node_state() { node_sql "$1" -N -B -e "show status like 'wsrep_local_state_comment'" 2>/dev/null | cut -f2; }

node_wait_synced() {
  local n=$1 limit=${2:-120} i
  for i in $(seq 1 $(( limit * 10 ))); do
    [ "$(node_state "$n")" = Synced ] && return 0
    kill -0 "$(node_pid "$n")" 2>/dev/null || { echo "node $n ended while starting:" >&2; tail -n 30 "$(node_dir "$n")/run/mysqld.err" >&2; return 1; }
    sleep 0.1
  done
  echo "node $n not synced after ${limit}s:" >&2; tail -n 30 "$(node_dir "$n")/run/mysqld.err" >&2
  return 1
}

cluster_bootstrap() {
  # Node 1 is made as the program makes its own server (schema, reference data,
  # root@127.0.0.1), then started as the cluster's first member; 2 and 3 start
  # empty and receive everything by SST.
  "$dbctl" init "$(node_dir 1)" "${sql[1]}" >/dev/null
  node_start 1 --wsrep-new-cluster
  node_wait_synced 1
}

cluster_join() {
  local n
  for n in 2 3; do
    node_start "$n"
    node_wait_synced "$n" 300 || return 1
  done
}

node_kill() {
  kill -9 "$(node_pid "$1")" 2>/dev/null || true
  while kill -0 "$(node_pid "$1")" 2>/dev/null; do sleep 0.05; done
}

node_rejoin() {
  local n=$1 dir pos
  dir=$(node_dir "$n")
  mapfile -t opts < <(node_options "$n")
  # What a service manager does before starting a node that crashed: find the
  # last transaction the node committed, so that the cluster sends only what
  # came after it (IST) instead of the whole database.
  TMPDIR="$dir/tmp" $as_server "$MARIADBD" "${opts[@]}" --wsrep-recover --log-error="$dir/run/recover.err" \
    </dev/null >/dev/null 2>&1 || true
  pos=$(sed -n 's/.*WSREP: Recovered position: *\([^ ]*\).*/\1/p' "$dir/run/recover.err" | tail -n1)
  if [ -n "$pos" ]; then node_start "$n" "--wsrep-start-position=$pos"; else node_start "$n"; fi
}

cluster_stop() {
  local n pid
  for n in 3 2 1; do
    [ -f "$(node_dir "$n")/run/node.pid" ] || continue
    pid=$(node_pid "$n")
    kill -0 "$pid" 2>/dev/null || continue
    mariadb-admin --no-defaults --socket="$(node_dir "$n")/run/mysqld.sock" -uroot shutdown >/dev/null 2>&1 \
      || kill "$pid" 2>/dev/null || true
    local i
    for i in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
}
