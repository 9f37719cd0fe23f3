#!/usr/bin/env bash
# Starts a private database, runs the registration package benchmark against it
# and removes it again.
#   bench/exchange.sh PATH_OF_bench_exchange
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="${1:?path of bench_exchange}"
. "$here/privatedb.sh"
SOLVANTER_TESTDB_STATE="$state" QT_QPA_PLATFORM=offscreen "$bin"
