// The SQL-script reader: what the dump tool writes is read into the very rows the
// database holds, and every hostile script is refused at its line, with the
// database and the attachment folder as they were.
#include "Attachments.h"
#include "Backup.h"
#include "DataModule.h"
#include "RegistrationFixture.h"
#include "ScriptRows.h"
#include "SqlScript.h"
#include "TestSupport.h"
#include "ZipArchive.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;
namespace Fixture = RegistrationFixture;

namespace {

// Result of reading a script: the inserts read until the reader stopped, and its error, which is
// empty when the whole script was accepted.
struct Read {
    QList<TScriptInsert> inserts;
    QString error;
};

// Reads from memory through TSqlScriptReader; next() returns false both at the end and on refusal,
// so error() tells the two apart. One TScriptInsert is reused for every statement.
Read readScript(const QByteArray &script, const TScriptRules &rules)
{
    QBuffer buffer;
    buffer.setData(script);
    buffer.open(QIODevice::ReadOnly);
    Read r;
    TSqlScriptReader reader(&buffer, rules);
    TScriptInsert insert;
    while (reader.next(&insert))
        r.inserts << insert;
    r.error = reader.error();
    return r;
}

// Allows every table of a backup, and table definitions as well; the hostile cases show that even
// so, plain DROP TABLE and definitions of other tables are refused.
TScriptRules backupRules()
{
    TScriptRules rules;
    rules.tables = TBackup::Tables();
    rules.definitions = true;
    return rules;
}

QByteArray gbk(const QString &text)
{
    QStringEncoder e("GBK");
    return e.encode(text);
}

// The dump tool on the test database.
QByteArray dump(const QStringList &options, const QStringList &tables)
{
    // --no-defaults keeps option files out; options go before the database name, tables after it.
    // A timeout or non-zero exit only warns, and the caller's own checks then fail on whatever
    // came out.
    QProcess p;
    p.start(QStringLiteral("mariadb-dump"),
            QStringList{QStringLiteral("--no-defaults"), QStringLiteral("-h127.0.0.1"),
                        QStringLiteral("-P%1").arg(DatabasePort()), QStringLiteral("-uroot")}
                + options + QStringList{QStringLiteral("whp")} + tables);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("mariadb-dump: %s", p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// A .DBK file holding the script (and the files) given.
QString backupFile(const QString &dir, const QByteArray &script, const QMap<QString, QByteArray> &files = {})
{
    // The script is always stored as DBBAK.sql, and Attr is made even without files. Every call
    // writes to the same name in dir, so it replaces the last one.
    QTemporaryDir work;
    QFile f(work.filePath(QStringLiteral("DBBAK.sql")));
    f.open(QIODevice::WriteOnly);
    f.write(script);
    f.close();
    QDir(work.path()).mkpath(QStringLiteral("Attr"));
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile a(work.filePath(QStringLiteral("Attr/") + it.key()));
        a.open(QIODevice::WriteOnly);
        a.write(it.value());
    }
    const QString path = dir + QStringLiteral("/test.DBK");
    QString error;
    if (!ZipFolder(work.path(), path, &error))
        qWarning("zip: %s", qPrintable(error));
    return path;
}

// The registration tables written as a backup script is, with `statementBytes`
// bounding each INSERT (0: one row each).
QByteArray writtenScript(qint64 statementBytes)
{
    // Header, then each backup table's definition and all its rows (no condition, no bound
    // values), then the footer; && stops at the first failure and warns.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TSqlScriptWriter writer(&buffer);
    writer.setStatementBytes(statementBytes);
    QString error;
    bool ok = writer.header(&error);
    for (const QString &t : TBackup::Tables())
        ok = ok && writer.definition(t, &error) && writer.rows(t, QString(), {}, &error);
    if (!ok || !writer.footer(&error))
        qWarning("writing the script: %s", qPrintable(error));
    return buffer.data();
}

} // namespace

class TestSqlScript : public DatabaseTest
{
    Q_OBJECT
private slots:
    void literalsAndTheirEscapes();
    void dumpToolScriptsRestoreTheSameRows_data();
    void dumpToolScriptsRestoreTheSameRows();
    void hostileScriptsAreRefusedAtTheirLine_data();
    void hostileScriptsAreRefusedAtTheirLine();
    void backupRoundTripAndSchemaMapping();
    void restoreKeepsReportsAndAttachmentRules();
    void backupKeepsEveryCharacterOfText();
    void rowsGoTogetherInBoundedInserts();
    void plainAndBoundSelectsWriteTheSameText();
    void everyShapeOfBackupRestoresBesideAHiddenColumn();

private:
    // The fixture registration most slots store and compare.
    QString iid = QStringLiteral("3112593599916");
};

void TestSqlScript::literalsAndTheirEscapes()
{
    TScriptRules rules;
    rules.tables = {QStringLiteral("tb_ppr_01_sub")};
    const QByteArray script = gbk(QStringLiteral(
        "-- comment\n# another\n/* block\n comment */\n"
        "INSERT INTO `TB_PPR_01_SUB` (`iid`,XH,`CP_Name`,`CN`,`SJ_SYL`) VALUES "
        "('1',-2,'a\\'b''c\\\\d\\ne\\0\\Z\\%\"',1.5e-3,NULL),"
        "('2',.5,\"双\\\"引号\",0x41,X'42'),('3',+7,_binary 'bin',_gbk '甲乙',X'');\n"));
    const Read r = readScript(script, rules);
    QCOMPARE(r.error, QString());
    QCOMPARE(r.inserts.size(), 1);
    const TScriptInsert &in = r.inserts.first();
    // The table comes back in the rules' spelling; columns keep their case, without backquotes.
    QCOMPARE(in.table, QStringLiteral("tb_ppr_01_sub"));
    QCOMPARE(in.columns, QStringList({"iid", "XH", "CP_Name", "CN", "SJ_SYL"}));
    QCOMPARE(in.line, 5);
    QCOMPARE(in.rows.size(), 3);
    QCOMPARE(in.rows[0][1].toString(), QStringLiteral("-2"));
    QCOMPARE(in.rows[0][2].toString(), QString(QStringLiteral("a'b'c\\d\ne") + QChar(0) + QChar(26) + QStringLiteral("\\%\"")));
    // Numbers keep their text exactly, so 1.5e-3, -2, .5 and +7 without its plus are not
    // converted.
    QCOMPARE(in.rows[0][3].toString(), QStringLiteral("1.5e-3"));
    QVERIFY(in.rows[0][4].isNull());
    QCOMPARE(in.rows[1][1].toString(), QStringLiteral(".5"));
    QCOMPARE(in.rows[1][2].toString(), QStringLiteral("双\"引号"));
    // 0x41, X'42' and _binary give bytes; X'' gives an empty byte array; _gbk gives text.
    QCOMPARE(in.rows[1][3].toByteArray(), QByteArray("A"));
    QCOMPARE(in.rows[1][4].toByteArray(), QByteArray("B"));
    QCOMPARE(in.rows[2][1].toString(), QStringLiteral("7"));
    QCOMPARE(in.rows[2][2].toByteArray(), QByteArray("bin"));
    QCOMPARE(in.rows[2][3].toString(), QStringLiteral("甲乙"));
    QCOMPARE(in.rows[2][4].toByteArray(), QByteArray());

    // Text in pieces larger than one read, with a character across every boundary.
    QByteArray big = "INSERT INTO tb_ppr_01_sub (iid,CP_Name) VALUES ";
    // Each row's text is 300000 characters, two GBK bytes each, so eight rows carry about 4.8 MB
    // through the reader.
    const QString text = QString(300000, QChar(0x7532)); // 甲
    for (int i = 0; i < 8; ++i)
        big += (i ? "," : "") + QByteArray("('") + QByteArray::number(i) + "','" + gbk(text) + "')";
    big += ";";
    const Read r2 = readScript(big, rules);
    QCOMPARE(r2.error, QString());
    QCOMPARE(r2.inserts.value(0).rows.size(), 8);
    QCOMPARE(r2.inserts.value(0).rows.value(7).value(1).toString(), text);
}

void TestSqlScript::dumpToolScriptsRestoreTheSameRows_data()
{
    QTest::addColumn<QStringList>("options");
    // Each row is a set of dump-tool options; the slot stores the fixture, dumps with them and
    // restores from the result.
    QTest::newRow("tool defaults (utf8mb4, multi-row, no column lists)") << QStringList();
    QTest::newRow("gbk, complete inserts, one row each, hex")
        << QStringList{QStringLiteral("--default-character-set=gbk"), QStringLiteral("--complete-insert"),
                       QStringLiteral("--skip-extended-insert"), QStringLiteral("--hex-blob")};
    QTest::newRow("gbk without SET NAMES, compact, no locks, no autocommit")
        << QStringList{QStringLiteral("--default-character-set=gbk"), QStringLiteral("--skip-add-locks"), QStringLiteral("--no-autocommit"),
                       QStringLiteral("--skip-comments"), QStringLiteral("--compact")};
}

void TestSqlScript::dumpToolScriptsRestoreTheSameRows()
{
    QFETCH(QStringList, options);
    QString error;
    QVERIFY2(Fixture::Store(Fixture::Rows(iid, {}), &error), qPrintable(error));
    const auto before = Fixture::Snapshot(iid);
    // Dumps only the backup's tables, so the script has nothing that backupRules would refuse as
    // another table.
    const QByteArray script = dump(options, TBackup::Tables());
    QVERIFY(script.contains("INSERT INTO"));

    const Read r = readScript(script, backupRules());
    QCOMPARE(r.error, QString());
    QVERIFY(!r.inserts.isEmpty());

    // Restored from the tool's script over an emptied database.
    QVERIFY(DMOD->Exec(QStringLiteral("delete from tb_dj_00")));
    QTemporaryDir dir;
    TBackup restore;
    QStringList lines;
    restore.setLineSink([&](const QString &t, TBackup::LineKind) { lines << t; });
    QVERIFY(restore.Open(backupFile(dir.path(), script)));
    // An empty safety path restores without first copying the current data.
    QVERIFY2(restore.Restore(QString()), qPrintable(lines.join('\n')));
    QCOMPARE(Fixture::Snapshot(iid), before);
}

void TestSqlScript::hostileScriptsAreRefusedAtTheirLine_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("refusal");
    const QByteArray row = "INSERT INTO `tb_dj_00` (`iid`,`qymc`) VALUES ('9','x');\n";
    auto add = [&](const char *name, const QByteArray &hostile, const QString &refusal) {
        QTest::newRow(name) << QByteArray("/*!40101 SET NAMES gbk */;\n" + row + hostile) << refusal;
    };
    add("drop table outside", "DROP TABLE IF EXISTS `area`;", QStringLiteral("第3行：数据表area不在"));
    add("drop table without if exists", "DROP TABLE `tb_dj_01`;", QStringLiteral("第3行：不允许的语句（DROP"));
    add("drop database", "DROP DATABASE whp;", QStringLiteral("第3行：不允许的语句（DROP"));
    add("alter add column", "ALTER TABLE tb_dj_00 ADD COLUMN x int;", QStringLiteral("第3行：不允许的语句（ALTER TABLE"));
    add("grant", "GRANT ALL ON *.* TO 'x'@'%';", QStringLiteral("第3行：不允许的语句（GRANT"));
    add("set global", "SET GLOBAL general_log = 1;", QStringLiteral("第3行：不允许设置变量GLOBAL"));
    add("set @@global", "SET @@GLOBAL.sql_mode = '';", QStringLiteral("第3行：不允许设置全局变量"));
    add("set password", "SET PASSWORD = PASSWORD('x');", QStringLiteral("第3行：不允许设置变量PASSWORD"));
    add("set sql_mode without escapes", "SET sql_mode='NO_BACKSLASH_ESCAPES';", QStringLiteral("第3行：不允许的SQL模式"));
    add("select into outfile", "SELECT * FROM tb_dj_00 INTO OUTFILE '/tmp/x';", QStringLiteral("第3行：不允许的语句（SELECT"));
    add("insert select", "INSERT INTO tb_dj_01 (iid) SELECT iid FROM tb_dj_00;", QStringLiteral("第3行：只允许INSERT INTO … VALUES"));
    add("load data", "LOAD DATA INFILE '/etc/passwd' INTO TABLE tb_dj_00;", QStringLiteral("第3行：不允许的语句（LOAD"));
    add("load_file", "INSERT INTO tb_dj_01 (iid,gszch) VALUES ('9',\nLOAD_FILE('/etc/passwd'));",
        QStringLiteral("第4行：值“LOAD_FILE”不是常量"));
    add("expression", "INSERT INTO tb_dj_01 (iid,qyrs) VALUES ('9',1+1);", QStringLiteral("第3行：数据行中有多余的内容“+”"));
    add("function", "INSERT INTO tb_dj_01 (iid,gszch) VALUES ('9',NOW());", QStringLiteral("第3行：值“NOW”不是常量"));
    add("variable", "INSERT INTO tb_dj_01 (iid,gszch) VALUES ('9',@x);", QStringLiteral("第3行：值“@x”不是常量"));
    add("on duplicate key", "INSERT INTO tb_dj_01 (iid) VALUES ('9') ON DUPLICATE KEY UPDATE iid='1';",
        QStringLiteral("第3行：语句中有多余的内容“ON”"));
    add("replace", "REPLACE INTO tb_dj_01 (iid) VALUES ('9');", QStringLiteral("第3行：不允许的语句（REPLACE"));
    add("delete", "DELETE FROM tb_dj_01;", QStringLiteral("第3行：不允许的语句（DELETE"));
    add("update", "UPDATE tb_dj_00 SET qymc='x';", QStringLiteral("第3行：不允许的语句（UPDATE"));
    // DELIMITER is refused at its own line, so whatever a block holds is never read.
    add("delimiter block hiding a drop", "DELIMITER ;;\nDROP TABLE tb_dj_00;;\nDELIMITER ;",
        QStringLiteral("第3行：不允许的语句（DELIMITER"));
    add("trigger then a drop in one block",
        "DELIMITER ;;\n/*!50003 CREATE*/ /*!50003 TRIGGER t BEFORE INSERT ON tb_dj_00 FOR EACH ROW SET NEW.qymc='x' */;;\n"
        "DROP TABLE tb_dj_00;;\nDELIMITER ;",
        QStringLiteral("第3行：不允许的语句（DELIMITER"));
    add("delimiter block without its end", "DELIMITER ;;\n/*!50003 CREATE*/ /*!50003 TRIGGER t BEFORE INSERT ON tb_dj_00 "
                                           "FOR EACH ROW SET NEW.qymc='x' */;;\n",
        QStringLiteral("第3行：不允许的语句（DELIMITER"));
    add("trigger without delimiter", "/*!50003 CREATE*/ /*!50017 DEFINER=`root`@`%`*/ /*!50003 TRIGGER t BEFORE INSERT ON tb_dj_00 "
                                     "FOR EACH ROW SET NEW.qymc='x' */;",
        QStringLiteral("第3行：不允许的语句（CREATE DEFINER"));
    add("procedure", "CREATE PROCEDURE p() BEGIN DROP TABLE tb_dj_00; END;", QStringLiteral("第3行：不允许的语句（CREATE PROCEDURE"));
    add("create table as select", "CREATE TABLE `tb_dj_01` (`iid` varchar(64)) SELECT * FROM mysql.user;",
        QStringLiteral("第3行：CREATE TABLE语句中不允许“SELECT”"));
    add("create table outside", "CREATE TABLE `x` (`iid` varchar(64));", QStringLiteral("第3行：数据表x不在"));
    add("table outside the format", "INSERT INTO `tb_ppr_00` (`iid`) VALUES ('9');", QStringLiteral("第3行：数据表tb_ppr_00不在"));
    add("qualified name", "INSERT INTO `mysql`.`user` (`User`) VALUES ('x');", QStringLiteral("第3行：数据表名称不能带数据库名"));
    add("version comment hiding a drop", "/*!40101 DROP TABLE tb_dj_00 */;", QStringLiteral("第3行：不允许的语句（DROP"));
    add("version comment hiding a drop, newer server", "/*M!100100 DROP DATABASE whp */;", QStringLiteral("第3行：不允许的语句（DROP"));
    add("unterminated string", "INSERT INTO tb_dj_01 (iid,gszch) VALUES ('9','abc);\n", QStringLiteral("第3行：字符串没有结束"));
    add("unterminated name", "INSERT INTO `tb_dj_01 (iid) VALUES ('9');", QStringLiteral("第3行：名称的引号没有结束"));
    add("unterminated comment", "/* INSERT INTO tb_dj_01 (iid) VALUES ('9');", QStringLiteral("第3行：注释没有结束"));
    add("unterminated version comment", "/*!40101 SET NAMES gbk ;", QStringLiteral("注释没有结束"));
    add("values and columns disagree", "INSERT INTO tb_dj_01 (iid,gszch) VALUES ('9');", QStringLiteral("第3行：数据行有1个值，字段有2个"));
    add("insert without columns or definition", "INSERT INTO tb_dj_01 VALUES ('9');", QStringLiteral("第3行：插入数据表tb_dj_01的语句没有列出字段"));
    // 0xBF 0x5C is one GBK character: the quote after it ends the string, and what
    // a reader of bytes would take for the string's rest is a statement.
    add("gbk trail byte before a quote",
        "INSERT INTO tb_dj_01 (iid,gszch) VALUES ('9','\xBF\\');\nDROP TABLE `tb_dj_01`; -- ');",
        QStringLiteral("第4行：不允许的语句（DROP"));
    // Two 0xFF bytes cannot start a GBK character, so decoding refuses the text before anything is
    // stored.
    add("invalid gbk", "INSERT INTO tb_dj_01 (iid,gszch) VALUES ('9','\xFF\xFF');", QStringLiteral("第3行：文本不是有效的gbk编码"));
    add("set names other charset", "SET NAMES latin1;", QStringLiteral("第3行：字符集latin1与文件的编码不符"));
    add("use database", "USE mysql;", QStringLiteral("第3行：不允许的语句（USE"));
    // b'1' is refused as a value that is not a constant.
    add("bit literal", "INSERT INTO tb_dj_01 (iid,qyrs) VALUES ('9',b'1');", QStringLiteral("第3行：值“b”不是常量"));
}

void TestSqlScript::hostileScriptsAreRefusedAtTheirLine()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, refusal);
    const Read r = readScript(script, backupRules());
    // The error must start with the refusal; one that names no line may appear anywhere in the
    // error.
    QVERIFY2(r.error.startsWith(refusal) || (!refusal.startsWith(QLatin1String("第")) && r.error.contains(refusal)),
             qPrintable(r.error));

    // Restoring it changes nothing: not the rows, not the attachment folder.
    QString error;
    // A fixture is stored after the read, so the restore has rows and files that it must not
    // change.
    QVERIFY2(Fixture::Store(Fixture::Rows(iid, {}), &error), qPrintable(error));
    const auto rows = Fixture::Snapshot(iid);
    const auto files = Fixture::AttachedFiles();
    QTemporaryDir dir;
    TBackup restore;
    QStringList lines;
    restore.setLineSink([&](const QString &t, TBackup::LineKind) { lines << t; });
    // x.pdf in Attr must not reach the attachment folder when the script is refused.
    QVERIFY(restore.Open(backupFile(dir.path(), script, {{QStringLiteral("x.pdf"), "x"}})));
    QVERIFY(!restore.Restore(QString()));
    // Only the text after the full-width colon is matched, since the restore's line may word the
    // line number differently; a refusal without that colon gives index -1, and mid(0) keeps all
    // of it.
    QVERIFY2(lines.last().contains(refusal.mid(refusal.indexOf(QLatin1Char('：')) + 1)), qPrintable(lines.last()));
    QCOMPARE(Fixture::Snapshot(iid), rows);
    QCOMPARE(Fixture::AttachedFiles(), files);
    // Row 9 comes before the hostile statement in the script and is still absent, so the script is
    // refused whole.
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00 where iid='9'")), 0);
}

void TestSqlScript::backupRoundTripAndSchemaMapping()
{
    const QString other = QStringLiteral("3112593599917");
    QString error;
    QVERIFY2(Fixture::Store(Fixture::Rows(iid, {}), &error), qPrintable(error));
    QVERIFY2(Fixture::Store(Fixture::Rows(other, {}, QStringLiteral("99999999-9")), &error), qPrintable(error));
    const auto rows = Fixture::Snapshot(iid), otherRows = Fixture::Snapshot(other);
    const auto files = Fixture::AttachedFiles();
    // Two registrations give at least four attached files, so changing one of them below leaves
    // others to compare.
    QVERIFY(files.size() >= 4);

    QTemporaryDir dir;
    // BaseName builds the date into the name; the expected name pins its exact form.
    const QString file = dir.filePath(TBackup::BaseName(QDate(2024, 3, 5)) + QStringLiteral(".DBK"));
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("Tessaron数据备份_[2024-03-05].DBK"));
    TBackup backup;
    QVERIFY(backup.Backup(file));
    // Backup's work folder under WorkFolder is gone once the backup is written.
    QVERIFY(!QDir(TRegistrationPackage::WorkFolder() + QStringLiteral("/Tessaron数据备份_[2024-03-05]")).exists());

    // Afterwards: one registration changed, one made new, a file changed.
    const QString later = QStringLiteral("3112593599918");
    QVERIFY2(Fixture::Store(Fixture::Rows(later, {}, QStringLiteral("88888888-8")), &error), qPrintable(error));
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_01 set gszch = 'changed' where iid = ?"), {iid}));
    const QString someFile = files.firstKey();
    {
        QFile f(AttachDirPath() + QLatin1Char('/') + someFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("changed");
    }

    TBackup restore;
    QStringList lines;
    restore.setLineSink([&](const QString &t, TBackup::LineKind) { lines << t; });
    QVERIFY(restore.Open(file));
    const QString safety = dir.filePath(QStringLiteral("before.DBK"));
    // The restore first copies the current state to before.DBK, then brings back the backup: iid's
    // row and the changed file return, other is unchanged, and later, made after the backup, is
    // gone.
    QVERIFY2(restore.Restore(safety), qPrintable(lines.join('\n')));
    QCOMPARE(Fixture::Snapshot(iid), rows);
    QCOMPARE(Fixture::Snapshot(other), otherRows);
    QCOMPARE(RowCount(QStringLiteral("tb_dj_00"), later), 0);
    QCOMPARE(Fixture::AttachedFiles().value(someFile), files.value(someFile));

    // What was replaced is in the safety copy, and comes back from it.
    TBackup undo;
    QVERIFY(undo.Open(safety));
    // Restoring the safety copy brings back later and the changed gszch, so it held the state the
    // first restore replaced.
    QVERIFY(undo.Restore(QString()));
    QCOMPARE(RowCount(QStringLiteral("tb_dj_00"), later), 1);
    QCOMPARE(Stored(QStringLiteral("select gszch from tb_dj_01 where iid = ?"), {iid}), QStringLiteral("changed"));

    // Another installation's tables: one column more, one fewer, one hidden (no
    // value in a row without column list), rows without column lists.
    const QByteArray script =
        "/*!40101 SET NAMES gbk */;\n"
        "DROP TABLE IF EXISTS `tb_dj_00`;\n"
        "CREATE TABLE `tb_dj_00` (\n  `iid` varchar(64) NOT NULL,\n  `reg_year` varchar(4) DEFAULT NULL,\n"
        "  `zzjgdm` varchar(20) DEFAULT NULL,\n  `newer` decimal(10,2) DEFAULT (1+1),\n"
        "  `row_no` bigint(20) NOT NULL /*!80023 INVISIBLE */ AUTO_INCREMENT,\n"
        "  PRIMARY KEY (`iid`),\n  KEY `ix` (`zzjgdm`,`reg_year`)\n) ENGINE=InnoDB DEFAULT CHARSET=gbk;\n"
        "INSERT INTO `tb_dj_00` VALUES ('A1','2015','ORG',1.50),('A2','2016',NULL,NULL);\n";
    // The script comes from another installation's tables: newer has no local column and is
    // skipped with a line, row_no is invisible and has no value in column-less rows, so each row's
    // four values fall on iid, reg_year, zzjgdm and newer.
    TBackup mapped;
    lines.clear();
    mapped.setLineSink([&](const QString &t, TBackup::LineKind) { lines << t; });
    QVERIFY(mapped.Open(backupFile(dir.path(), script)));
    QVERIFY2(mapped.Restore(QString()), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains(QStringLiteral("数据表tb_dj_00的字段newer在本地数据库中没有，未导入")), qPrintable(lines.join('\n')));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00")), 2);
    // tb_dj_01 held fixture rows before and is empty now: a table the script does not mention is
    // left empty after the restore.
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_01")), 0);
    QCOMPARE(Stored(QStringLiteral("select reg_year from tb_dj_00 where iid = 'A2'")), QStringLiteral("2016"));
    // qymc is not in the script's table, so the restored rows leave it NULL.
    QCOMPARE(Stored(QStringLiteral("select ifnull(qymc, '<null>') from tb_dj_00 where iid = 'A1'")), QStringLiteral("<null>"));
}

void TestSqlScript::restoreKeepsReportsAndAttachmentRules()
{
    // A local report and its file, which a restore of registration data must leave alone.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00 (iid, tb_year, qymc, xzqh) values ('R1', '2014', '报告', '110101')")));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_attachment (iid, fieldType, SCX_ID, OFileName, NFIleName) "
                                      "values ('R1', 'SFQ', '001', 'a.pdf', 'R1PRTR1.pdf')")));
    QDir().mkpath(AttachDirPath());
    {
        QFile f(AttachDirPath() + QStringLiteral("/R1PRTR1.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("report's file");
    }
    QTemporaryDir dir;
    const QByteArray head = "/*!40101 SET NAMES gbk */;\nINSERT INTO `tb_dj_00` (`iid`) VALUES ('B1');\n";
    // A tb_attachment row for registration B1 whose stored file name is the only part that changes
    // between cases.
    auto attachmentRow = [](const char *stored) {
        return QByteArray("INSERT INTO `tb_attachment` (`iid`,`fieldType`,`SCX_ID`,`OFileName`,`NFIleName`) VALUES "
                          "('B1','01','01','x.pdf','") + stored + "');\n";
    };

    // The backup's files: only those its rows name come in.
    TBackup ok;
    // The archive holds two files, but only the one a row names may be taken in; stray.exe must
    // stay out.
    QVERIFY(ok.Open(backupFile(dir.path(), head + attachmentRow("B1E1.pdf"),
                               {{QStringLiteral("B1E1.pdf"), "named"}, {QStringLiteral("stray.exe"), "not named"}})));
    QVERIFY(ok.Restore(QString()));
    QCOMPARE(Fixture::AttachedFiles().value(QStringLiteral("B1E1.pdf")), QByteArray("named"));
    QVERIFY(!Fixture::AttachedFiles().contains(QStringLiteral("stray.exe")));
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_00"), QStringLiteral("R1")), 1); // reports stay as they were

    // Refused whole: a stored name with a path, a file a report here names.
    const struct {
        QByteArray script;
        QMap<QString, QByteArray> files;
        QString refusal;
    } refused[] = {
        {head + attachmentRow("../../conf/SysConfig.ini"), {}, QStringLiteral("附件文件名“../../conf/SysConfig.ini”不正确")},
        {head + attachmentRow("sub/B1E2.pdf"), {}, QStringLiteral("附件文件名“sub/B1E2.pdf”不正确")},
        {head + attachmentRow("R1PRTR1.pdf"), {{QStringLiteral("R1PRTR1.pdf"), "over"}},
         QStringLiteral("附件文件R1PRTR1.pdf已被本地其他记录使用")},
    };
    // For each case, the files and the registration count after the refused restore must equal
    // those before it.
    for (const auto &c : refused) {
        const auto before = Fixture::AttachedFiles();
        const int registrations = Number(QStringLiteral("select count(*) from tb_dj_00"));
        TBackup r;
        QStringList lines;
        r.setLineSink([&](const QString &t, TBackup::LineKind) { lines << t; });
        QVERIFY(r.Open(backupFile(dir.path(), c.script, c.files)));
        QVERIFY(!r.Restore(QString()));
        QVERIFY2(lines.last().contains(c.refusal), qPrintable(lines.last()));
        QCOMPARE(Fixture::AttachedFiles(), before);
        QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00")), registrations);
    }

    // An archive without the script.
    QTemporaryDir empty;
    QDir(empty.path()).mkpath(QStringLiteral("Attr"));
    QString error;
    // The archive has Attr but no DBBAK.sql, so Open fails and says the restore file is missing.
    QVERIFY(ZipFolder(empty.path(), dir.filePath(QStringLiteral("renamed.DBK")), &error));
    TBackup none;
    QStringList lines;
    none.setLineSink([&](const QString &t, TBackup::LineKind) { lines << t; });
    QVERIFY(!none.Open(dir.filePath(QStringLiteral("renamed.DBK"))));
    QCOMPARE(lines.last(), QStringLiteral("恢复数据文件不存在，恢复失败！"));
}

// Text with what a literal must escape, and GBK characters whose second byte is
// a backslash, comes back byte for byte.
void TestSqlScript::backupKeepsEveryCharacterOfText()
{
    // The text holds a quote, backslash, double quote, newline, CR, tab, NUL, character 26 and CJK
    // characters; the row also has a NULL zzjgdm and an empty reg_year, which must stay distinct.
    const QString text = QStringLiteral("乗'x\\y\"\n\r\t") + QChar(0) + QChar(26) + QStringLiteral("俓\\n 末");
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, qymc, zzjgdm, reg_year) values ('T1', ?, NULL, '')"), {text}));
    // The stored bytes in hex, so the comparison after the restore holds byte for byte, beyond
    // what the text's conversion would show.
    const QString before = Stored(QStringLiteral("select hex(qymc) from tb_dj_00 where iid = 'T1'"), {});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.DBK"));
    TBackup backup;
    QVERIFY(backup.Backup(file));
    // Both columns are changed, so the restore must write the NULL and the original text back.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_00 set qymc = 'changed', zzjgdm = 'x'")));
    TBackup restore;
    QVERIFY(restore.Open(file));
    QVERIFY(restore.Restore(QString()));
    QCOMPARE(Stored(QStringLiteral("select hex(qymc) from tb_dj_00 where iid = 'T1'"), {}), before);
    QCOMPARE(Stored(QStringLiteral("select qymc from tb_dj_00 where iid = 'T1'"), {}), text);
    QCOMPARE(Stored(QStringLiteral("select zzjgdm is null from tb_dj_00 where iid = 'T1'"), {}), QStringLiteral("1"));
    QCOMPARE(Stored(QStringLiteral("select reg_year = '' from tb_dj_00 where iid = 'T1'"), {}), QStringLiteral("1"));
}

// A backup streams plain selects through the client library; a package's
// selects with bound values go through Qt. Both write the same bytes for every
// column of every table: numbers, dates, NULLs, empty and awkward text.
void TestSqlScript::plainAndBoundSelectsWriteTheSameText()
{
    QString error;
    QVERIFY2(Fixture::Store(Fixture::Rows(iid, {}), &error), qPrintable(error));
    const QString text = QStringLiteral("乗'x\\y\"\n\r\t") + QChar(0) + QChar(26) + QStringLiteral("俓\\n 末");
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, qymc, zzjgdm, reg_year) values ('T1', ?, NULL, '')"), {text}));
    for (const QString &t : TBackup::Tables()) {
        QByteArray plain, bound;
        for (QByteArray *out : {&plain, &bound}) {
            QBuffer buffer(out);
            buffer.open(QIODevice::WriteOnly);
            TSqlScriptWriter writer(&buffer);
            // Both writers use the same 4000-byte bound, so rows are grouped the same way and any
            // difference can only be in the values' text.
            writer.setStatementBytes(4000);
            // The condition 1 = ? with 1 bound matches every row, the same set as an empty
            // condition, but the select goes the bound-value way.
            const bool ok = out == &plain ? writer.rows(t, QString(), {}, &error)
                                          : writer.rows(t, QStringLiteral("1 = ?"), {1}, &error);
            QVERIFY2(ok, qPrintable(error));
        }
        // An empty result would make the equality below hold trivially.
        QVERIFY2(!plain.isEmpty(), qPrintable(t));
        QCOMPARE(plain, bound);
    }
}

// Each INSERT takes rows up to the bound (a longer row has one of its own), and
// the rows read back are the table's, all of them, in order.
void TestSqlScript::rowsGoTogetherInBoundedInserts()
{
    QString error;
    QVERIFY2(Fixture::Store(Fixture::Rows(iid, {}), &error), qPrintable(error));
    // With a 600-byte bound, some rows fit several to an INSERT and a row longer than that stands
    // alone.
    const qint64 bound = 600;
    const QByteArray script = writtenScript(bound);
    const Read multi = readScript(script, backupRules());
    QCOMPARE(multi.error, QString());
    const Read single = readScript(writtenScript(0), backupRules());
    QCOMPARE(single.error, QString());

    // The writer puts each INSERT on one line, so the lines starting INSERT INTO are the
    // statements, and their count must equal the inserts read.
    QList<QByteArray> statements;
    for (const QByteArray &l : script.split('\n'))
        if (l.startsWith("INSERT INTO"))
            statements << l;
    QCOMPARE(statements.size(), multi.inserts.size());
    int together = 0;
    for (int i = 0; i < statements.size(); ++i) {
        // The +1 counts the newline: a line of 599 bytes plus its newline still fits 600, while a
        // longer statement is only allowed when it holds one row.
        QVERIFY2(statements.at(i).size() + 1 <= bound || multi.inserts.at(i).rows.size() == 1, statements.at(i).constData());
        if (multi.inserts.at(i).rows.size() > 1)
            ++together;
    }
    QVERIFY(together > 0);
    // Grouping must cut the number of statements, and at least one statement must hold more than
    // one row.
    QVERIFY(multi.inserts.size() < single.inserts.size());

    // Rows are collected per table in reading order, so equal maps mean the same rows in the same
    // order in both scripts.
    QHash<QString, QList<QVariantList>> multiRows, singleRows;
    for (const TScriptInsert &in : multi.inserts)
        multiRows[in.table] += in.rows;
    for (const TScriptInsert &in : single.inserts) {
        QCOMPARE(in.rows.size(), 1);
        singleRows[in.table] += in.rows;
    }
    QCOMPARE(multiRows, singleRows);
    int stored = 0;
    for (const QString &t : TBackup::Tables())
        stored += Number(QStringLiteral("select count(*) from `%1`").arg(t));
    int read = 0;
    for (const auto &rows : std::as_const(multiRows))
        read += int(rows.size());
    // The rows read equal the rows stored across every backup table, so grouping loses none.
    QCOMPARE(read, stored);
}

// Backups as this program writes them now (rows together), as it wrote them
// before (one row per INSERT) and as the dump tool writes them all restore the
// same rows, while a table has a column the server hides from `select *` (such
// as a row number of the table's own): it is not written, and takes its default.
void TestSqlScript::everyShapeOfBackupRestoresBesideAHiddenColumn()
{
    // An invisible auto-increment column; the guard drops it again when the slot ends, also after
    // a failed check returns early.
    QVERIFY(DMOD->Exec(QStringLiteral("alter table tb_dj_05 add column row_no bigint invisible auto_increment unique")));
    const auto dropColumn = qScopeGuard([] { DMOD->Exec(QStringLiteral("alter table tb_dj_05 drop column row_no")); });
    // The program's own column lists leave it out: only the server knows it is there.
    QVERIFY(!DMOD->Column(QStringLiteral("tb_dj_05"), QStringLiteral("row_no")));
    QCOMPARE(Number(QStringLiteral("select count(*) from information_schema.columns where table_schema = database() "
                                   "and table_name = 'tb_dj_05' and column_name = 'row_no' "
                                   "and extra like '%INVISIBLE%'")),
             1);
    const QString other = QStringLiteral("3112593599917");
    QString error;
    // The fixture makes a value for every column; the hidden one takes its own.
    auto stored = [](QList<Fixture::Row> rows) {
        for (Fixture::Row &r : rows) {
            const qsizetype at = r.columns.indexOf(QStringLiteral("row_no"));
            if (at >= 0) {
                r.columns.removeAt(at);
                r.values.removeAt(at);
            }
        }
        return rows;
    };
    QVERIFY2(Fixture::Store(stored(Fixture::Rows(iid, {})), &error), qPrintable(error));
    QVERIFY2(Fixture::Store(stored(Fixture::Rows(other, {}, QStringLiteral("99999999-9"))), &error), qPrintable(error));
    const auto rows = Fixture::Snapshot(iid), otherRows = Fixture::Snapshot(other);
    // More than one tb_dj_05 row, so the check that each row has its own number means something.
    QVERIFY(rows.value(QStringLiteral("tb_dj_05")).size() > 1);

    QTemporaryDir dir;
    const QString programFile = dir.filePath(QStringLiteral("program.DBK"));
    TBackup backup;
    QVERIFY(backup.Backup(programFile));
    const struct {
        const char *shape;
        QByteArray script; // empty: the program's backup file
    } shapes[] = {
        {"the program's backup", {}},
        {"one row per INSERT", writtenScript(0)},
        {"small INSERTs", writtenScript(600)},
        {"the dump tool's defaults", dump({}, TBackup::Tables())},
    };
    for (const auto &s : shapes) {
        // Only scripts beginning with the gbk SET NAMES header are scanned for an INSERT naming
        // row_no; the program backup's entry has an empty script and is skipped.
        if (s.script.startsWith("/*!40101 SET NAMES gbk"))
            for (const QByteArray &l : s.script.split('\n'))
                QVERIFY2(!(l.startsWith("INSERT") && l.contains("row_no")), s.shape);
        // Before each restore, other's tb_dj_05 rows are removed and the rest changed, so the
        // restore must both add rows and bring values back.
        QVERIFY(DMOD->Exec(QStringLiteral("delete from tb_dj_05 where iid = ?"), {other}));
        QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_05 set scxmc = 'changed'")));
        TBackup restore;
        QStringList lines;
        restore.setLineSink([&](const QString &t, TBackup::LineKind) { lines << t; });
        QVERIFY(restore.Open(s.script.isEmpty() ? programFile : backupFile(dir.path(), s.script)));
        QVERIFY2(restore.Restore(QString()), qPrintable(QString::fromLatin1(s.shape) + ": " + lines.join('\n')));
        QVERIFY2(Fixture::Snapshot(iid) == rows, s.shape);
        QVERIFY2(Fixture::Snapshot(other) == otherRows, s.shape);
        // Equal counts mean each restored row received its own row_no from the column's default.
        QCOMPARE(Number(QStringLiteral("select count(distinct row_no) from tb_dj_05")),
                 Number(QStringLiteral("select count(*) from tb_dj_05")));
    }
}

QTEST_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"
