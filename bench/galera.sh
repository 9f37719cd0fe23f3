#!/usr/bin/env bash
# Two desks on a three-node Galera cluster (loopback ports, temporary folder):
# registrations saved through the program's application form (bench_galera) and
# registration packages imported by the program's command, at once on two nodes;
# one node killed (kill -9) in the middle and brought back. Checks afterwards that
# every table is the same on all three nodes, that every save the program called
# done is there once, and that none it refused was kept. Prints the figures.
#
#   galera.sh SOLVANTER BENCH_GALERA [SECONDS]
#
# SECONDS: length of each timed phase (default 20): both desks on one node; on
# two nodes of three; and the kill phase (three times as long: the node is killed
# after a third of it, started again five seconds later).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prog="$(realpath "${1:?path of solvanter}")"
driver="$(realpath "${2:?path of bench_galera}")"
secs="${3:-20}"
work="$(mktemp -d "${TMPDIR:-/tmp}/solvanter-galera.XXXXXX")"
. "$here/galera_cluster.sh"
# GALERA_KEEP=1 keeps the folder (logs of every node and desk) for a look afterwards.
trap 'cluster_stop; [ "${GALERA_KEEP:-}" = 1 ] && echo "kept $work" || rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export SOLVANTER_DB_USER=clerk SOLVANTER_DB_PASSWORD=galera-bench
now_ms() { date +%s%3N; }
say() { printf '%s\n' "$*"; }

uptime
t=$(now_ms)
cluster_ports
cluster_bootstrap
say "node 1 bootstrapped in $(( ($(now_ms) - t) / 1000 )) s"
# The clerks' account, with the rights the README gives a clerk.
node_sql 1 -e "CREATE USER 'clerk'@'127.0.0.1' IDENTIFIED BY '$SOLVANTER_DB_PASSWORD';
  GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES ON whp.* TO 'clerk'@'127.0.0.1';
  INSERT INTO whp.initialization(xzqh, xzqh_name, tjnd) VALUES ('320102', '玄武区', YEAR(NOW()));"

# A desk: a program folder of its own whose configuration names one node.
desk() { # name node
  mkdir -p "$work/$1/conf"
  printf '[System]\nDBHostIp=127.0.0.1\nDBHostPort=%s\nDBMode=shared\n' "${sql[$2]}" > "$work/$1/conf/SysConfig.ini"
}
saves() { # desk-number folder seconds log
  "$driver" --home "$work/$2" --desk "$1" --seconds "$3" --log "$4" 2>>"$work/driver.err"
}
ok_between() { # from to logs... : saves called done in [from, to) ms
  local from=$1 to=$2; shift 2
  cat "$@" | awk -F'\t' -v f="$from" -v t="$to" '$2 == "ok" && $1 >= f && $1 < t' | wc -l
}
rate() { awk -v n="$1" -v ms="$2" 'BEGIN { printf "%.1f", (ms > 0) ? n * 1000 / ms : 0 }'; }

# Packages to import: registrations saved once (only their application form,
# hence --force), written out by the program's export.
desk prep 1
saves 9 prep 3 "$work/prep.log"
mapfile -t prep_ids < <(awk -F'\t' '$2 == "ok" { print $3 }' "$work/prep.log" | head -n 8)
mkdir -p "$work/packages"
SOLVANTER_HOME="$work/prep" "$prog" export-registration --force --folder "$work/packages" "${prep_ids[@]}" >/dev/null
mapfile -t packages < <(ls "$work/packages"/*.ZIP)
say "${#packages[@]} registration packages to import"

# Phase 1: both desks on the one node.
desk a 1; desk b 1
t1=$(now_ms)
saves 1 a "$secs" "$work/one-a.log" & pa=$!
saves 2 b "$secs" "$work/one-b.log" & pb=$!
wait $pa $pb
t2=$(now_ms)
one_node=$(ok_between "$t1" "$t2" "$work"/one-*.log)

t=$(now_ms)
cluster_join
say "nodes 2 and 3 joined (full copy each) in $(( ($(now_ms) - t) / 1000 )) s"

# Phase 2: desk a on node 1, desk b on node 2.
desk a 1; desk b 2
t1=$(now_ms)
saves 3 a "$secs" "$work/three-a.log" & pa=$!
saves 4 b "$secs" "$work/three-b.log" & pb=$!
wait $pa $pb
t2=$(now_ms)
three_nodes=$(ok_between "$t1" "$t2" "$work"/three-*.log)

# Phase 3: the same, with imports beside the saves, and node 1 (desk a's) killed.
imports() { # folder log packages...
  local folder=$1 log=$2; shift 2
  local p rc
  while [ ! -f "$work/stop-imports" ]; do
    for p in "$@"; do
      rc=0
      SOLVANTER_HOME="$work/$folder" "$prog" import-registration --overwrite "$p" >/dev/null 2>>"$work/import.err" || rc=$?
      printf '%s\t%s\t%s\n' "$(now_ms)" "$([ $rc = 0 ] && echo ok || echo "refused $rc")" "$(basename "$p")" >> "$log"
    done
  done
}
half=$(( ${#packages[@]} / 2 ))
rm -f "$work/stop-imports"
k0=$(now_ms)
saves 5 a $(( secs * 3 )) "$work/kill-a.log" & pa=$!
saves 6 b $(( secs * 3 )) "$work/kill-b.log" & pb=$!
imports a "$work/import-a.log" "${packages[@]:0:$half}" & ia=$!
imports b "$work/import-b.log" "${packages[@]:$half}" & ib=$!
sleep "$secs"
killed=$(now_ms)
node_kill 1
sleep 5
restarted=$(now_ms)
node_rejoin 1
node_wait_synced 1 300
synced=$(now_ms)
wait $pa $pb
touch "$work/stop-imports"
wait $ia $ib
k1=$(now_ms)
if grep -q "IST received" "$(node_dir 1)/run/mysqld.err"; then transfer=IST; else transfer=SST; fi

# Settle: every node has applied everything.
for n in 1 2 3; do
  for _ in $(seq 1 300); do
    [ "$(node_sql "$n" -N -B -e "show status like 'wsrep_local_recv_queue'" | cut -f2)" = 0 ] && break
    sleep 0.1
  done
done

# Checks.
failures=0
tables=$(node_sql 1 -N -B -e "select group_concat(table_name order by table_name) from information_schema.tables
  where table_schema = 'whp' and table_type = 'BASE TABLE'")
for n in 1 2 3; do
  node_sql "$n" -N -B whp -e "checksum table $tables" > "$work/checksum-$n"
  node_sql "$n" -N -B whp -e "select iid, zzjgdm from tb_dj_00 order by iid" > "$work/stored-$n"
done
for n in 2 3; do
  if ! cmp -s "$work/checksum-1" "$work/checksum-$n"; then
    say "FAIL: node $n differs from node 1:"; diff "$work/checksum-1" "$work/checksum-$n" || true
    failures=$((failures + 1))
  fi
done
say "tables compared on all three nodes: $(wc -l < "$work/checksum-1") (CHECKSUM TABLE each)"
cat "$work"/{prep,one-*,three-*,kill-*}.log > "$work/saves.log"
awk -F'\t' '$2 == "ok" { print $3 }' "$work/saves.log" | sort > "$work/done"
awk -F'\t' '$2 == "refused" { print $3 }' "$work/saves.log" | sort > "$work/refused"
for n in 1 2 3; do
  cut -f1 "$work/stored-$n" | sort > "$work/stored-ids-$n"
  lost=$(comm -23 "$work/done" "$work/stored-ids-$n" | wc -l)
  doubled=$(cut -f2 "$work/stored-$n" | sort | uniq -d | wc -l)
  kept=$(comm -12 "$work/refused" "$work/stored-ids-$n" | wc -l)
  say "node $n: $(wc -l < "$work/stored-ids-$n") registrations; saves called done but missing: $lost;" \
      "organisation codes stored twice: $doubled; saves refused but stored: $kept"
  [ "$lost" = 0 ] && [ "$doubled" = 0 ] && [ "$kept" = 0 ] || failures=$((failures + 1))
done

refused_saves=$(awk -F'\t' '$2 == "refused"' "$work"/kill-*.log | wc -l)
imports_ok=$(awk -F'\t' '$2 == "ok"' "$work"/import-*.log | wc -l)
imports_refused=$(awk -F'\t' '$2 != "ok"' "$work"/import-*.log | wc -l)
say ""
say "| figure | value |"
say "|---|---|"
say "| saves/s, both desks on one node (cluster of one) | $(rate "$one_node" $(( secs * 1000 ))) |"
say "| saves/s, desks on two nodes of three | $(rate "$three_nodes" $(( secs * 1000 ))) |"
say "| saves/s before the kill (with imports) | $(rate "$(ok_between "$k0" "$killed" "$work"/kill-*.log)" $(( killed - k0 ))) |"
say "| saves/s from the kill until node 1 is synced again | $(rate "$(ok_between "$killed" "$synced" "$work"/kill-*.log)" $(( synced - killed ))) |"
say "| saves/s after | $(rate "$(ok_between "$synced" "$k1" "$work"/kill-*.log)" $(( k1 - synced ))) |"
say "| saves refused (desk a's node died) | $refused_saves |"
say "| imports done / refused | $imports_ok / $imports_refused |"
say "| node 1 down (kill to restart) | $(( (restarted - killed) / 1000 )) s |"
say "| restart to synced ($transfer) | $(awk -v ms=$(( synced - restarted )) 'BEGIN { printf "%.1f", ms / 1000 }') s |"
uptime
if [ "$failures" != 0 ]; then say "FAILED: $failures check(s)"; exit 1; fi
say "every check passed"
