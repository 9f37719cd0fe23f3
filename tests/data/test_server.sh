#!/usr/bin/env bash
# The private server: created once with schema and regions, bound to 127.0.0.1,
# case-blind table names, GBK text, no strict mode; rows survive a restart.
set -uo pipefail
data="$1"
dir=$(mktemp -d "${TMPDIR:-/tmp}/solvanter-servertest.XXXXXX")
trap '"$data/dbctl.sh" stop "$dir/inst" >/dev/null 2>&1; rm -rf "$dir"' EXIT
fails=0; passes=0
check() { # name expected actual
  if [ "$2" = "$3" ]; then passes=$((passes+1)); else echo "FAIL $1: expected '$2', got '$3'"; fails=$((fails+1)); fi
}
port=""
for _ in $(seq 1 50); do p=$((20000 + RANDOM % 30000)); if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then port=$p; break; fi; done
sql() { mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot -N -B whp -e "$1"; }

"$data/dbctl.sh" start "$dir/inst" "$port" || { echo "FAIL start"; exit 1; }
check "bind address" "127.0.0.1" "$(sql 'select @@bind_address')"
check "case-blind names" "1" "$(sql 'select @@lower_case_table_names')"
check "gbk" "gbk" "$(sql 'select @@character_set_server')"
check "no strict mode" "" "$(sql 'select @@sql_mode')"
check "own temporary folder" "$dir/inst/tmp" "$(sql 'select @@tmpdir')"
check "innodb" "0" "$(sql "select count(*) from information_schema.TABLES where TABLE_SCHEMA='whp' and ENGINE<>'InnoDB'")"
check "every province" "31" "$(sql "select count(*) from Area where substr(xzqh,3,4)='0000' and xzqh<>'000000'")"
check "nanjing" "南京市" "$(sql "select MC from AREA where xzqh='320100'")"
sql "insert into TB_DJ_00(iid, qymc, reg_status) values ('keep', '镕化工', '')" || check insert ok failed
check "empty text into a number stores 0" "0" "$(sql "insert into tb_dj_03_sub(iid,XH) values ('n',''); select XH from tb_dj_03_sub where iid='n'")"

check "starting a running server returns at once" "0" "$(timeout 30 "$data/dbctl.sh" start "$dir/inst" "$port"; echo $?)"

# Another folder's start on the same port meets a server that is not its own: it
# refuses (exit 3, saying why) and neither creates its database nor touches the other.
out=$(timeout 30 "$data/dbctl.sh" start "$dir/other" "$port" 2>&1); rc=$?
check "foreign server on the port refused" "3" "$rc"
case "$out" in *"not the one in $dir/other"*) passes=$((passes+1));; *) echo "FAIL foreign message: $out"; fails=$((fails+1));; esac
check "no database made beside a foreign server" "no" "$([ -e "$dir/other/db" ] && echo yes || echo no)"
check "the foreign server keeps its rows" "镕化工" "$(sql "select qymc from tb_dj_00 where iid='keep'")"
check "list indexes present" "4" "$(sql "select count(distinct table_name, index_name) from information_schema.STATISTICS where table_schema='whp' and index_name in ('ix_list','ix_year_list','ix_region')")"

# A database made before the list indexes gets them at its next start.
sql "drop index ix_list on tb_dj_00; drop index ix_region on tb_ppr_00"
# ... and one made before the province column of the report list gets it, filled.
sql "insert into tb_ppr_00(iid, xzqh) values ('keep', '320102'); drop index ix_province_list on tb_ppr_00; alter table tb_ppr_00 drop column sheng_dm"
# ... and one made before the pairs of the names gets those.
pairs=$(sql "select count(*) from name_gram where iid='keep'")
check "pairs of a stored name" "1" "$([ "$pairs" -gt 1 ] && echo 1)"
sql "delete from name_gram"
"$data/dbctl.sh" stop "$dir/inst"
check "stopped" "1" "$("$data/dbctl.sh" status "$dir/inst" "$port"; echo $?)"
"$data/dbctl.sh" start "$dir/inst" "$port" || { echo "FAIL restart"; exit 1; }
check "rows survive a restart" "镕化工" "$(sql "select qymc from tb_dj_00 where iid='keep'")"
check "indexes added to an older database" "4" "$(sql "select count(distinct table_name, index_name) from information_schema.STATISTICS where table_schema='whp' and index_name in ('ix_list','ix_year_list','ix_region')")"
check "pairs filled for an older database" "$pairs" "$(sql "select count(*) from name_gram where iid='keep'")"
check "province column added to an older database" "32 1" "$(sql "select sheng_dm, (select count(*) from information_schema.STATISTICS where table_schema='whp' and table_name='tb_ppr_00' and index_name='ix_province_list' and seq_in_index=1) from tb_ppr_00 where iid='keep'" | tr '\t' ' ')"
check "schema loads again harmlessly" "0" "$(mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot whp < "$data/schema.sql" >/dev/null 2>&1; echo $?)"

# Every table has a primary key; a database made before the keys gets the same
# ones when the schema is loaded into it again, its rows kept. A keyed table whose
# rows already repeat the key gets the invisible counter instead.
nokey="select count(*) from information_schema.TABLES t where t.TABLE_SCHEMA=database() and not exists (select 1 from information_schema.TABLE_CONSTRAINTS c where c.CONSTRAINT_SCHEMA=t.TABLE_SCHEMA and c.TABLE_NAME=t.TABLE_NAME and c.CONSTRAINT_TYPE='PRIMARY KEY')"
keys="select TABLE_NAME, group_concat(COLUMN_NAME order by ORDINAL_POSITION) from information_schema.KEY_COLUMN_USAGE where TABLE_SCHEMA=database() and CONSTRAINT_NAME='PRIMARY' group by TABLE_NAME order by TABLE_NAME"
oldsql() { mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot -N -B olddb -e "$1"; }
check "every table has a primary key" "0" "$(sql "$nokey")"
check "registration head keyed by iid" "iid" "$(sql "select group_concat(COLUMN_NAME) from information_schema.KEY_COLUMN_USAGE where TABLE_SCHEMA='whp' and TABLE_NAME='tb_dj_00' and CONSTRAINT_NAME='PRIMARY'")"
check "surrogate key is invisible" "auto_increment, INVISIBLE" "$(sql "select EXTRA from information_schema.COLUMNS where TABLE_SCHEMA='whp' and TABLE_NAME='tb_dj_03_sub' and COLUMN_NAME='row_id'")"
sql "create database olddb default character set gbk"
# The schema as an older release had it: the tables without the keys' block.
sed '/^DELIMITER \/\/$/,/^DELIMITER ;$/d' "$data/schema.sql" | mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot olddb
check "old schema has no keys on record tables" "0" "$(oldsql "select count(*) from information_schema.TABLE_CONSTRAINTS where CONSTRAINT_SCHEMA='olddb' and TABLE_NAME like 'tb%' and CONSTRAINT_TYPE='PRIMARY KEY'")"
oldsql "insert into tb_dj_00 (iid, qymc) values ('a', '甲'), ('b', '乙');
        insert into tb_dj_03_sub (iid, XH, FL) values ('a', 1, 'S'), ('a', 1, 'S');
        insert into tb_dj_01 (iid, gszch) values ('a', '1'), ('a', '2')"
mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot olddb < "$data/schema.sql" || check "upgrade loads" 0 1
check "upgraded: every table has a primary key" "0" "$(oldsql "$nokey")"
check "upgraded keys are the new database's" "$(sql "$keys" | grep -v '^tb_dj_01	')" "$(oldsql "$keys" | grep -v '^tb_dj_01	')"
check "repeated keys get the counter" "row_id" "$(oldsql "select group_concat(COLUMN_NAME) from information_schema.KEY_COLUMN_USAGE where TABLE_SCHEMA='olddb' and TABLE_NAME='tb_dj_01' and CONSTRAINT_NAME='PRIMARY'")"
check "upgraded rows kept" "2 2 2" "$(oldsql "select (select count(*) from tb_dj_00), (select count(*) from tb_dj_03_sub), (select count(*) from tb_dj_01)" | tr '\t' ' ')"
check "select * does not show the counter" "0" "$(mariadb --no-defaults -h127.0.0.1 -P"$port" -uroot -B olddb -e "select * from tb_dj_03_sub" | head -1 | grep -c row_id)"
sql "drop database olddb"

out=$("$data/dbctl.sh" start /dev/null/impossible "$port" 2>&1); rc=$?
check "unusable data folder fails" "1" "$rc"
case "$out" in *"cannot create data folder"*) passes=$((passes+1));; *) echo "FAIL message: $out"; fails=$((fails+1));; esac
check "bad port refused" "1" "$("$data/dbctl.sh" start "$dir/other" 99x >/dev/null 2>&1; echo $?)"

echo "$passes passed, $fails failed"
[ "$fails" = 0 ]
