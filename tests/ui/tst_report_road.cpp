// The whole road of one release-and-transfer report through the main window,
// with the real cover and table one: start page, list, new, cover checks and
// save, table one with three chemicals as a draft and for good, back to the list
// and its region tree, reopen, print both pages, delete. Then a stored report
// through tables two and three: substances released, transferred and of no
// type, explanation files, a deleted sheet, the summary and every page printed.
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
#include "Attachments.h"
#include "ExplanationFiles.h"
#include "ReportPieces.h"
#include "ppr_3_Frm.h"
#include "ppr_4_Frm.h"
#include "ppr_HXP_2_EDIT.h"
#include "ppr_HXP_3_EDIT.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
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
    void tablesTwoAndThree();

private:
    void setUpCase() override { RegisterProgramForms(); }
};

namespace {

// Collects the object names of the tabs that are shown, in tab order, so a page set can be
// compared as a list; hidden tabs are left out, so a fresh report shows only its cover tab.
QStringList visibleTabs(QTabWidget *tabs)
{
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i))
            names << tabs->widget(i)->objectName();
    return names;
}

// Searches depth-first from this item, checking the item itself before its children, and returns
// the first item whose state node has this code, or nullptr if none does; items without a node are
// passed over.
QTreeWidgetItem *findRegion(QTreeWidgetItem *item, const QString &code)
{
    if (const TStateNode *node = StateNode(item); node && node->code == code)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem *found = findRegion(item->child(i), code))
            return found;
    return nullptr;
}

// Fills one chemical strip of table one. The produced amounts are typed only when produced is
// ticked, and the used amounts only when used is ticked, so each strip holds just the boxes its
// ticks allow.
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
    // The single-shot timer fires only once an event loop runs, which happens inside the preview's
    // modal loop while print() is still blocking; it then finds the dialog as the active modal
    // widget, records it and rejects it so print() can return.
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
    // The initialization row supplies the work region and year that the list tree and a new cover
    // start from, so the tree's top item is that city and the cover's city box is preset to it.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into initialization(xzqh, xzqh_name, tjnd) values ('320100', '南京市', '2014')")));
    TMain_Form window;
    // Looks up a window action by object name, fails with that name if it is missing, and triggers
    // it as a menu or toolbar click would.
    auto trigger = [&window](const char *name) {
        auto *a = window.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(a, name);
        a->trigger();
    };
    QTabWidget *pages = nullptr;

    // Start page → 填报报告表 → the list with the tree of the work region.
    window.findChild<QPushButton *>(QStringLiteral("PPR_btn"))->click();
    // The start-page button leads to the report list, which is empty because no report has been
    // stored yet.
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
    // Before the first save the current report status is the all-zero value, and no row exists in
    // tb_ppr_00.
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
    // Every other cover field is filled, but the save is refused with the empty-county message,
    // and the count check confirms that nothing was written.
    QCOMPARE(m_messages->last(), QStringLiteral("县名称不能为空！"));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_ppr_00")), 0);
    QVERIFY(ChooseRegionItem(cover->ED_xian, QStringLiteral("320102")));
    trigger("PPR_SAVE_act");
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));
    QCOMPARE(Stored(QStringLiteral("select ppr_status from tb_ppr_00 where iid = ?"), {cover->iid()}),
             QStringLiteral("1000"));

    // The first save opens every page and moves on to table one, filled from the cover.
    QCOMPARE(visibleTabs(pages).size(), 4);
    // After the first good save, the view moves itself to the table-one tab, and the table shares
    // the cover's iid.
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("jbxx_Tab_sheet"));
    auto *table = window.findChild<Tppr_2_Form *>(QStringLiteral("ppr_2_Form"));
    QVERIFY(table);
    QCOMPARE(table->iid(), cover->iid());
    QCOMPARE(table->ED_qydm->text(), QStringLiteral("南京镕铧化工有限公司"));
    QCOMPARE(table->sc_xian->currentText(), QStringLiteral("320102=玄武区"));
    // Table one starts with a single empty chemical strip, and add_cp_Btn appends another at the
    // end.
    QCOMPARE(table->chemicalStrips().size(), 1);

    // Three chemicals: one produced, one used, one both; a draft, then for good.
    table->ED_yyqx->setText(QStringLiteral("2012-03-01至2017-02-28"));
    table->postcode->setText(QStringLiteral("210014"));
    table->ED_hydm->setText(QStringLiteral("2614"));
    table->ED_hymc->setText(QStringLiteral("有机化学原料制造"));
    chemical(table->chemicalStrips().first(), QStringLiteral("苯"), true, false);
    table->add_cp_Btn->click();
    chemical(table->chemicalStrips().last(), QStringLiteral("环氧乙烷"), false, true);
    // The draft button saves only the two strips filled so far and stores a status different from
    // the one the final save stores below.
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
    // The final save writes one sub-row per strip, and cp_count in the head row must equal that
    // number, 3 here.
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_ppr_01_sub where iid = ?"), {cover->iid()}), 3);
    QCOMPARE(Number(QStringLiteral("select cp_count from tb_ppr_01 where iid = ?"), {cover->iid()}), 3);

    // Back on the list, under its county in the tree and nowhere else.
    trigger("PPR_back_Act");
    QCOMPARE(window.currentPage(), TMain_Form::ReportList);
    TQueryListModel *model = window.reportModel();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->text(0, QStringLiteral("qymc")), QStringLiteral("南京镕铧化工有限公司"));
    QCOMPARE(model->text(0, QStringLiteral("xian")), QStringLiteral("玄武区"));
    // Choosing a different county in the tree filters the list down to none of its rows, and
    // choosing the report's own county brings the row back.
    tree->setCurrentItem(findRegion(tree->topLevelItem(0), QStringLiteral("320104")));
    QCOMPARE(model->rowCount(), 0);
    tree->setCurrentItem(findRegion(tree->topLevelItem(0), QStringLiteral("320102")));
    QCOMPARE(model->rowCount(), 1);

    // Reopened: the cover and every page; table one holds its three rows.
    const QString iid = model->text(0, QStringLiteral("iid"));
    // The work year is changed first so that the next check can show that reopening a report
    // resets it to the report's own year, 2014.
    DMOD->WorkYear = QStringLiteral("2019");
    trigger("ppr_tools_view_Act");
    QCOMPARE(window.currentPage(), TMain_Form::ReportInput);
    QCOMPARE(cover->iid(), iid);
    QCOMPARE(DMOD->WorkYear, QStringLiteral("2014"));
    QCOMPARE(visibleTabs(pages).size(), 4);
    QCOMPARE(pages->currentIndex(), 0);
    // Loading a stored report does not count as an edit.
    QVERIFY(!cover->Modified());

    // Both pages print: the preview comes up, and the same page goes to a PDF.
    QTemporaryDir dir;
    // The same page is checked two ways: the print action must raise a preview, and the page's
    // print data with its template must give a PDF.
    QVERIFY(PreviewShown([&] { trigger("PPR_print_Act"); }));
    QVERIFY(TReportPrinter::SavePdf(TReportPrinter::TemplatePath(QStringLiteral("prtr00")), cover->printData(),
                                    dir.filePath(QStringLiteral("cover.pdf"))));
    pages->setCurrentIndex(1);
    // Turning to table one shows that all three strips were reloaded, including the used amount
    // typed into the second strip.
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
    // Deleting asks for confirmation first, then reports success, and removes the report's rows
    // from all three tables checked below.
    trigger("ppt_tools_del_Act");
    QCOMPARE(m_messages->texts(), QStringList({QStringLiteral("是否要删除该单位？"), QStringLiteral("数据删除成功！")}));
    QCOMPARE(model->rowCount(), 0);
    for (const char *t : {"tb_ppr_00", "tb_ppr_01", "tb_ppr_01_sub"})
        QCOMPARE(RowCount(QLatin1String(t), iid), 0);
    m_messages->answers = {QMessageBox::Yes};
}

void TestReportRoad::tablesTwoAndThree()
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into initialization(xzqh, xzqh_name, tjnd) values ('320100', '南京市', '2014')")));
    // A time-based iid keeps this stored report apart from the rows of other runs.
    const QString iid = QStringLiteral("r%1").arg(QDateTime::currentMSecsSinceEpoch());
    // The report is inserted directly with the same status that the final save of table one stored
    // in road, so this case begins where that one ended.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid, tb_year, qymc, zzjgdm, reg_code, dbr, lxr, xzqh, sheng, "
                                      "shi, xian, tbDate, ppr_status) values (?, '2014', '南京镕铧化工有限公司', "
                                      "'12345678X00', '320102-0007', '王大明', '李小红', '320102', '江苏省', '南京市', "
                                      "'玄武区', '2014-05-06', '1100')"),
                       {iid}));
    TMain_Form window;
    auto trigger = [&window](const char *name) {
        auto *a = window.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(a, name);
        a->trigger();
    };
    window.findChild<QPushButton *>(QStringLiteral("PPR_btn"))->click();
    QCOMPARE(window.reportModel()->rowCount(), 1);
    trigger("ppr_tools_view_Act");
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("ppr_pageTab"));
    QCOMPARE(visibleTabs(pages).size(), 4);

    // Table two of a report without sheets: an empty sheet without a number.
    pages->setCurrentIndex(2);
    auto *two = window.findChild<Tppr_3_Form *>(QStringLiteral("ppr_3_Form"));
    QVERIFY(two && two->iid() == iid);
    // With no sheets stored, the counter reads zero of zero.
    QCOMPARE(two->info_Label->text(), QStringLiteral("共  0  种 ，当前第  0  种"));
    QTemporaryDir dir;
    // Writes a small file in the temporary folder and returns its path for attaching.
    const auto file = [&dir](const QString &name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("calculation");
        return f.fileName();
    };
    // Ticks a release route and types its amount into the route's box.
    const auto release = [](QCheckBox *gate, QLineEdit *box, const QString &amount) {
        gate->setChecked(true);
        box->setText(amount);
    };

    // 苯, released to every route, with a file on the air route: the file numbers the sheet.
    two->ED_HXPMC->setText(QStringLiteral("苯"));
    two->ck_whp->setChecked(true);
    two->dq_attr->AddFile(file(QStringLiteral("大气计算.pdf")));
    QCOMPARE(m_messages->last(), QStringLiteral("添加附件成功！"));
    // The sheet has no number until its first file is attached; that file gives it 001.
    QCOMPARE(two->sheetNo(), QStringLiteral("001"));
    release(two->ck_yzz_pf, two->ed_qt_y_sfl, QStringLiteral("1.500"));
    release(two->ck_wzz_pf, two->ed_qt_w_sfl, QStringLiteral("2.250"));
    two->ck_qt_s->box(0)->setChecked(true);
    two->ed_st_sfl->setText(QStringLiteral("1.000"));
    release(two->ck_t_zxtm, two->ed_t_zxtm_sfl, QStringLiteral("0.500"));
    release(two->ck_t_qt, two->ed_t_qt_sfl, QStringLiteral("0.250"));
    two->ed_tbr->setText(QStringLiteral("赵"));
    two->TB_date->setDate(QDate(2014, 6, 1));
    trigger("PPR_SAVE_act");
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));
    QCOMPARE(Stored(QStringLiteral("select ppr_status from tb_ppr_00 where iid = ?"), {iid}), QStringLiteral("1110"));
    // The released total sums every route: 1.500 + 2.250 + 1.000 + 0.500 + 0.250 = 5.500.
    QCOMPARE(two->sum_sfl->text(), QStringLiteral("5.500"));

    // 甲苯, transferred only, with a file on the solid-waste route.
    two->New_Button1->click();
    QCOMPARE(two->sheetNo(), QStringLiteral("002"));
    two->ED_HXPMC->setText(QStringLiteral("甲苯"));
    two->ck_whp->setChecked(true);
    two->wsclc_ed_zyl->setText(QStringLiteral("2.000"));
    two->wasteRows().first()->memo_GTFW->setPlainText(QStringLiteral("精馏残渣"));
    two->wasteRows().first()->ed_zyl->setText(QStringLiteral("10.000"));
    // add_GW_Btn appends a waste row, so first() and last() are the two wastes, 10.000 and 5.000.
    two->add_GW_Btn->click();
    two->wasteRows().last()->memo_GTFW->setPlainText(QStringLiteral("废活性炭"));
    two->wasteRows().last()->ed_zyl->setText(QStringLiteral("5.000"));
    two->zcdw_attr->AddFile(file(QStringLiteral("固废台账.xlsx")));
    trigger("PPR_SAVE_act");
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));

    // A substance of no type goes in as a draft only; a pollutant; and one typed in error.
    two->New_Button1->click();
    two->ED_HXPMC->setText(QStringLiteral("未分类物质"));
    two->ed_st_sfl->setText(QStringLiteral("7.000"));
    trigger("PPR_SAVE_act");
    // A substance with neither type ticked cannot be saved for good, but the draft button still
    // stores it.
    QCOMPARE(m_messages->last(), QStringLiteral("重点环境管理危险化学品品名或其特征化学污染物分类不能为空！"));
    two->cxButton2->click();
    QCOMPARE(m_messages->last(), QStringLiteral("保存草稿成功！"));
    two->New_Button1->click();
    two->ED_HXPMC->setText(QStringLiteral("二噁英"));
    two->ck_tzwrw->setChecked(true);
    release(two->ck_yzz_pf, two->ed_qt_y_sfl, QStringLiteral("0.001"));
    trigger("PPR_SAVE_act");
    two->New_Button1->click();
    // Four sheets exist by now, so the fifth new sheet is numbered 005.
    QCOMPARE(two->sheetNo(), QStringLiteral("005"));
    two->ED_HXPMC->setText(QStringLiteral("误录"));
    two->ck_whp->setChecked(true);
    two->st_attr->AddFile(file(QStringLiteral("误录.txt")));
    trigger("PPR_SAVE_act");
    // After this save the counter shows five sheets with the first one current, and four presses
    // of cxButton11 step forward to the fifth, 误录.
    QCOMPARE(two->info_Label->text(), QStringLiteral("共  5  种 ，当前第  1  种"));
    for (int n = 0; n < 4; ++n)
        two->cxButton11->click();
    QCOMPARE(two->ED_HXPMC->text(), QStringLiteral("误录"));
    QCOMPARE(two->st_attr->files().size(), 1);
    m_messages->answers = {QMessageBox::Ok};
    // With Ok queued as the answer, cxButton5 deletes the sheet on display, leaving four rows.
    two->cxButton5->click();
    QCOMPARE(two->info_Label->text(), QStringLiteral("共  4  种 ，当前第  1  种"));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_ppr_02 where iid = ?"), {iid}), 4);
    // Only the first two sheets keep attachment rows, tagged by sheet number and field; the
    // deleted sheet's file is removed from the attachment folder as well, leaving two files.
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat(SCX_ID, fieldType) order by SCX_ID separator ' ') "
                                   "from tb_ppr_attachment where iid = ?"),
                    {iid}),
             QStringLiteral("001SFQ 002ZYG"));
    QCOMPARE(QDir(AttachDirPath()).entryList(QDir::Files).size(), 2);

    // Table three: the chemicals and the pollutant, the substance of no type in neither.
    pages->setCurrentIndex(3);
    auto *three = window.findChild<Tppr_4_Form *>(QStringLiteral("ppr_4_Form"));
    QVERIFY(three);
    // Table three counts 苯 and 甲苯, the two sheets ticked ck_whp; the pollutant is counted in the
    // TZ boxes, 1 sheet with 0.001, and the substance of no type appears in neither.
    QCOMPARE(three->ED_WF_COUNT->text(), QStringLiteral("2"));
    QCOMPARE(three->rows(Tppr_4_Form::Chemicals).at(1)->ed_cpmc->text(), QStringLiteral("甲苯"));
    QStringList totals;
    for (QLineEdit *box : three->totals(Tppr_4_Form::Chemicals))
        totals << box->text();
    // The chemical totals match 1.5+2.25, 1.000, 0.5+0.25, their sum 5.5, 2.000, 10+5, and 2+15.
    QCOMPARE(totals, (QStringList{"3.75", "1", "0.75", "5.5", "2", "15", "17"}));
    QCOMPARE(three->ED_TZ_COUNT->text(), QStringLiteral("1"));
    QCOMPARE(three->ed_TZ_SUM->text(), QStringLiteral("0.001"));
    QCOMPARE(three->ed_tbr->text(), QStringLiteral("赵"));
    // On table three the window's save action is disabled.
    QVERIFY(!window.findChild<QAction *>(QStringLiteral("PPR_SAVE_act"))->isEnabled());

    // Every page prints: the preview, and the same page as a PDF.
    const QList<QPair<int, QString>> prints = {{0, QStringLiteral("prtr00")}, {1, QStringLiteral("prtr01")},
                                               {2, QStringLiteral("prtr02")}, {3, QStringLiteral("prtr03")}};
    for (const auto &[page, stem] : prints) {
        pages->setCurrentIndex(page);
        auto *form = qobject_cast<TEntryForm *>(
            window.findChild<QWidget *>(QStringList{"ppr_1_Form", "ppr_2_Form", "ppr_3_Form", "ppr_4_Form"}.at(page)));
        QVERIFY(form);
        QVERIFY2(PreviewShown([&] { trigger("PPR_print_Act"); }), qPrintable(stem));
        const QString pdf = dir.filePath(stem + QStringLiteral(".pdf"));
        QVERIFY(TReportPrinter::SavePdf(TReportPrinter::TemplatePath(stem), form->printData(), pdf));
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }
}

QTEST_MAIN(TestReportRoad)
#include "tst_report_road.moc"
