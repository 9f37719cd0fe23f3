// The whole road of one release-and-transfer report through the main window,
// with the real cover and table one: start page, list, new, cover checks and
// save, table one with three chemicals as a draft and for good, back to the list
// and its region tree, reopen, print both pages, delete.
#include "DataModule.h"
#include "DateBox.h"
#include "MainForm.h"
#include "QueryListModel.h"
#include "RegionLists.h"
#include "RegionTree.h"
#include "ReportPrinter.h"
#include "TestSupport.h"
#include "ppr_1_Frm.h"
#include "ppr_2_Frm.h"
#include "ppr_HXP_1_EDIT.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

class TestReportRoad : public DatabaseTest
{
    Q_OBJECT
private slots:
    void road();

private:
    void setUpCase() override { RegisterProgramForms(); }
};

namespace {

QStringList visibleTabs(QTabWidget *tabs)
{
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i))
            names << tabs->widget(i)->objectName();
    return names;
}

QTreeWidgetItem *findRegion(QTreeWidgetItem *item, const QString &code)
{
    if (const TStateNode *node = StateNode(item); node && node->code == code)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem *found = findRegion(item->child(i), code))
            return found;
    return nullptr;
}

void chemical(Tppr_hxp_1_EDIT_Form *s, const QString &name, bool produced, bool used)
{
    s->CP_Memo->setPlainText(name);
    s->ck_sc->setChecked(produced);
    s->ck_sy->setChecked(used);
    if (produced) {
        s->ed_cn->setText(QStringLiteral("500.000"));
        s->en_cl_0->setText(QStringLiteral("420.000"));
    }
    if (used) {
        s->ed_syl->setText(QStringLiteral("80.000"));
        s->ed_sy_0->setText(QStringLiteral("75.500"));
    }
}

// Runs `print`, which shows a preview; answers whether one came up, and closes it.
bool PreviewShown(const std::function<void()> &print)
{
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    print();
    return shown;
}

} // namespace

void TestReportRoad::road()
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into initialization(xzqh, xzqh_name, tjnd) values ('320100', '南京市', '2014')")));
    TMain_Form window;
    auto trigger = [&window](const char *name) {
        auto *a = window.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(a, name);
        a->trigger();
    };
    QTabWidget *pages = nullptr;

    // Start page → 填报报告表 → the list with the tree of the work region.
    window.findChild<QPushButton *>(QStringLiteral("PPR_btn"))->click();
    QCOMPARE(window.currentPage(), TMain_Form::ReportList);
    QTreeWidget *tree = window.regionTree();
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("南京市"));
    QCOMPARE(window.reportModel()->rowCount(), 0);

    // 新增: the cover alone, in the work region, with a new id.
    trigger("ppr_tools_add_Act");
    QCOMPARE(window.currentPage(), TMain_Form::ReportInput);
    pages = window.findChild<QTabWidget *>(QStringLiteral("ppr_pageTab"));
    QCOMPARE(visibleTabs(pages), QStringList{QStringLiteral("fm_Tab_sheet")});
    auto *cover = window.findChild<Tppr_1_Form *>(QStringLiteral("ppr_1_Form"));
    QVERIFY(cover && !cover->iid().isEmpty());
    QCOMPARE(DMOD->CurrentReportStatus, QStringLiteral("0000"));
    QCOMPARE(cover->ED_shi->currentText(), QStringLiteral("320100=南京市"));
    QVERIFY(cover->ED_xian->currentIndex() < 0);

    // The checks stop the save until the county is chosen.
    cover->ed_year->setText(QStringLiteral("2014"));
    cover->ED_qymc->setText(QStringLiteral("南京镕铧化工有限公司"));
    cover->SetOrgCode(QStringLiteral("12345678X00"));
    cover->ED_fddbr->setText(QStringLiteral("王大明"));
    cover->ED_lxr->setText(QStringLiteral("李小红"));
    cover->ED_tabCode->setText(QStringLiteral("320102-0007"));
    trigger("PPR_SAVE_act");
    QCOMPARE(m_messages->last(), QStringLiteral("县名称不能为空！"));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_ppr_00")), 0);
    QVERIFY(ChooseRegionItem(cover->ED_xian, QStringLiteral("320102")));
    trigger("PPR_SAVE_act");
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));
    QCOMPARE(Stored(QStringLiteral("select ppr_status from tb_ppr_00 where iid = ?"), {cover->iid()}),
             QStringLiteral("1000"));

    // The first save opens every page and moves on to table one, filled from the cover.
    QCOMPARE(visibleTabs(pages).size(), 4);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("jbxx_Tab_sheet"));
    auto *table = window.findChild<Tppr_2_Form *>(QStringLiteral("ppr_2_Form"));
    QVERIFY(table);
    QCOMPARE(table->iid(), cover->iid());
    QCOMPARE(table->ED_qydm->text(), QStringLiteral("南京镕铧化工有限公司"));
    QCOMPARE(table->sc_xian->currentText(), QStringLiteral("320102=玄武区"));
    QCOMPARE(table->chemicalStrips().size(), 1);

    // Three chemicals: one produced, one used, one both; a draft, then for good.
    table->ED_yyqx->setText(QStringLiteral("2012-03-01至2017-02-28"));
    table->postcode->setText(QStringLiteral("210014"));
    table->ED_hydm->setText(QStringLiteral("2614"));
    table->ED_hymc->setText(QStringLiteral("有机化学原料制造"));
    chemical(table->chemicalStrips().first(), QStringLiteral("苯"), true, false);
    table->add_cp_Btn->click();
    chemical(table->chemicalStrips().last(), QStringLiteral("环氧乙烷"), false, true);
    table->cxButton2->click();
    QCOMPARE(m_messages->last(), QStringLiteral("保存草稿成功！"));
    QCOMPARE(Stored(QStringLiteral("select ppr_status from tb_ppr_00 where iid = ?"), {cover->iid()}),
             QStringLiteral("1200"));
    table->add_cp_Btn->click();
    chemical(table->chemicalStrips().last(), QStringLiteral("甲醛"), true, true);
    trigger("PPR_SAVE_act");
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));
    QCOMPARE(Stored(QStringLiteral("select ppr_status from tb_ppr_00 where iid = ?"), {cover->iid()}),
             QStringLiteral("1100"));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_ppr_01_sub where iid = ?"), {cover->iid()}), 3);
    QCOMPARE(Number(QStringLiteral("select cp_count from tb_ppr_01 where iid = ?"), {cover->iid()}), 3);

    // Back on the list, under its county in the tree and nowhere else.
    trigger("PPR_back_Act");
    QCOMPARE(window.currentPage(), TMain_Form::ReportList);
    TQueryListModel *model = window.reportModel();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->text(0, QStringLiteral("qymc")), QStringLiteral("南京镕铧化工有限公司"));
    QCOMPARE(model->text(0, QStringLiteral("xian")), QStringLiteral("玄武区"));
    tree->setCurrentItem(findRegion(tree->topLevelItem(0), QStringLiteral("320104")));
    QCOMPARE(model->rowCount(), 0);
    tree->setCurrentItem(findRegion(tree->topLevelItem(0), QStringLiteral("320102")));
    QCOMPARE(model->rowCount(), 1);

    // Reopened: the cover and every page; table one holds its three rows.
    const QString iid = model->text(0, QStringLiteral("iid"));
    DMOD->WorkYear = QStringLiteral("2019");
    trigger("ppr_tools_view_Act");
    QCOMPARE(window.currentPage(), TMain_Form::ReportInput);
    QCOMPARE(cover->iid(), iid);
    QCOMPARE(DMOD->WorkYear, QStringLiteral("2014"));
    QCOMPARE(visibleTabs(pages).size(), 4);
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!cover->Modified());

    // Both pages print: the preview comes up, and the same page goes to a PDF.
    QTemporaryDir dir;
    QVERIFY(PreviewShown([&] { trigger("PPR_print_Act"); }));
    QVERIFY(TReportPrinter::SavePdf(TReportPrinter::TemplatePath(QStringLiteral("prtr00")), cover->printData(),
                                    dir.filePath(QStringLiteral("cover.pdf"))));
    pages->setCurrentIndex(1);
    QCOMPARE(table->chemicalStrips().size(), 3);
    QCOMPARE(table->chemicalStrips().at(1)->ed_sy_0->text(), QStringLiteral("75.500"));
    QVERIFY(PreviewShown([&] { trigger("PPR_print_Act"); }));
    QVERIFY(TReportPrinter::SavePdf(TReportPrinter::TemplatePath(QStringLiteral("prtr01")), table->printData(),
                                    dir.filePath(QStringLiteral("table1.pdf"))));
    for (const char *pdf : {"cover.pdf", "table1.pdf"})
        QVERIFY(QFileInfo(dir.filePath(QLatin1String(pdf))).size() > 1000);

    // Back to the list and 删除: every row of the report goes.
    trigger("PPR_back_Act");
    m_messages->clear();
    trigger("ppt_tools_del_Act");
    QCOMPARE(m_messages->texts(), QStringList({QStringLiteral("是否要删除该单位？"), QStringLiteral("数据删除成功！")}));
    QCOMPARE(model->rowCount(), 0);
    for (const char *t : {"tb_ppr_00", "tb_ppr_01", "tb_ppr_01_sub"})
        QCOMPARE(RowCount(QLatin1String(t), iid), 0);
    m_messages->answers = {QMessageBox::Yes};
}

QTEST_MAIN(TestReportRoad)
#include "tst_report_road.moc"
