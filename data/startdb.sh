#!/usr/bin/env bash
# Starts the program's own database server.
#
#   startdb.sh run     create the database on first use, start the server, wait until it answers
#   startdb.sh init    only create the database (no server left running)
#   startdb.sh stop    shut the server down
#
# The port comes from conf/SysConfig.ini ([System] DBHostPort) of the program folder.
# The database files live in data/server/ of the program folder; rebuilding the
# program never touches them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
appdir="$(dirname "$here")"
ini="$appdir/conf/SysConfig.ini"

port=3306
if [ -f "$ini" ]; then
  p=$(awk -F= '
    /^\[/ { insys = (tolower($0) ~ /^\[system\][ \t\r]*$/) }
    insys && tolower($1) ~ /^[ \t]*dbhostport[ \t]*$/ { v=$2; gsub(/[ \t\r"]/, "", v); print v; exit }' "$ini")
  [ -n "$p" ] && port="$p"
fi

case "${1:-run}" in
  run)  exec "$here/dbctl.sh" start "$here/server" "$port" ;;
  init) exec "$here/dbctl.sh" init "$here/server" "$port" ;;
  stop) exec "$here/dbctl.sh" stop "$here/server" ;;
  *) echo "usage: startdb.sh run|init|stop" >&2; exit 2 ;;
esac
