# Sourced by the benchmark scripts: starts a private database (real schema and the
# shipped reference data) for the rest of the script and removes it when the
# script exits. Afterwards $state names the state file of tests/support/testdb.sh
# (line 1 the server's folder, line 2 its port).
state="$(mktemp "${TMPDIR:-/tmp}/solvanter-bench.XXXXXX")"
privatedb_cleanup() {
  "$here/../tests/support/testdb.sh" cleanup "$state" >/dev/null 2>&1 || true
  rm -f "$state"
}
trap privatedb_cleanup EXIT
"$here/../tests/support/testdb.sh" setup "$state" >/dev/null
