// The registration application form.
#include "DataModule.h"
#include "ReportPrinter.h"
#include "TestSupport.h"
#include "table_1_Frm.h"

#include <QCheckBox>
#include <QComboBox>
#include "DateBox.h"
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace TestSupport;

class TestTable1 : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newRecordStartsInTheWorkRegion();
    void checksInOrder_data();
    void checksInOrder();
    void finalSaveStoresTheHeaderAndOpensThePages();
    void applicationNumberIsFilledBeforeTheChecks();
    void organisationCodeCells_data();
    void organisationCodeCells();
    void duplicateCodeOnlyWithinTheSameYear();
    void draftSave();
    void loadSetsTheWorkYearAndStatus();
    void printData();

private:
    void fillValid(Ttable_1_Form &form);
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TDMOD> m_dmod;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestTable1::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    m_dmod = Connect();
    ClearUserTables();
    m_messages = std::make_unique<MessageRecorder>();
    m_dmod->WorkRegionCode = QStringLiteral("320102");
    m_dmod->CurrentRegistrationId.clear();
    m_dmod->CurrentRegStatus = QStringLiteral("0000000");
}

void TestTable1::cleanup()
{
    m_messages.reset();
    m_dmod.reset();
    m_folder.reset();
}

static QString stored(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = DMOD->Select(sql, values);
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

void TestTable1::fillValid(Ttable_1_Form &form)
{
    form.NewRecord();
    form.ED_qymc->setText(QStringLiteral("南京镕铧化工有限公司"));
    form.SetOrgCode(QStringLiteral("12345678X"));
    form.ED_fddbr->setText(QStringLiteral("王大明"));
    form.ED_lxr->setText(QStringLiteral("李小红 13912345678"));
    form.ck_sc->setChecked(true);
    form.ck_zd->setChecked(true);
    form.ED_tbr->setText(QStringLiteral("赵"));
    form.ED_dh->setText(QStringLiteral("025-84561234"));
    form.ED_mobil->setText(QStringLiteral("13912345678"));
}

void TestTable1::newRecordStartsInTheWorkRegion()
{
    Ttable_1_Form form;
    form.NewRecord();
    QCOMPARE(form.ED_sheng->currentText(), QStringLiteral("320000=江苏省"));
    QCOMPARE(form.ED_shi->currentText(), QStringLiteral("320100=南京市"));
    QCOMPARE(form.ED_xian->currentText(), QStringLiteral("320102=玄武区"));
    QCOMPARE(form.ed_year->text(), QString::number(QDate::currentDate().year()));
    QVERIFY(form.r_First->isChecked());
    QCOMPARE(form.TB_date->date(), QDate::currentDate());
    QVERIFY(!form.iid().isEmpty());
    QVERIFY(!form.Modified());
}

void TestTable1::checksInOrder_data()
{
    QTest::addColumn<int>("breakage");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("marked");
    QTest::newRow("no province") << 0 << "省名称不能为空！" << "ED_sheng";
    QTest::newRow("no city") << 1 << "市名称不能为空！" << "ED_shi";
    QTest::newRow("no county") << 2 << "县名称不能为空！" << "ED_xian";
    QTest::newRow("no name") << 3 << "企业名称不能为空！" << "ED_qymc";
    QTest::newRow("no year") << 4 << "登记年度不能为空！" << "ed_year";
    QTest::newRow("code incomplete") << 5 << "组织机构代码录入不完整！" << "ED_JGDM_1";
    QTest::newRow("no legal representative") << 6 << "法定代表人能为空！" << "ED_fddbr";
    QTest::newRow("no contact") << 7 << "联系人及电话不能为空！" << "ED_lxr";
    QTest::newRow("no activity") << 8 << "危险化学品活动至少选择一项！" << "ck_sc";
    QTest::newRow("no type") << 9 << "危险化学品类型至少选择一项！" << "ck_zd";
    QTest::newRow("year 1899") << 10 << "登记年度输入不符合！" << "ed_year";
    QTest::newRow("bad mail") << 11 << "邮件输入不正确！" << "ED_Email";
    QTest::newRow("no filler") << 12 << "填表人姓名不能为空" << "ED_tbr";
    QTest::newRow("no phone") << 13 << "电话不能为空" << "ED_dh";
    QTest::newRow("no mobile") << 14 << "手机信息不能为空" << "ED_mobil";
}

void TestTable1::checksInOrder()
{
    QFETCH(int, breakage);
    QFETCH(QString, message);
    QFETCH(QString, marked);
    Ttable_1_Form form;
    form.show();
    fillValid(form);
    // Each row breaks one field and everything after it, so the first failure is its own
    // (applied from the last, so that a later break never mends an earlier one).
    const QList<std::function<void()>> breaks = {
        [&] { form.ED_sheng->setCurrentIndex(-1); },
        [&] { form.ED_shi->setCurrentIndex(-1); },
        [&] { form.ED_xian->setCurrentIndex(-1); },
        [&] { form.ED_qymc->clear(); },
        [&] { form.ed_year->clear(); },
        [&] { form.ED_JGDM->cell(5)->clear(); },
        [&] { form.ED_fddbr->setText(QStringLiteral("   ")); },
        [&] { form.ED_lxr->clear(); },
        [&] { form.ck_sc->setChecked(false); },
        [&] { form.ck_zd->setChecked(false); },
        [&] { form.ed_year->setText(QStringLiteral("1899")); },
        [&] { form.ED_Email->setText(QStringLiteral("li@qq.c")); },
        [&] { form.ED_tbr->setText(QStringLiteral(" ")); },
        [&] { form.ED_dh->clear(); },
        [&] { form.ED_mobil->clear(); },
    };
    for (int i = int(breaks.size()) - 1; i >= breakage; --i)
        breaks[i]();
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->last(), message);
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("提示"));
    auto *control = form.findChild<QWidget *>(marked);
    QVERIFY(control);
    QVERIFY(control->property("errorLook").toBool());
    QCOMPARE(stored(QStringLiteral("select count(*) from tb_dj_00")), QStringLiteral("0"));
}

void TestTable1::finalSaveStoresTheHeaderAndOpensThePages()
{
    Ttable_1_Form form;
    fillValid(form);
    form.ED_qymc->setText(QStringLiteral(" 镕铧'化工\\厂 "));
    form.ck_sy->setChecked(true);
    form.r_change->setChecked(true);
    form.ED_Email->setText(QStringLiteral("li@mail.abc.cn"));
    QSignalSpy saved(&form, &TEntryForm::saved);
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(0).toBool(), false);
    QVERIFY(!form.Modified());
    QSqlQuery q = DMOD->Select(QStringLiteral("select qymc, reg_code, reg_year, sheng, shi, xian, xzqh, zzjgdm, "
                                              "wxhxphd_sc, wxhxphd_sy, wxhxplx_zd, wxhxplx_qt, djlx, reg_status, email, "
                                              "tbDate from tb_dj_00 where iid = ?"), {form.iid()});
    QVERIFY(q.next());
    const QStringList expected = {QStringLiteral("镕铧'化工\\厂"), QStringLiteral("%1-320102-####-Z").arg(QDate::currentDate().toString(QStringLiteral("yy"))),
                                  QString::number(QDate::currentDate().year()), QStringLiteral("江苏省"), QStringLiteral("南京市"),
                                  QStringLiteral("玄武区"), QStringLiteral("320102"), QStringLiteral("12345678X"),
                                  QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                                  QStringLiteral("1"), QStringLiteral("1000000"), QStringLiteral("li@mail.abc.cn"),
                                  QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(q.value(i).toString(), expected.at(i));
}

void TestTable1::applicationNumberIsFilledBeforeTheChecks()
{
    Ttable_1_Form form;
    fillValid(form);
    form.ck_zd->setChecked(false);
    form.ck_qt->setChecked(true);
    form.ED_xian->setCurrentIndex(-1);
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->last(), QStringLiteral("县名称不能为空！"));
    QCOMPARE(form.ED_tabCode->text(),
             QStringLiteral("%1-******-####-W").arg(QDate::currentDate().toString(QStringLiteral("yy"))));
    form.ed_year->clear();
    QCOMPARE(form.MakeApplicationNumber(), QStringLiteral("XX-******-####-W"));
}

void TestTable1::organisationCodeCells_data()
{
    QTest::addColumn<QString>("cells10and11");
    QTest::addColumn<QString>("code");
    QTest::newRow("both zero") << "00" << "12345678X";
    QTest::newRow("both empty") << "" << "12345678X";
    QTest::newRow("zero and one") << "01" << "12345678X01";
}

void TestTable1::organisationCodeCells()
{
    QFETCH(QString, cells10and11);
    QFETCH(QString, code);
    Ttable_1_Form form;
    form.SetOrgCode(QStringLiteral("12345678X") + cells10and11);
    QCOMPARE(form.GetOrgCode(), code);
}

void TestTable1::duplicateCodeOnlyWithinTheSameYear()
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, reg_year, zzjgdm) values ('other', ?, '12345678X')"),
                       {QString::number(QDate::currentDate().year())}));
    Ttable_1_Form form;
    form.show();
    fillValid(form);
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->last(), QStringLiteral("组织机构代码已经存在，请核对！"));
    QVERIFY(form.ED_JGDM->cell(9)->property("errorLook").toBool());
    form.ed_year->setText(QStringLiteral("2019"));
    QVERIFY(form.SaveRecord(false));
    QVERIFY(form.SaveRecord(false)); // the registration itself is no duplicate
}

void TestTable1::draftSave()
{
    Ttable_1_Form form;
    form.show();
    form.NewRecord();
    form.ed_year->clear();
    QVERIFY(!form.SaveRecord(true));
    QCOMPARE(m_messages->last(), QStringLiteral("保存草稿，企业名称不能为空与登记年度不能为空！"));
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Warning);
    QCOMPARE(stored(QStringLiteral("select count(*) from tb_dj_00")), QStringLiteral("0"));

    form.ED_sheng->setCurrentIndex(-1);
    form.ED_qymc->setText(QStringLiteral("草稿企业"));
    form.ed_year->setText(QStringLiteral("2020"));
    QVERIFY(form.SaveRecord(true));
    QCOMPARE(m_messages->last(), QStringLiteral("保存草稿成功！"));
    QCOMPARE(stored(QStringLiteral("select concat(reg_status, '|', ifnull(xzqh, '-'), '|', ifnull(zzjgdm, '-')) "
                                   "from tb_dj_00 where iid = ?"), {form.iid()}),
             QStringLiteral("2000000|-|-"));
}

void TestTable1::loadSetsTheWorkYearAndStatus()
{
    QVERIFY(DMOD->Exec(QStringLiteral(
        "insert into tb_dj_00(iid, reg_year, qymc, xzqh, zzjgdm, djlx, wxhxphd_sy, reg_status, tbDate, email) "
        "values ('r1', '2016', '甲', '110101', '87654321001', '1', '1', '', '2016-05-04', 'a@bcd.com')")));
    DMOD->WorkYear = QStringLiteral("2020");
    Ttable_1_Form form;
    form.LoadRecord(QStringLiteral("r1"));
    QCOMPARE(DMOD->WorkYear, QStringLiteral("2016"));
    QCOMPARE(DMOD->CurrentRegStatus, QStringLiteral("0000000"));
    QCOMPARE(form.ED_xian->currentText(), QStringLiteral("110101=东城区"));
    QCOMPARE(form.GetOrgCode(), QStringLiteral("87654321001"));
    QVERIFY(form.r_change->isChecked());
    QVERIFY(form.ck_sy->isChecked() && !form.ck_sc->isChecked());
    QCOMPARE(form.TB_date->date(), QDate(2016, 5, 4));
    QCOMPARE(form.ED_Email->text(), QStringLiteral("a@bcd.com"));
    QVERIFY(!form.Modified());
}

void TestTable1::printData()
{
    Ttable_1_Form form;
    fillValid(form);
    QVERIFY(form.SaveRecord(false));
    QFile tpl(m_folder->path() + QStringLiteral("res/dj00.html"));
    QVERIFY(tpl.open(QIODevice::ReadOnly));
    // The form's own data set filled into the shipped template.
    const QString html = TReportPrinter::Render(QString::fromUtf8(tpl.readAll()), form.printData());
    QVERIFY(html.contains(QStringLiteral("南京镕铧化工有限公司")));
    QVERIFY(html.contains(QStringLiteral("☑ 生产")));
    QVERIFY(html.contains(QStringLiteral("☐ 使用")));
    QVERIFY(html.contains(QStringLiteral("☑ 首次登记")));
    QVERIFY(html.contains(QStringLiteral("☐ 期满换证")));
    QVERIFY(html.contains(QStringLiteral("玄武区")));
}

QTEST_MAIN(TestTable1)
#include "tst_table_1.moc"
