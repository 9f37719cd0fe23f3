#!/usr/bin/env bash
# Kills registration package imports and exports at random moments and checks
# that the next command brings the database and the attachment folder to one
# consistent state.
#   bench/kill_import.sh PATH_OF_solvanter [KILLS]      (default 50 of each kind)
#
# A program folder of its own (its server started by data/startdb.sh, as the
# program does) holds registration R, replaced over and over by package A or B
# (different rows, files of shared names with different contents, one file of
# each package's own). Rounds:
#   command: an import killed (SIGKILL) at a random moment, then an export killed
#            at a random moment;
#   server:  an import whose database server is killed at a random moment, then
#            an export whose server is killed at a random moment.
# After each round an export runs (its start finishes or undoes what was cut
# short, and it restarts the server when needed) and the state is checked: R is
# all A or all B; every attachment row's file is present with that package's
# content; the attachment folder holds nothing else (no orphans, no staged
# copies); no export temporaries beside the packages; no pending record.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="$(cd "$(dirname "${1:?path of solvanter}")" && pwd)/$(basename "$1")"
kills="${2:-50}"

prog="$(mktemp -d "${TMPDIR:-/tmp}/solvanter-kill.XXXXXX")"
cleanup() {
  "$prog/data/startdb.sh" stop >/dev/null 2>&1 || true
  rm -rf "$prog"
}
trap cleanup EXIT

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=""
for _ in $(seq 1 50); do p=$(( 20000 + RANDOM % 30000 )); if port_free "$p"; then port=$p; break; fi; done
mkdir -p "$prog/conf" "$prog/data" "$prog/out" "$prog/pkg"
printf '[System]\nDBHostIp=127.0.0.1\nDBHostPort=%s\nDBUserName=root\nDBPassWord=\ncodeOrName=1\n' "$port" > "$prog/conf/SysConfig.ini"
cp "$here/../data/startdb.sh" "$here/../data/dbctl.sh" "$here/../data/schema.sql" "$prog/data/"
ln -s "$(cd "$here/../data/ref" && pwd)" "$prog/data/ref"
export SOLVANTER_HOME="$prog" QT_QPA_PLATFORM=offscreen

# Packages A and B of registration R.
python3 - "$prog/pkg" <<'PY'
import sys, zipfile
out = sys.argv[1]
def package(tag, sheets, parts, own):
    rows = [f'<tb_dj_00 TabName="t"><iid>R</iid><qymc>{tag}</qymc><zzjgdm>ORG-1</zzjgdm><reg_year>2014</reg_year></tb_dj_00>']
    for s in range(1, sheets + 1):
        r = [f'<tb_dj_06 TabName="s"><hx>{s:04d}</hx><whpmc>{tag}{s}</whpmc>']
        for z in range(1, parts + 1):
            r.append(f'<tb_dj_06_zf><hx>{s:04d}</hx><zf_hx>{z}</zf_hx><zf_mc>{tag} part {z}</zf_mc></tb_dj_06_zf>')
        r.append('</tb_dj_06>')
        rows.append(''.join(r))
    files = {'RE1.pdf': None, 'RE2.pdf': None, own: None}
    for name in files:
        rows.append(f'<tb_attachment><fieldType>01</fieldType><SCX_ID>01</SCX_ID><OFileName>{name}</OFileName>'
                    f'<NFIleName>{name}</NFIleName></tb_attachment>')
    doc = ('<?xml version="1.0" encoding="GBK"?>\n<root><header><exchUuid>R</exchUuid><registYear>2014</registYear>'
           '<registUnitCode>ORG-1</registUnitCode><registUnit>R</registUnit><xzqh>110101</xzqh></header><data>'
           + ''.join(rows) + '</data></root>')
    with zipfile.ZipFile(f'{out}/{tag}.zip', 'w', zipfile.ZIP_STORED) as z:
        z.writestr('DataInfo.XML', doc.encode('gbk'))
        for name in files:
            # Big enough that the file moves take a moment of their own.
            z.writestr('Attr/' + name, (f'{tag}:{name}\n').encode() + bytes(8 << 20))
package('A', 3000, 5, 'RE_A.pdf')
package('B', 2500, 6, 'RE_B.pdf')
PY

sql() {
  mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -uroot whp -N -B -e "$1" 2>/dev/null
}
import_args() { echo import-registration --overwrite "$prog/pkg/$1.zip"; }
import() { "$bin" $(import_args "$1") >"$prog/import.log" 2>&1; }
export_r() { "$bin" export-registration --force --folder "$prog/out" R >/dev/null 2>&1; }

# State checks after the recovering command; prints A or B, or the fault.
check() {
  local tag zf want_zf names n files f
  tag=$(sql "select qymc from tb_dj_00 where iid='R'") || { echo "no answer"; return 1; }
  case "$tag" in A) want_zf=15000 ;; B) want_zf=15000 ;; *) echo "registration missing ($tag)"; return 1 ;; esac
  [ "$tag" = A ] && want_sheets=3000 || want_sheets=2500
  [ "$(sql "select count(*) from tb_dj_06 where iid='R'")" = "$want_sheets" ] || { echo "sheets mixed"; return 1; }
  [ "$(sql "select count(*) from tb_dj_06_zf where iid='R' and zf_mc like '$tag %'")" = "$want_zf" ] \
    || { echo "components mixed"; return 1; }
  [ "$(sql "select count(*) from tb_dj_06_zf where iid='R'")" = "$want_zf" ] || { echo "components mixed"; return 1; }
  names=$(sql "select NFIleName from tb_attachment where iid='R' order by NFIleName")
  n=$(echo "$names" | grep -c . || true)
  [ "$n" = 3 ] || { echo "attachment rows: $n"; return 1; }
  for f in $names; do
    [ -f "$prog/Data_attr/$f" ] || { echo "file $f missing"; return 1; }
    [ "$(head -n1 "$prog/Data_attr/$f")" = "$tag:$f" ] || { echo "file $f holds $(head -c 12 "$prog/Data_attr/$f" | head -n1) under $tag"; return 1; }
  done
  files=$(ls -A "$prog/Data_attr" | sort | tr '\n' ' ')
  [ "$files" = "$(echo "$names" | tr '\n' ' ')" ] || { echo "attachment folder holds: $files"; return 1; }
  [ "$(sql "select count(*) from attach_pending")" = 0 ] || { echo "pending records left"; return 1; }
  [ -z "$(ls -A "$prog/out" | grep -v '^Tessaron_\[[AB]\]\.ZIP$' || true)" ] || { echo "export leftovers: $(ls -A "$prog/out")"; return 1; }
  [ -z "$(ls -A "$prog/work/data" 2>/dev/null || true)" ] || { echo "unpacked files left"; return 1; }
  echo "$tag"
}

# Times of an uninterrupted import and export set the range of the kill moments.
import A || { echo "first import failed:" >&2; cat "$prog/import.log" >&2; exit 1; }
t0=$(date +%s%N); import B; t1=$(date +%s%N); export_r; t2=$(date +%s%N)
import_ms=$(( (t1 - t0) / 1000000 )); export_ms=$(( (t2 - t1) / 1000000 ))
echo "uninterrupted: import ${import_ms} ms, export ${export_ms} ms (load: $(uptime | sed 's/.*average: //'))"
first=$(check) || { echo "state after clean runs: $first" >&2; exit 1; }

# Runs the program with the given arguments in the background and kills target
# (cmd: the program, server: the database server) after a random moment within
# its usual time.
kill_during() {
  local what="$1" span="$2"; shift 2
  "$bin" "$@" >/dev/null 2>&1 & local pid=$!
  local wait_ms=$(( RANDOM % (span + span / 5 + 1) ))
  sleep "$(awk -v ms="$wait_ms" 'BEGIN{printf "%.3f", ms/1000}')"
  if [ "$what" = cmd ]; then
    kill -9 "$pid" 2>/dev/null || true
  else
    local spid; spid=$(cat "$prog/data/server/run/mysqld.pid" 2>/dev/null || true)
    [ -n "$spid" ] && kill -9 "$spid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

declare -A seen=()
fails=0
for kind in cmd server; do
  for i in $(seq 1 "$kills"); do
    pkg=$([ $(( i % 2 )) = 0 ] && echo A || echo B)
    kill_during "$kind" "$import_ms" $(import_args "$pkg")
    kill_during "$kind" "$export_ms" export-registration --force --folder "$prog/out" R
    export_r || true
    state=$(check) || { echo "$kind kill $i: $state"; fails=$((fails + 1)); continue; }
    if [ "$state" = "$pkg" ]; then seen[$kind-new]=$(( ${seen[$kind-new]:-0} + 1 ));
    else seen[$kind-old]=$(( ${seen[$kind-old]:-0} + 1 )); fi
  done
  echo "$kind kills: $kills, consistent afterwards: $(( ${seen[$kind-new]:-0} + ${seen[$kind-old]:-0} ))" \
       "(new package stored ${seen[$kind-new]:-0}, old kept ${seen[$kind-old]:-0})"
done
echo "inconsistent states: $fails"
[ "$fails" = 0 ]
