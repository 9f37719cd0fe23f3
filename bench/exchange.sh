#!/usr/bin/env bash
# Starts a private database, runs the registration package benchmark against it
# and removes it again.
#   bench/exchange.sh PATH_OF_bench_exchange
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="${1:?path of bench_exchange}"
state="$(mktemp "${TMPDIR:-/tmp}/solvanter-bench.XXXXXX")"
cleanup() { "$here/../tests/support/testdb.sh" cleanup "$state" >/dev/null 2>&1 || true; rm -f "$state"; }
trap cleanup EXIT
"$here/../tests/support/testdb.sh" setup "$state" >/dev/null
SOLVANTER_TESTDB_STATE="$state" QT_QPA_PLATFORM=offscreen "$bin"
