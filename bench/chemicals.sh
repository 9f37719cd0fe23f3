#!/usr/bin/env bash
# Starts a private database (schema and shipped reference data), runs the chemical
# sheets benchmark against it and removes it again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="${1:?path of bench_chemicals}"
. "$here/privatedb.sh"
QT_QPA_PLATFORM=offscreen "$bin" "$(sed -n 2p "$state")"
