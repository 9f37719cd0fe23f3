#!/usr/bin/env bash
# Starts a private database (schema and shipped reference data), runs the picker
# benchmark against it and removes it again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="${1:?path of bench_pickers}"
state="$(mktemp "${TMPDIR:-/tmp}/solvanter-bench.XXXXXX")"
cleanup() { "$here/../tests/support/testdb.sh" cleanup "$state" >/dev/null 2>&1 || true; rm -f "$state"; }
trap cleanup EXIT
"$here/../tests/support/testdb.sh" setup "$state" >/dev/null
QT_QPA_PLATFORM=offscreen "$bin" "$(sed -n 2p "$state")"
