// Two desks on one database: a save refused when the record was saved elsewhere
// since the form loaded it, the pages of one desk in step with each other.
#include "DataModule.h"
#include "EntryForm.h"
#include "RecordVersion.h"
#include "TestSupport.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace TestSupport;

// The registration's status, as its workflow keeps it; its pages take part in the check.
static const TStatusKeeper kRegistration{
    [](const QString &iid, int position) { return DMOD->MarkRegistrationTable(iid, position); },
    [](const QString &iid, const QString &character, int position) {
        return DMOD->SetRegistrationStatus(iid, character, position);
    },
    {}};

// One page of a registration: one column of one of its tables.
class PageForm : public TEntryForm
{
public:
    PageForm(const char *table, const char *column)
    {
        RecordVersions::SetKind(&kRegistration, QStringLiteral("tb_dj_00"));
        TFormOpening o;
        o.table = QLatin1String(table);
        o.status = &kRegistration;
        open(o);
        auto *layout = new QFormLayout(this);
        box = new QLineEdit(this);
        layout->addRow(box);
        fields().text(QLatin1String(column), box);
        finishSetup();
    }
    bool save(const QString &text)
    {
        box->setText(text);
        return SaveRecord(true);
    }
    QLineEdit *box;
};

class TestEditConflict : public DatabaseTest
{
    Q_OBJECT
private slots:
    void pagesOfOneDeskStayInStep();
    void saveAfterAnotherDeskIsRefused();
    void anotherDesksOpenSaveHoldsThisOne();
    void importsAndRestoresRaiseTheVersion();
    void newRecordsOfTwoDesksDoNotWaitOnEachOther();

protected:
    void setUp() override
    {
        DMOD->Exec(QStringLiteral("delete from record_version"));
        DMOD->Exec(QStringLiteral("insert into tb_dj_00 (iid, qymc) values ('R1', '甲')"));
        DMOD->Exec(QStringLiteral("insert into tb_dj_02 (iid, JGMC) values ('R1', '原')"));
    }

    // The other desk: its own connection and account, saving as the program does.
    QSqlDatabase otherDesk()
    {
        if (!QSqlDatabase::contains(QStringLiteral("desk2"))) {
            DMOD->Exec(QStringLiteral("create user if not exists 'clerk2'@'127.0.0.1'"));
            DMOD->Exec(QStringLiteral("grant select, insert, update, delete on whp.* to 'clerk2'@'127.0.0.1'"));
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("desk2"));
            d.setHostName(QStringLiteral("127.0.0.1"));
            d.setPort(DatabasePort());
            d.setDatabaseName(QStringLiteral("whp"));
            d.setUserName(QStringLiteral("clerk2"));
            if (!d.open())
                qFatal("second desk: %s", qPrintable(d.lastError().text()));
            TDMOD::SetUpSession(d);
        }
        return QSqlDatabase::database(QStringLiteral("desk2"));
    }
    static bool run(QSqlDatabase d, const QString &sql)
    {
        QSqlQuery q(d);
        const bool ok = q.exec(sql);
        if (!ok)
            qWarning("%s", qPrintable(q.lastError().text()));
        return ok;
    }
    // The other desk's save of table one, part two, left open when `commit` is false.
    void otherDeskSaves(bool commit)
    {
        QSqlDatabase d = otherDesk();
        QVERIFY(d.transaction());
        QVERIFY(run(d, QStringLiteral("select version from record_version where kind='tb_dj_00' and iid='R1' for update")));
        QVERIFY(run(d, QStringLiteral("insert into record_version (kind, iid, version, saved_by, saved_host, saved_at) "
                                      "values ('tb_dj_00', 'R1', 1, substring_index(user(), '@', 1), 'desk-2', "
                                      "'2026-03-04 05:06:07') on duplicate key update version = version + 1, "
                                      "saved_by = values(saved_by), saved_host = values(saved_host), "
                                      "saved_at = values(saved_at)")));
        QVERIFY(run(d, QStringLiteral("update tb_dj_02 set JGMC = '别处' where iid = 'R1'")));
        if (commit)
            QVERIFY(d.commit());
    }
};

void TestEditConflict::pagesOfOneDeskStayInStep()
{
    // Two pages of one record open on this desk; each save raises the version,
    // and the other page, untouched by it, still saves.
    PageForm part2("tb_dj_02", "JGMC"), part3("tb_dj_03", "target_s");
    part2.LoadRecord(QStringLiteral("R1"));
    part3.LoadRecord(QStringLiteral("R1"));
    QVERIFY(part2.save(QStringLiteral("一")));
    QVERIFY(part3.save(QStringLiteral("二")));
    QVERIFY(part2.save(QStringLiteral("三")));
    QCOMPARE(RecordVersions::Stored(QStringLiteral("tb_dj_00"), QStringLiteral("R1")), 3);
    QCOMPARE(Stored(QStringLiteral("select JGMC from tb_dj_02 where iid='R1'")), QStringLiteral("三"));
    QCOMPARE(Stored(QStringLiteral("select target_s from tb_dj_03 where iid='R1'")), QStringLiteral("二"));
    // A page loaded after those saves starts at the version they left.
    PageForm later("tb_dj_02", "JGMC");
    later.LoadRecord(QStringLiteral("R1"));
    QVERIFY(later.save(QStringLiteral("四")));
}

void TestEditConflict::saveAfterAnotherDeskIsRefused()
{
    PageForm part2("tb_dj_02", "JGMC"), part3("tb_dj_03", "target_s");
    part2.LoadRecord(QStringLiteral("R1"));
    part3.LoadRecord(QStringLiteral("R1"));
    otherDeskSaves(true);
    m_messages->boxes.clear();
    // Any page of the record is refused, naming who saved and when; nothing of
    // this desk's is written, the status neither.
    QVERIFY(!part2.save(QStringLiteral("我的")));
    QVERIFY(!part3.save(QStringLiteral("我的")));
    QCOMPARE(m_messages->boxes.size(), 2);
    QCOMPARE(m_messages->boxes.first().text,
             QStringLiteral("该记录已于2026-03-04 05:06:07由clerk2（desk-2）保存，您的修改未保存，请重新打开该记录。"));
    QCOMPARE(Stored(QStringLiteral("select JGMC from tb_dj_02 where iid='R1'")), QStringLiteral("别处"));
    QCOMPARE(RowCount(QStringLiteral("tb_dj_03"), QStringLiteral("R1")), 0);
    QVERIFY(part2.Modified());
    // Opened again, the record saves, and the saver is this desk.
    part2.LoadRecord(QStringLiteral("R1"));
    QCOMPARE(part2.box->text(), QStringLiteral("别处"));
    QVERIFY(part2.save(QStringLiteral("我的")));
    QCOMPARE(Stored(QStringLiteral("select saved_by from record_version where iid='R1'")), QStringLiteral("root"));
    QCOMPARE(Stored(QStringLiteral("select saved_host from record_version where iid='R1'")), QSysInfo::machineHostName());
}

void TestEditConflict::anotherDesksOpenSaveHoldsThisOne()
{
    // The other desk's save holds the version row until it commits: this desk's
    // save waits for it, and is refused once it has committed (never both written).
    PageForm part2("tb_dj_02", "JGMC");
    part2.LoadRecord(QStringLiteral("R1"));
    otherDeskSaves(false);
    QVERIFY(DMOD->Exec(QStringLiteral("set session innodb_lock_wait_timeout = 1")));
    m_messages->boxes.clear();
    QVERIFY(!part2.save(QStringLiteral("我的")));
    QCOMPARE(m_messages->boxes.value(0).text, QStringLiteral("保存数据失败！"));
    QVERIFY(otherDesk().commit());
    QVERIFY(!part2.save(QStringLiteral("我的")));
    QVERIFY(m_messages->boxes.value(1).text.contains(QStringLiteral("clerk2")));
    QCOMPARE(Stored(QStringLiteral("select JGMC from tb_dj_02 where iid='R1'")), QStringLiteral("别处"));
    DMOD->Exec(QStringLiteral("set session innodb_lock_wait_timeout = default"));
}

void TestEditConflict::importsAndRestoresRaiseTheVersion()
{
    PageForm part2("tb_dj_02", "JGMC");
    part2.LoadRecord(QStringLiteral("R1"));
    // What an import does in its transaction.
    QVERIFY(DMOD->InTransaction([] { return RecordVersions::Raise(QStringLiteral("tb_dj_00"), {QStringLiteral("R1")}); }));
    QVERIFY(!part2.save(QStringLiteral("我的")));
    part2.LoadRecord(QStringLiteral("R1"));
    QVERIFY(part2.save(QStringLiteral("我的")));
    // A restore raises every stored record, those without a version yet as well.
    DMOD->Exec(QStringLiteral("insert into tb_dj_00 (iid) values ('R2')"));
    QVERIFY(RecordVersions::RaiseAll(QStringLiteral("tb_dj_00")));
    QCOMPARE(RecordVersions::Stored(QStringLiteral("tb_dj_00"), QStringLiteral("R1")), 3);
    QCOMPARE(RecordVersions::Stored(QStringLiteral("tb_dj_00"), QStringLiteral("R2")), 1);
}

void TestEditConflict::newRecordsOfTwoDesksDoNotWaitOnEachOther()
{
    // The other desk is in the middle of saving the page of a new record: its
    // delete of rows that are not there yet must not hold up this desk's save of
    // another record's page (nor deadlock with it).
    DMOD->Exec(QStringLiteral("insert into tb_dj_00 (iid, qymc) values ('R2', '乙')"));
    QSqlDatabase d = otherDesk();
    QVERIFY(d.transaction());
    QVERIFY(run(d, QStringLiteral("delete from tb_dj_03 where iid = 'R2'")));
    QVERIFY(DMOD->Exec(QStringLiteral("set session innodb_lock_wait_timeout = 1")));
    PageForm part3("tb_dj_03", "target_s");
    part3.LoadRecord(QStringLiteral("R1"));
    const bool saved = part3.save(QStringLiteral("一"));
    DMOD->Exec(QStringLiteral("set session innodb_lock_wait_timeout = default"));
    QVERIFY(d.rollback());
    QVERIFY(saved);
    QCOMPARE(Stored(QStringLiteral("select target_s from tb_dj_03 where iid='R1'")), QStringLiteral("一"));
}

QTEST_MAIN(TestEditConflict)
#include "tst_editconflict.moc"
