#!/usr/bin/env bash
# Starts a private database (schema and shipped reference data), runs the
# summaries benchmark against it and removes it again.
#   bench/summaries.sh PATH_OF_bench_summaries [recount] [TABLE ...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="${1:?path of bench_summaries}"
. "$here/privatedb.sh"
uptime
QT_QPA_PLATFORM=offscreen "$bin" "$(sed -n 2p "$state")" "${@:2}"
uptime
