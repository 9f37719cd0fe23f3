#!/usr/bin/env bash
# Registration package benchmark: export and import of a registration with 199
# production lines (20 rows in each of their seven sub-tables) and 199 chemical
# sheets, beside the mariadb client running the same rows as plain inserts.
#
#   bench/exchange.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
exe="$build/bench/bench_exchange"
[ -x "$exe" ] || { echo "build first ($exe missing)" >&2; exit 1; }

state=$(mktemp /tmp/solvanter-bench-db.XXXXXX)
cleanup() { "$root/tests/support/testdb.sh" cleanup "$state" >/dev/null 2>&1 || true; rm -f "$state"; }
trap cleanup EXIT
"$root/tests/support/testdb.sh" setup "$state" >/dev/null
SOLVANTER_TESTDB_STATE="$state" QT_QPA_PLATFORM=offscreen "$exe"
