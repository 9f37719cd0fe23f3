#!/usr/bin/env bash
# Starts a private database, runs the backup, restore and report package benchmark
# against it and removes it again.
#   bench/backup.sh PATH_OF_bench_backup [REGISTRATIONS] [REPORTS] [RUNS]   (0 skips a part)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="${1:?path of bench_backup}"
shift
. "$here/privatedb.sh"
SOLVANTER_TESTDB_STATE="$state" QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$bin" "$@" 2> >(grep -E 'Maximum resident|Elapsed' >&2)
