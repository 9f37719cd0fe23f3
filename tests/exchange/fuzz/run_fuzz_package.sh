#!/usr/bin/env bash
# Fuzzes the registration package reader for a number of seconds (default 600)
# over mutated copies of the packages in packages/.
#   tests/exchange/fuzz/run_fuzz_package.sh BUILDDIR [SECONDS] [WORKDIR]
# Findings (finding-*.zip) land in WORKDIR; replay one with
#   BUILDDIR/tests/exchange/fuzz_regpackage WORKDIR/finding-1.zip
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:?usage: run_fuzz_package.sh BUILDDIR [SECONDS] [WORKDIR]}"
seconds="${2:-600}"
work="${3:-${TMPDIR:-/tmp}/solvanter-package-fuzz}"
build="$(cd "$build" && pwd)"
cmake --build "$build" --target fuzz_regpackage >/dev/null
mkdir -p "$work"
cd "$work"
exec "$build/tests/exchange/fuzz_regpackage" "$seconds" "$here"/packages/*.zip
