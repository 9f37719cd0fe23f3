#!/usr/bin/env bash
# The regional summaries over 200,000 reports (bench_summaries) and the list pages
# over 50,000 registrations (bench_lists), timed as a desk in shared mode over
# TLS with its own account (DBMode=shared, DBSslCa) beside the same desk in
# private mode, against one server with the same data: the server has a
# certificate of a CA made here (openssl, temporary folder). Prints the two
# timings of each case and their ratio (shared over private).
#
#   tls.sh BENCH_SUMMARIES BENCH_LISTS
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
summaries="$(realpath "${1:?path of bench_summaries}")"
lists="$(realpath "${2:?path of bench_lists}")"
dbctl="$here/../data/dbctl.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/solvanter-tls.XXXXXX")"
pid=""
cleanup() {
  [ -n "$pid" ] && { mariadb-admin --no-defaults --socket="$work/server/run/mysqld.sock" -uroot shutdown 2>/dev/null \
                       || kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen

# The CA and the server's certificate (for 127.0.0.1, the address the desks use).
tls="$work/tls"; mkdir -p "$tls"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Solvanter bench CA" \
  -keyout "$tls/ca.key" -out "$tls/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$tls/server.key" -out "$tls/server.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' > "$tls/san.ext"
openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial -days 2 \
  -extfile "$tls/san.ext" -out "$tls/server.pem" 2>/dev/null

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
while :; do port=$(( 20000 + RANDOM % 30000 )); port_free "$port" && break; done
"$dbctl" init "$work/server" "$port" >/dev/null
mapfile -t opts < <("$dbctl" options "$work/server" "$port")
mariadbd "${opts[@]}" --ssl-cert="$tls/server.pem" --ssl-key="$tls/server.key" --ssl-ca="$tls/ca.pem" \
  </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 600); do "$dbctl" status "$work/server" "$port" && break; sleep 0.1; done
mariadb --no-defaults --socket="$work/server/run/mysqld.sock" -uroot -e "
  CREATE USER 'clerk'@'127.0.0.1' IDENTIFIED BY 'tls-bench' REQUIRE SSL;
  GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES ON whp.* TO 'clerk'@'127.0.0.1';"

shared() {
  SOLVANTER_BENCH_SYSTEM=$'DBMode=shared\nDBSslCa='"$tls/ca.pem" SOLVANTER_DB_USER=clerk SOLVANTER_DB_PASSWORD=tls-bench "$@"
}

uptime
# Summaries first (the private run makes the reports), then the lists (which add
# registrations and reports of their own): each pair sees the same data.
echo "== summaries, private"; "$summaries" "$port" | tee "$work/sum-private"
echo "== summaries, shared over TLS"; shared "$summaries" "$port" | tee "$work/sum-shared"
echo "== lists, private"; "$lists" --port "$port" | tee "$work/list-private"
echo "== lists, shared over TLS"; shared "$lists" --port "$port" | tee "$work/list-shared"
uptime

echo
echo "| case | private ms | shared, TLS ms | ratio |"
echo "|---|---|---|---|"
# Summary lines: table region rows program client ratio query reports.
awk 'NR == FNR { if ($1 ~ /^[4-7]$/) p[$1 " " $2] = $4; next }
     ($1 ~ /^[4-7]$/) && (($1 " " $2) in p) {
       printf "| summary table %s, region %s | %.1f | %.1f | %.2f |\n", $1, $2, p[$1 " " $2], $4, $4 / p[$1 " " $2] }' \
  "$work/sum-private" "$work/sum-shared"
# List lines: case | rows | program ms | client.
awk -F'|' 'NR == FNR { if (NF >= 4 && $3 + 0 > 0) p[$1] = $3; next }
     NF >= 4 && ($1 in p) && $3 + 0 > 0 {
       name = $1; gsub(/^ +| +$/, "", name)
       printf "| %s | %.1f | %.1f | %.2f |\n", name, p[$1], $3, $3 / p[$1] }' \
  "$work/list-private" "$work/list-shared"
