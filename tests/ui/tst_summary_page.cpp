// The summary page reached from the report list: the command opens it with table
// four of the work region, the table commands add their tabs, "返回企业列表" goes back.
#include "MainWindowTest.h"
#include "SummaryFixture.h"
#include "SummaryPage.h"
#include "sum_ppr_Frm.h"

#include <QPushButton>

class TestSummaryPage : public MainWindowTest
{
    Q_OBJECT
protected:
    void setUpCase() override
    {
        MainWindowTest::setUpCase();
        RegisterProgramCommands();
    }
private slots:
    void openAndLeave();
};

static QString rows(const Tsum_ppr_Form *form)
{
    QStringList out;
    for (const QStringList &r : form->result().rows.toList())
        out << r.join(QLatin1Char('|'));
    return out.join(QLatin1Char(';'));
}

void TestSummaryPage::openAndLeave()
{
    SummaryFixture::Standard();
    m_window->showPage(TMain_Form::ReportList);
    auto *open = m_window->findChild<QAction *>(QStringLiteral("ppr_tools_sum_Act"));
    QVERIFY(open->isVisible());
    open->trigger();
    QCOMPARE(m_window->currentPage(), TMain_Form::ReportSummary);
    auto *page = m_window->findChild<TSummaryPage *>();
    QVERIFY(page);
    QCOMPARE(page->activeForm()->table(), 4);
    QCOMPARE(rows(page->activeForm()), QStringLiteral("苯|2|0|0.5|0.25;甲醇|1.25|3|0|0"));

    trigger("sum_7_Act");
    QCOMPARE(page->activeForm()->table(), 7);
    QCOMPARE(rows(page->activeForm()), QStringLiteral("有机化学原料制造|3.25|3|0.5|0.25"));
    QVERIFY(m_messages->boxes.isEmpty());

    page->findChild<QPushButton *>(QStringLiteral("back_Button"))->click();
    QCOMPARE(m_window->currentPage(), TMain_Form::ReportList);

    // Opened again: the same page, table four alone.
    open->trigger();
    QCOMPARE(m_window->findChildren<TSummaryPage *>().size(), 1);
    QCOMPARE(page->activeForm()->table(), 4);
    QVERIFY(!page->pageControl()->isTabVisible(page->pageControl()->indexOf(page->form(7))));
}

QTEST_MAIN(TestSummaryPage)
#include "tst_summary_page.moc"
