// The statements over a registration's tables: duplicate check, cascade delete, list.
#include "Attachments.h"
#include "DataModule.h"
#include "RegistrationTables.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace TestSupport;

// Uses the plain database test and starts no registration. The slots write rows under literal iids
// such as "A", "B" and "C".
class TestRegistrationTables : public DatabaseTest
{
    Q_OBJECT
private slots:
    void tablesAreTheSchemasRegistrationTables();
    void duplicate_data();
    void duplicate();
    void cascadeDelete();
    void cascadeDeleteIsAllOrNothing();
    void rowDeleteWithinTheCallersTransaction();
    void list();

private:
    // Each table gets one row holding only the iid. Calling it again for a table adds another row
    // under the same iid.
    void fill(const QString &iid, const QStringList &tables);
    // The stored name is iid + 'E' + NewAttachName, with a one-byte file of that name in AttachDir
    // plus its tb_attachment row. It returns the full path so a slot can check whether the file
    // survives.
    QString attach(const QString &iid, const QString &kind);
};

void TestRegistrationTables::fill(const QString &iid, const QStringList &tables)
{
    for (const QString &t : tables)
        QVERIFY2(DMOD->Exec(QStringLiteral("insert into `%1`(iid) values (?)").arg(t), {iid}), qPrintable(t));
}

QString TestRegistrationTables::attach(const QString &iid, const QString &kind)
{
    const QString stored = iid + QLatin1Char('E') + NewAttachName(QStringLiteral("a.pdf"));
    QFile f(AttachDir() + QLatin1Char('/') + stored);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write an attachment");
    f.write("x");
    AddAttachment(iid, kind, QStringLiteral("01"), QStringLiteral("a.pdf"), stored);
    return f.fileName();
}

void TestRegistrationTables::tablesAreTheSchemasRegistrationTables()
{
    QCOMPARE(RegistrationTables().size(), 28);
    QCOMPARE(RegistrationTables().first(), QStringLiteral("tb_dj_00"));
    // The underscores in the LIKE pattern are escaped so they match only themselves. Names are
    // lowercased and both lists sorted, so only membership is compared. tb_attachment does not
    // match the pattern.
    QSqlQuery q = DMOD->Select(QStringLiteral("select TABLE_NAME from information_schema.TABLES "
                                              "where TABLE_SCHEMA = DATABASE() and TABLE_NAME like 'tb\\_dj\\_%'"));
    QStringList schema;
    while (q.next())
        schema << q.value(0).toString().toLower();
    schema.sort();
    QStringList ours = RegistrationTables();
    ours.sort();
    QCOMPARE(ours, schema);
    // Sub-rows are always read in a fixed order; package elements are matched in any case.
    for (const TTableDecl &t : RegistrationDeclaration())
        for (const TTableDecl &sub : t.subs)
            QVERIFY2(!sub.orderBy.isEmpty() || !sub.parentKey.isEmpty(), qPrintable(sub.table));
    // FindTable ignores case: "TB_DJ_05_FS" finds the sub-declaration of declaration 5 whose
    // element is spelled "tb_dj_05_FS".
    QCOMPARE(FindTable(RegistrationDeclaration().at(5).subs, QStringLiteral("TB_DJ_05_FS"))->element,
             QStringLiteral("tb_dj_05_FS"));
    QCOMPARE(AttachmentTable(RegistrationDeclaration()), QStringLiteral("tb_attachment"));
}

void TestRegistrationTables::duplicate_data()
{
    QTest::addColumn<QString>("iid");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("duplicate");
    // The row stored below is A, 2014, 12345678X. A registration is never its own duplicate, and a
    // match needs a different iid with the same year and the same code.
    QTest::newRow("itself") << "A" << "2014" << "12345678X" << false;
    QTest::newRow("another registration") << "B" << "2014" << "12345678X" << true;
    QTest::newRow("another year") << "B" << "2015" << "12345678X" << false;
    QTest::newRow("another code") << "B" << "2014" << "87654321X" << false;
    // The quotes must be compared as part of the code text, so this finds no row and gives false
    // rather than true.
    QTest::newRow("quote in the code") << "B" << "2014" << "1' or '1'='1" << false;
}

void TestRegistrationTables::duplicate()
{
    QFETCH(QString, iid);
    QFETCH(QString, year);
    QFETCH(QString, code);
    QFETCH(bool, duplicate);
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, reg_year, zzjgdm) values ('A','2014','12345678X')")));
    QCOMPARE(IsDuplicateRegistration(iid, year, code), duplicate);
}

void TestRegistrationTables::cascadeDelete()
{
    fill(QStringLiteral("A"), RegistrationTables());
    // A second row in tb_dj_05_cp for A, so the delete must remove every row of an iid, not only
    // one.
    fill(QStringLiteral("A"), {QStringLiteral("tb_dj_05_cp")}); // several rows of one table
    fill(QStringLiteral("B"), RegistrationTables());
    const QStringList filesA = {attach(QStringLiteral("A"), QStringLiteral("01")),
                                attach(QStringLiteral("A"), QStringLiteral("06"))};
    const QString fileB = attach(QStringLiteral("B"), QStringLiteral("01"));

    QVERIFY(DeleteRegistration(QStringLiteral("A")));
    // tb_attachment is added because RegistrationTables holds only the tb_dj_ tables. B keeps
    // exactly its single row in each table.
    for (const QString &t : RegistrationTables() + QStringList{QStringLiteral("tb_attachment")}) {
        QCOMPARE(RowCount(t, QStringLiteral("A")), 0);
        QCOMPARE(RowCount(t, QStringLiteral("B")), 1);
    }
    for (const QString &f : filesA)
        QVERIFY(!QFile::exists(f));
    QVERIFY(QFile::exists(fileB));

    // A registration with rows in some tables only.
    fill(QStringLiteral("C"), {QStringLiteral("tb_dj_00"), QStringLiteral("tb_dj_06_zf")});
    QVERIFY(DeleteRegistration(QStringLiteral("C")));
    QCOMPARE(RowCount(QStringLiteral("tb_dj_06_zf"), QStringLiteral("C")), 0);
    // One that is not there at all.
    QVERIFY(DeleteRegistration(QStringLiteral("none")));
}

void TestRegistrationTables::cascadeDeleteIsAllOrNothing()
{
    fill(QStringLiteral("A"), RegistrationTables());
    const QString file = attach(QStringLiteral("A"), QStringLiteral("01"));
    // Without tb_dj_07_tz the delete fails partway. The table is renamed back before any check, so
    // a failed QVERIFY cannot leave the schema broken for later slots.
    QVERIFY(DMOD->Exec(QStringLiteral("rename table tb_dj_07_tz to tb_dj_07_tz_off")));
    const bool deleted = DeleteRegistration(QStringLiteral("A"));
    QVERIFY(DMOD->Exec(QStringLiteral("rename table tb_dj_07_tz_off to tb_dj_07_tz")));
    QVERIFY(!deleted);
    QVERIFY(!DMOD->LastError().isEmpty());
    // Rows of tables deleted before the failure come back, and the attachment file is kept, so
    // files go only after a successful delete.
    for (const QString &t : RegistrationTables() + QStringList{QStringLiteral("tb_attachment")})
        QCOMPARE(RowCount(t, QStringLiteral("A")), 1);
    QVERIFY(QFile::exists(file));
}

void TestRegistrationTables::rowDeleteWithinTheCallersTransaction()
{
    fill(QStringLiteral("A"), RegistrationTables());
    const QString file = attach(QStringLiteral("A"), QStringLiteral("01"));
    const QStringList all = RegistrationTables() + QStringList{QStringLiteral("tb_attachment")};
    // The caller's later failure takes the delete back with it.
    QVERIFY(!DMOD->InTransaction([] { return DeleteRegistrationRows(QStringLiteral("A")) && false; }));
    for (const QString &t : all)
        QCOMPARE(RowCount(t, QStringLiteral("A")), 1);
    // Committed, the rows are gone; the stored files are the caller's to remove.
    QVERIFY(DMOD->InTransaction([] { return DeleteRegistrationRows(QStringLiteral("A")); }));
    for (const QString &t : all)
        QCOMPARE(RowCount(t, QStringLiteral("A")), 0);
    // DeleteRegistrationRows touches only rows; unlike DeleteRegistration, it leaves the
    // attachment file on disk.
    QVERIFY(QFile::exists(file));
}

void TestRegistrationTables::list()
{
    // Every row also stores wxhxplx_qt '1', so each listed line ends with "其他危险化学品".
    const char *rows[][8] = {
        // iid, year, name, status, sc, sy, zd, djlx
        {"1", "2014", "乙公司", "1", "1", "0", "1", "1"},
        {"2", "2015", "甲公司", "1111111", "0", "1", "0", "0"},
        {"3", "2014", "丙公司", "", "0", "0", "0", ""},
    };
    for (const auto &r : rows)
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid,reg_year,qymc,reg_status,wxhxphd_sc,wxhxphd_sy,"
                                          "wxhxplx_zd,djlx,wxhxplx_qt) values (?,?,?,?,?,?,?,?,'1')"),
                           {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                            QString::fromUtf8(r[3]), QString::fromUtf8(r[4]), QString::fromUtf8(r[5]),
                            QString::fromUtf8(r[6]), QString::fromUtf8(r[7])}));
    // Builds one '|'-joined line per row from FieldText. As the expected lines show, djlx "1"
    // reads 期满换证 while "0" and "" read 首次登记, and reg_status "1" reads 完成 while "1111111" and ""
    // read 草稿. A flag of "1" shows its label (生产, 使用, 重点环境管理危险化学品), and "0" shows nothing.
    const auto listed = [](const QString &year) {
        QStringList out;
        QSqlQuery q = RegistrationListQuery(year);
        while (q.next()) {
            const QSqlRecord r = q.record();
            QStringList cols;
            for (const char *c : {"iid", "djlx", "reg_status", "wxhxphd_sc", "wxhxphd_sy", "wxhxplx_zd", "wxhxplx_qt"})
                cols << FieldText(r, QLatin1String(c));
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    };
    // By name: 丙 (bing3), 甲 (jia3), 乙 (yi3) in the GBK collation.
    QCOMPARE(listed(QString()),
             QStringList({QStringLiteral("3|首次登记|草稿||||其他危险化学品"),
                          QStringLiteral("2|首次登记|草稿||使用||其他危险化学品"),
                          QStringLiteral("1|期满换证|完成|生产||重点环境管理危险化学品|其他危险化学品")}));
    // Rows 1 and 3 are from 2014. An empty year lists all three rows, and a year with no rows
    // gives an empty list.
    QCOMPARE(listed(QStringLiteral("2014")).size(), 2);
    QVERIFY(listed(QStringLiteral("2013")).isEmpty());
}

QTEST_MAIN(TestRegistrationTables)
#include "tst_registration_tables.moc"
