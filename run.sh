#!/usr/bin/env bash
# Sets everything up and starts Solvanter on its own local database.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh"
exec "$root/program/solvanter" "$@"
