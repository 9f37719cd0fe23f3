#!/usr/bin/env bash
# The private database of one test run.
#   testdb.sh setup STATEFILE    start a fresh server (real schema and reference data) on a free port
#   testdb.sh cleanup STATEFILE  stop it and remove its folder
# STATEFILE receives two lines: the server's folder and its port.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dbctl="$here/../../data/dbctl.sh"
state="${2:?state file}"

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "${1:-}" in
  setup)
    [ -f "$state" ] && "$0" cleanup "$state" || true
    dir=$(mktemp -d "${TMPDIR:-/tmp}/solvanter-testdb.XXXXXX")
    port=""
    for _ in $(seq 1 50); do
      p=$(( 20000 + RANDOM % 30000 ))
      if port_free "$p"; then port=$p; break; fi
    done
    [ -n "$port" ] || { echo "no free port found" >&2; exit 1; }
    printf '%s\n%s\n' "$dir" "$port" > "$state"
    "$dbctl" start "$dir" "$port"
    echo "test database on 127.0.0.1:$port in $dir"
    ;;
  cleanup)
    [ -f "$state" ] || exit 0
    dir=$(sed -n 1p "$state")
    [ -n "$dir" ] && [ -d "$dir" ] && { "$dbctl" stop "$dir" || true; rm -rf "$dir"; }
    rm -f "$state"
    ;;
  *) echo "usage: testdb.sh setup|cleanup STATEFILE" >&2; exit 2 ;;
esac
