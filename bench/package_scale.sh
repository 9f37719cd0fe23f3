#!/usr/bin/env bash
# Registration packages at volume: import and export of one registration of
# 199 production lines (7 lists of 20 rows each) and 199 chemical sheets (3 lists
# of 10 rows), about 34,000 rows, and of SCALES times that, beside
#   - the mariadb client replaying mariadb-dump's multi-row output of the same rows,
#   - the mariadb client selecting the same rows into a file, and zip packing it.
# Medians of RUNS runs; peak memory (maximum resident set) of the program.
# The import is timed twice: into an empty database (as the replay stores, the
# figure compared) and over the registration already stored (it deletes the old
# rows first).
#   bench/package_scale.sh PATH_OF_solvanter [SCALES (default "1 4 16")] [RUNS (default 3)]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="$(cd "$(dirname "${1:?path of solvanter}")" && pwd)/$(basename "$1")"
scales="${2:-1 4 16}"
runs="${3:-3}"

prog="$(mktemp -d "${TMPDIR:-/tmp}/solvanter-scale.XXXXXX")"
cleanup() { "$prog/data/startdb.sh" stop >/dev/null 2>&1 || true; rm -rf "$prog"; }
trap cleanup EXIT
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=""
for _ in $(seq 1 50); do p=$(( 20000 + RANDOM % 30000 )); if port_free "$p"; then port=$p; break; fi; done
mkdir -p "$prog/conf" "$prog/data" "$prog/out" "$prog/pkg" "$prog/client"
printf '[System]\nDBHostIp=127.0.0.1\nDBHostPort=%s\nDBUserName=root\nDBPassWord=\ncodeOrName=1\n' "$port" > "$prog/conf/SysConfig.ini"
cp "$here/../data/startdb.sh" "$here/../data/dbctl.sh" "$here/../data/schema.sql" "$prog/data/"
ln -s "$(cd "$here/../data/ref" && pwd)" "$prog/data/ref"
export SOLVANTER_HOME="$prog" QT_QPA_PLATFORM=offscreen
"$prog/data/startdb.sh" run >/dev/null

client() { mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -uroot whp "$@"; }
tables=$(python3 - "$here/../data/schema.sql" <<'PY'
import re, sys
names = re.findall(r"CREATE TABLE IF NOT EXISTS `(tb_dj_[0-9a-z_]+)`", open(sys.argv[1]).read())
print(' '.join(names + ['tb_attachment']))
PY
)

# The package of registration R at a scale: every column of the schema filled.
make_package() {
  python3 - "$here/../data/schema.sql" "$1" "$2" <<'PY'
import re, sys, zipfile
schema, scale, out = open(sys.argv[1]).read(), int(sys.argv[2]), sys.argv[3]
cols = {}
for name, body in re.findall(r"CREATE TABLE IF NOT EXISTS `(\w+)` \((.*?)\) ENGINE", schema, re.S):
    cols[name] = re.findall(r"^\s*`(\w+)`\s+(\w+)(?:\((\d+))?", body, re.M)
def row(table, key, n, indent, subs=''):
    parts = []
    for c, kind, width in cols[table]:
        if c.lower() == 'iid': v = 'R'
        elif c.lower() in ('scxhx', 'hx'): v = key
        elif c.lower() == 'xh': v = str(n)
        elif kind.upper() in ('INT', 'BIGINT', 'SMALLINT', 'TINYINT'): v = str(n % 1000)
        elif kind.upper() in ('DOUBLE', 'FLOAT', 'DECIMAL'): v = '12.5'
        elif c.lower() == 'zzjgdm': v = 'ORG-1'
        elif c.lower() == 'reg_year': v = '2014'
        elif int(width or 20) >= 8: v = ('值' + str(n))[: min(int(width or 20), 40) // 2]
        else: v = ('v' + str(n))[: int(width)]
        parts.append(f'{indent}\t<{c}>{v}</{c}>\n')
    return ''.join(parts) + subs
doc = ['<?xml version="1.0" encoding="GBK"?>\n<root>\n\t<header>\n\t\t<exchUuid>R</exchUuid>\n'
       '\t\t<registYear>2014</registYear>\n\t\t<registUnitCode>ORG-1</registUnitCode>\n\t\t<registUnit>R</registUnit>\n\t\t<xzqh>110101</xzqh>\n'
       '\t</header>\n\t<data>\n']
doc.append('\t\t<tb_dj_00 TabName="t">\n' + row('tb_dj_00', '', 1, '\t\t') + '\t\t</tb_dj_00>\n')
line_subs = ['tb_dj_05_cp', 'tb_dj_05_yl', 'tb_dj_05_fl', 'tb_dj_05_fs', 'tb_dj_05_fq', 'tb_dj_05_gf', 'tb_dj_05_tz']
for l in range(1, 199 * scale + 1):
    key = f'{l:05d}'
    subs = ''.join(f'\t\t\t<{t}>\n' + row(t, key, n, '\t\t\t') + f'\t\t\t</{t}>\n' for t in line_subs for n in range(1, 21))
    doc.append('\t\t<tb_dj_05 TabName="l">\n' + row('tb_dj_05', key, l, '\t\t', subs) + '\t\t</tb_dj_05>\n')
for s in range(1, 199 * scale + 1):
    key = str(s)
    subs = ''.join(f'\t\t\t<{t}>\n' + row(t, key, n, '\t\t\t') + f'\t\t\t</{t}>\n'
                   for t in ['tb_dj_06_zf', 'tb_dj_06_zc', 'tb_dj_06_fx'] for n in range(1, 11))
    doc.append('\t\t<tb_dj_06 TabName="s">\n' + row('tb_dj_06', key, s, '\t\t', subs) + '\t\t</tb_dj_06>\n')
doc.append('\t</data>\n</root>\n')
text = ''.join(doc)
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('DataInfo.XML', text.encode('gbk'))
PY
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Time in ms of a client command; a failing one stops the benchmark (a comparison
# with a replay that stored nothing would be meaningless).
ms_of() {
  local t0 t1; t0=$(date +%s%N)
  "$@" >/dev/null 2>"$prog/client.err" || { echo "client side failed: $*" >&2; tail -n 5 "$prog/client.err" >&2; exit 1; }
  t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 ))
}
# Rows of registration R in all tables of the package.
count_rows() { for t in $tables; do client -N -B -e "select count(*) from \`$t\` where iid='R'"; done | awk '{s += $1} END {print s}'; }
# Time in ms and peak memory in MB of one run of the program.
timed_program() {
  /usr/bin/time -f "%e %M" -o "$prog/time.txt" "$bin" "$@" >"$prog/last.log" 2>&1 || { echo "$* failed:" >&2; tail -n 5 "$prog/last.log" >&2; }
  awk '{printf "%d %d\n", $1 * 1000, $2 / 1024}' "$prog/time.txt"
}

echo "load: $(uptime | sed 's/.*average: //')"
printf '%-6s %8s %7s | %9s %9s %7s %9s %10s %7s %6s | %9s %9s %7s %6s\n' scale rows XML_MB \
  import_ms replay_ms ratio overwrite del+replay ratio MB export_ms sel+zip ratio MB
for scale in $scales; do
  pkg="$prog/pkg/R$scale.zip"
  make_package "$scale" "$pkg"
  xml_mb=$(unzip -l "$pkg" DataInfo.XML | awk 'NR==4 {printf "%d", $1 / 1048576}')
  imp=(); fresh=(); del=(); imem=(); exp=(); emem=(); rep=(); sel=()
  for r in $(seq 1 "$runs"); do
    read -r t m < <(timed_program import-registration --overwrite "$pkg"); imp+=("$t"); imem+=("$m")
    # The same rows by the client: mariadb-dump's multi-row output replayed after a delete,
    # and a select of every row into one file, then zipped.
    imported=$(count_rows)
    # Without LOCK TABLES: tb_dj_00's triggers write name_gram, which a lock of the
    # dumped table alone refuses (the program's import fires the same triggers).
    mariadb-dump --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -uroot --no-create-info --skip-triggers \
      --skip-add-locks --where "iid='R'" whp $tables > "$prog/client/dump.sql"
    # The old rows go in one client session, timed: the import over a stored
    # registration deletes them too.
    deletes=""; for t in $tables; do deletes="$deletes delete from \`$t\` where iid='R';"; done
    took=$(ms_of client -e "$deletes") || exit 1
    del+=("$took")
    took=$(ms_of sh -c "mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P$port -uroot whp < '$prog/client/dump.sql'") || exit 1
    rep+=("$took")
    replayed=$(count_rows)
    if [ "$imported" != "$replayed" ] || [ "$imported" -eq 0 ]; then
      echo "rows after the import: $imported, after the replay: $replayed" >&2; exit 1
    fi
    # The import into an empty database, like the replay: the rows go again first.
    client -e "$deletes"
    read -r t m < <(timed_program import-registration --overwrite "$pkg"); fresh+=("$t"); imem+=("$m")
    if [ "$(count_rows)" != "$replayed" ]; then echo "the import into an empty database stored other rows" >&2; exit 1; fi
    # The export and its yardstick one right after the other, on the same stored
    # rows: an export timed right after the import over the stored registration
    # would share the cores with the server's purge of the rows it replaced.
    read -r t m < <(timed_program export-registration --force --folder "$prog/out" R); exp+=("$t"); emem+=("$m")
    rm -f "$prog/client/rows.txt" "$prog/client/rows.zip"
    took=$(ms_of sh -c "set -e; for t in $tables; do mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P$port -uroot whp -N -B \
      -e \"select * from \\\`\$t\\\` where iid='R'\" >> '$prog/client/rows.txt'; done; zip -q -j '$prog/client/rows.zip' '$prog/client/rows.txt'") || exit 1
    sel+=("$took")
  done
  rows=$(count_rows)
  mi=$(printf '%s\n' "${fresh[@]}" | median); mr=$(printf '%s\n' "${rep[@]}" | median)
  mo=$(printf '%s\n' "${imp[@]}" | median); md=$(printf '%s\n' "${del[@]}" | median)
  me=$(printf '%s\n' "${exp[@]}" | median); ms=$(printf '%s\n' "${sel[@]}" | median)
  printf '%-6s %8s %7s | %9s %9s %7.2f %9s %10s %7.2f %6s | %9s %9s %7.2f %6s\n' "${scale}x" "$rows" "$xml_mb" \
    "$mi" "$mr" "$(awk -v a="$mi" -v b="$mr" 'BEGIN{print a/b}')" "$mo" "$((md + mr))" \
    "$(awk -v a="$mo" -v b="$((md + mr))" 'BEGIN{print a/b}')" "$(printf '%s\n' "${imem[@]}" | sort -n | tail -1)" \
    "$me" "$ms" "$(awk -v a="$me" -v b="$ms" 'BEGIN{print a/b}')" "$(printf '%s\n' "${emem[@]}" | sort -n | tail -1)"
done
