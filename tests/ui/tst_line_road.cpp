// Production lines through the main window: a registration gets its application
// form and table one, then lines are made, filled with every kind of row, paged,
// saved and one deleted; the list of lines is refreshed and printed, and the
// registration opened again shows the same lines.
#include "MainWindowTest.h"
#include "../registration/LineFill.h"
#include "QueryListModel.h"
#include "ReportPrinter.h"
#include "table_1_Frm.h"
#include "table_2_Frm.h"
#include "table_6_Frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace TestSupport;
using LineFill::first;
using F = Ttable_7_Form;

class TestLineRoad : public MainWindowTest
{
    Q_OBJECT
private slots:
    void linesOfARegistration();

private:
    void setUpCase() override
    {
        MainWindowTest::setUpCase();
        RegisterProgramCommands();
    }
    void turnTo(const char *page, const char *subControl, int subPage)
    {
        tabs("table_pageC")->setCurrentWidget(m_window->findChild<QWidget *>(QLatin1String(page)));
        tabs(subControl)->setCurrentIndex(subPage);
    }
    // Runs the print command and closes the preview it opens; gives the preview's title.
    QString printPage()
    {
        QString title;
        QTimer::singleShot(0, m_window.get(), [&title] {
            if (auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
                title = preview->windowTitle();
                preview->reject();
            }
        });
        trigger("sSpeedButton4");
        return title;
    }
};

void TestLineRoad::linesOfARegistration()
{
    m_window->resize(1280, 800);
    m_window->show();
    trigger("sSpeedButton6");
    auto *app = qobject_cast<Ttable_1_Form *>(m_window->entryForm(QStringLiteral("ScrollBox_1")));
    QVERIFY(app);
    app->ED_qymc->setText(QStringLiteral("南京某氯碱化工有限公司"));
    app->SetOrgCode(QStringLiteral("12345678X"));
    app->ED_fddbr->setText(QStringLiteral("王大明"));
    app->ED_lxr->setText(QStringLiteral("李小红"));
    app->ck_sc->setChecked(true);
    app->ck_zd->setChecked(true);
    app->ED_tbr->setText(QStringLiteral("赵"));
    app->ED_dh->setText(QStringLiteral("025-84561234"));
    app->ED_mobil->setText(QStringLiteral("13912345678"));
    trigger("dj_save_btn");
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));
    const QString iid = app->iid();

    // Table one, part one: a draft is enough on the way to the lines.
    auto *t2 = qobject_cast<Ttable_2_Form *>(m_window->activeRegistrationForm());
    QVERIFY(t2);
    QVERIFY(t2->SaveRecord(true));

    turnTo("tab3_TabSheet", "scx_Page5", 0);
    auto *lines = qobject_cast<F *>(m_window->activeRegistrationForm());
    QVERIFY(lines);
    QCOMPARE(lines->iid(), iid);
    QVERIFY(lines->isLocked());
    QCOMPARE(lines->years(F::Products), QStringList({QStringLiteral("2011"), QStringLiteral("2012"), QStringLiteral("2013")}));

    // Line one, with a second row in every list, saved with the window's command.
    lines->btn_new->click();
    QCOMPARE(lines->ED_scxhx->text(), QStringLiteral("001"));
    FillLine(*lines, QStringLiteral("一号线"));
    for (int l = 0; l < F::ListCount; ++l)
        lines->m_addButtons[l]->click();
    auto *cp = static_cast<TSC_1_EDIT_Form *>(lines->list(F::Products)->strips().last());
    cp->ed_cpmc->setText(QStringLiteral("氯气"));
    cp->wh.first->click();
    for (QLineEdit *b : {cp->ed_cpdm, cp->ed_CN, cp->ed_CL_1, cp->ed_CL_2, cp->ed_CL_3})
        b->setText(QStringLiteral("7"));
    auto *fl = static_cast<TFL_1_EDIT_Form *>(lines->list(F::AuxMaterials)->strips().last());
    fl->ed_FLmc->setText(QStringLiteral("硫酸"));
    for (QLineEdit *b : {fl->ed_xhde, fl->ed_syl, fl->ed_syl_1, fl->ed_syl_2, fl->ed_syl_3, fl->ed_ytdm})
        b->setText(QStringLiteral("3"));
    auto *tz = static_cast<TTZ_1_EDIT_Form *>(lines->list(F::Pollutants)->strips().last());
    tz->ed_tzmc->setText(QStringLiteral("氯"));
    tz->ed_pwqd->setText(QStringLiteral("0.5"));
    tz->ed_cwjd->setText(QStringLiteral("氯气处理"));
    tz->ed_pfqx->setText(QStringLiteral("FQ-02"));
    // The blank rows left in the other lists hold the save up until they go.
    trigger("dj_save_btn");
    QCOMPARE(m_messages->last(), QStringLiteral("原料名称不能为空！"));
    for (F::List l : {F::RawMaterials, F::WasteWater, F::WasteGas, F::HazardousWaste})
        static_cast<TLineStrip *>(lines->list(l)->strips().last())->del_btn->click();
    trigger("dj_save_btn");
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));
    QCOMPARE(Stored(QStringLiteral("select substr(reg_status, 6, 1) from tb_dj_00 where iid = ?"), {iid}),
             QStringLiteral("1"));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_05_cp where iid = ?"), {iid}), 2);
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_05_gf where iid = ?"), {iid}), 1);

    // Lines two and three; paging between the saved lines.
    for (const char *name : {"二号线", "三号线"}) {
        lines->btn_new->click();
        FillLine(*lines, QString::fromUtf8(name));
        trigger("dj_save_btn");
        QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));
    }
    QCOMPARE(lines->sheets(), QStringList({QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
    QCOMPARE(lines->ed_scxMc->text(), QStringLiteral("一号线"));
    lines->btn_next->click();
    lines->btn_next->click();
    QCOMPARE(lines->ed_scxMc->text(), QStringLiteral("三号线"));
    QCOMPARE(lines->info_Label->text(), QStringLiteral("共3条生产线 ，当前第3条生产线"));
    lines->btn_prior->click();
    QCOMPARE(lines->ed_scxMc->text(), QStringLiteral("二号线"));

    // Line two goes; the last line is shown.
    m_messages->answers = {QMessageBox::Ok};
    lines->btn_delete->click();
    QCOMPARE(lines->sheets(), QStringList({QStringLiteral("001"), QStringLiteral("003")}));
    QCOMPARE(lines->ed_scxMc->text(), QStringLiteral("三号线"));
    QCOMPARE(printPage(), QStringLiteral("打印预览"));

    // The list of lines, read when its page is first shown.
    turnTo("tab3_TabSheet", "scx_Page5", 1);
    auto *list = qobject_cast<Ttable_6_Form *>(m_window->activeRegistrationForm());
    QVERIFY(list);
    QList<QStringList> rows = list->gridRows();
    QCOMPARE(rows.size(), 11);
    QCOMPARE(rows.at(0).mid(0, 4), QStringList({QStringLiteral("SCX-001"), QStringLiteral("一号线"),
                                                QStringLiteral("烧碱;氯气"), QStringLiteral("原盐;盐酸;硫酸")}));
    QCOMPARE(rows.at(0).at(5), QStringLiteral("汞;氯"));
    QCOMPARE(rows.at(1).at(0), QStringLiteral("SCX-003"));
    QVERIFY(rows.at(2).at(0).isEmpty());
    // Saving is not offered on the read-only list; "刷新" reads the lines again.
    QVERIFY(!m_window->findChild<QAction *>(QStringLiteral("dj_save_btn"))->isEnabled());
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_05 set scxmc = '三号线改' where iid = ? and scxhx = '003'"), {iid}));
    list->btn_refresh->click();
    QCOMPARE(list->gridRows().at(1).at(1), QStringLiteral("三号线改"));
    QCOMPARE(printPage(), QStringLiteral("打印预览"));
    const QString pdf = QDir(folder().path()).filePath(QStringLiteral("lines.pdf"));
    QVERIFY(TReportPrinter::SavePdf(TReportPrinter::TemplatePath(QStringLiteral("dj20")), list->printData(), pdf));
    QVERIFY(QFileInfo(pdf).size() > 1000);

    // The registration opened again from the list shows the same lines.
    trigger("sBitBtn1");
    QCOMPARE(m_window->registrationModel()->rowCount(), 1);
    m_window->registrationList()->selectRow(0);
    trigger("sSpeedButton12");
    turnTo("tab3_TabSheet", "scx_Page5", 0);
    lines = qobject_cast<F *>(m_window->activeRegistrationForm());
    QCOMPARE(lines->iid(), iid);
    QCOMPARE(lines->sheets(), QStringList({QStringLiteral("001"), QStringLiteral("003")}));
    QCOMPARE(lines->ed_scxMc->text(), QStringLiteral("一号线"));
    QCOMPARE(lines->rows<TSC_1_EDIT_Form>(F::Products).size(), 2);
    QCOMPARE(lines->rows<TTZ_1_EDIT_Form>(F::Pollutants).at(1)->ed_cwjd->text(), QStringLiteral("氯气处理"));
    QVERIFY(!lines->Modified());
    turnTo("tab3_TabSheet", "scx_Page5", 1);
    QCOMPARE(list->gridRows().at(1).at(1), QStringLiteral("三号线改"));
}

QTEST_MAIN(TestLineRoad)
#include "tst_line_road.moc"
