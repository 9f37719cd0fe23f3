#!/usr/bin/env bash
# Sets everything up and runs the whole test suite (CTest) against a private
# MariaDB server started for the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh"
cd "${SOLVANTER_BUILD_DIR:-$root/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure "$@"
