// Table one, part four: compliance with environmental law.
#include "PageFill.h"
#include "RegTestSupport.h"
#include "table_5_Frm.h"

#include "DateBox.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace TestSupport;
using namespace RegTest;

// Qt Test case class for Ttable_5_Form. It uses m_iid and m_messages from RegistrationFormTest,
// and answerNo as a shared step.
class TestTable5 : public RegistrationFormTest
{
    Q_OBJECT
private slots:
    void negativeAnswersAloneAreEnough();
    void licenceRows_data();
    void licenceRows();
    void accidentRows();
    void checksInOrder_data();
    void checksInOrder();
    void saveAndLoadRoundTrip();
    void removingEveryStripOfAKind();
    void accidentAnswer();
    void notDisclosedEmptiesItsBoxes();
    void dateBoxRefusals_data();
    void dateBoxRefusals();
    void refusedDateIsNotTaken();
    void failedAccidentInsertKeepsEveryOldRow();
    void attachmentButtons();

private:
    // Clicks the second button of each of the seven radio pairs. Elsewhere that choice is stored
    // as 0 and disables the boxes that depend on it.
    static void answerNo(Ttable_5_Form &f);
};

// The order of the pairs does not matter to the tests. Each click only answers its own question.
void TestTable5::answerNo(Ttable_5_Form &f)
{
    for (const TRadioPair *p : {&f.m_qjsc, &f.m_qjscDone, &f.m_qjscAssessed, &f.m_qjscAccepted, &f.m_plan,
                                &f.m_accident, &f.m_disclosed})
        p->second->click();
}


// A fresh record loads seven licence strips and no accident. The dependent date, content and add
// controls stay disabled until answered, but memo_xxgk is enabled from the start.
void TestTable5::negativeAnswersAloneAreEnough()
{
    Ttable_5_Form form;
    form.LoadRecord(m_iid);
    QCOMPARE(form.licences().size(), 7);
    QCOMPARE(form.accidents().size(), 0);
    QVERIFY(!form.btn_add_sg->isEnabled() && !form.ed_hjyj_bzsj->isEnabled() && !form.xxgk_nr->isEnabled());
    QVERIFY(form.memo_xxgk->isEnabled());
    answerNo(form);
    // With every answer no, the save writes no licence or accident row. Each date column keeps the
    // blank year-month text, and hjyj_yl and memo_pf stay NULL, shown here as '-'.
    verifyRoundTrip(
        form, QStringLiteral("1000100"),
        {{QStringLiteral("select count(*) from tb_dj_04_sub_xk where iid = ?"), QStringLiteral("0")},
         {QStringLiteral("select count(*) from tb_dj_04_sub_sg where iid = ?"), QStringLiteral("0")},
         {QStringLiteral("select concat_ws('|', qjsc_yssj, hjyj_bzsj, hjyj_basj, xxgk_date, is_qjsc, qisc_kz, "
                         "qjsc_pg, qjsc_ys, is_hjyj, is_sg, is_xxgk, ifnull(hjyj_yl, '-'), ifnull(memo_pf, '-')) "
                         "from tb_dj_04 where iid = ?"),
          QStringLiteral("年  月|年  月|年  月|年  月|0|0|0|0|0|0|0|-|-")}},
        [](Ttable_5_Form &) {});
}

// Kinds 1 and 2 take a year and a month, while kinds 3, 4, 6 and 7 take start and end dates. For
// example, "valid period" passes with equal dates, but "end before start" marks S_date.
void TestTable5::licenceRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("authority");
    QTest::addColumn<QString>("start"); // year, or the start date
    QTest::addColumn<QString>("end");   // month, or the end date
    QTest::addColumn<QString>("marked"); // empty when the strip passes
    QTest::addColumn<QString>("hint");
    // A fully blank strip passes. "not held" and "not required" need no dates, and the padded " 无
    // " counts as well.
    QTest::newRow("blank") << 1 << "" << "" << "" << "" << "" << "";
    QTest::newRow("not held, no dates") << 3 << " 无 " << "市环保局" << "" << "" << "" << "";
    QTest::newRow("not required") << 1 << "无需申领" << "省厅" << "" << "" << "" << "";
    QTest::newRow("authority alone") << 5 << "" << "安监局" << "" << "" << "MeMo_file" << "文件编号不能为空！";
    QTest::newRow("number alone") << 5 << "X-1" << "" << "" << "" << "Memo_jg" << "审批/发证机关不能为空！";
    QTest::newRow("month 13") << 1 << "批复1" << "省厅" << "2012" << "13" << "ed_month" << "";
    QTest::newRow("year 1900") << 2 << "验收1" << "省厅" << "1900" << "6" << "ed_year" << "";
    QTest::newRow("no year") << 2 << "验收1" << "省厅" << "" << "6" << "ed_year" << "";
    QTest::newRow("no month") << 1 << "批复1" << "省厅" << "2012" << "" << "ed_month" << "";
    QTest::newRow("approved 2012-06") << 1 << "批复1" << "省厅" << "2012" << "06" << "" << "";
    QTest::newRow("start without end") << 3 << "证1" << "局" << "2013-01-01" << "" << "S_date" << "";
    QTest::newRow("end without start") << 4 << "证1" << "局" << "" << "2015-01-01" << "" << "";
    QTest::newRow("end before start") << 6 << "证1" << "局" << "2013-01-01" << "2012-12-31" << "S_date" << "";
    QTest::newRow("valid period") << 7 << "证1" << "局" << "2013-01-01" << "2013-01-01" << "" << "";
}

// RowHasData is true exactly when any of the four inputs is non-empty. Every failure returns the
// same form-level message; the strip shows which box failed.
void TestTable5::licenceRows()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QString, authority);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, marked);
    QFETCH(QString, hint);
    Ttable_5_Form form;
    form.LoadRecord(m_iid);
    answerNo(form);
    // Only the first strip of the given kind is filled. The other six kinds keep their blank
    // strips, which must not affect the result.
    Taduit_EDIT_Form *s = form.licences(kind).first();
    s->MeMo_file->setPlainText(file);
    s->Memo_jg->setPlainText(authority);
    s->setStartValue(start);
    s->setEndValue(end);
    QCOMPARE(s->RowHasData(), !(file + authority + start + end).isEmpty());
    QCOMPARE(form.CheckRecord(),
             marked.isEmpty() ? QString() : QStringLiteral("获得的行政许可情况信息不能为空，或者日期前后不正确！"));
    // A failing box gets the errorLook property. Its tooltip carries the hint, which is empty for
    // the date failures.
    if (!marked.isEmpty()) {
        auto *box = s->findChild<QWidget *>(marked);
        QVERIFY(box->property("errorLook").toBool());
        QCOMPARE(box->toolTip(), hint);
    }
}

// FillCompliance leaves one filled accident strip. An empty description marks sg_nr with no
// tooltip.
void TestTable5::accidentRows()
{
    Ttable_5_Form form;
    form.LoadRecord(m_iid);
    FillCompliance(form);
    TSG_EDIT_Form *s = form.accidents().first();
    s->sg_nr->clear();
    QCOMPARE(form.CheckRecord(), QStringLiteral("获得的事故描述信息不能为空！"));
    QVERIFY(s->sg_nr->property("errorLook").toBool());
    QCOMPARE(s->sg_nr->toolTip(), QString());
    s->sg_nr->setPlainText(QStringLiteral("原因"));
    // A date with only a year fails with the same form message, and the date box's tooltip names
    // the incomplete date.
    s->SG_Date->setDateText(QStringLiteral("2011年  月"));
    QCOMPARE(form.CheckRecord(), QStringLiteral("获得的事故描述信息不能为空！"));
    QCOMPARE(s->SG_Date->toolTip(), QStringLiteral("事故发生日期填写不完整！"));
    // A blank accident strip passes and is not written.
    s->SG_Date->setDateText(QStringLiteral("2011年07月"));
    // A blank second strip passes and is labelled 2.
    form.addAccident();
    QCOMPARE(form.CheckRecord(), QString());
    QCOMPARE(form.accidents().last()->numberLabel()->text(), QStringLiteral("2"));
}

void TestTable5::checksInOrder_data()
{
    using Form = Ttable_5_Form;
    // Builds a step that spoils row `row` of m_discharge. Per the labels, rows 0, 1 and 2 are
    // waste water, waste gas and noise.
    const auto discharge = [](int row, const std::function<void(Form::Discharge &)> &spoil) {
        return Step<Form>([row, spoil](Form &f) { spoil(f.m_discharge[row]); });
    };
    addChecks<Form>({
        {"waste water: only the button", discharge(0, [](Form::Discharge &d) {
             d.jcmc->clear();
             d.bzh->clear();
             d.jb->clear();
         }),
         "废水监测项目名称不能为空！", "ed_fs_jcmc"},
        {"waste gas: no standard", discharge(1, [](Form::Discharge &d) { d.bzh->clear(); }), "废气执行标准号不能为空！",
         "ed_fq_bzh"},
        {"waste gas: no button", discharge(1, [](Form::Discharge &d) { d.met.clear(); }), "废气达标情况不能为空！"},
        {"noise: no class", discharge(2, [](Form::Discharge &d) { d.jb->setText(QStringLiteral(" ")); }),
         "噪声执行级别不能为空！", "ed_zs_jb"},
        {"empty rows pass",
         [](Form &f) {
             // A row with nothing filled and no button answer is not checked at all.
             for (auto &d : f.m_discharge) {
                 d.jcmc->clear();
                 d.bzh->clear();
                 d.jb->clear();
                 d.met.clear();
             }
         },
         ""},
        {"compulsory audit", [](Form &f) { f.m_qjsc.clear(); }, "是否属于强制清洁生产审核单位不能为空！", "is_qjsc_Y"},
        {"audit carried out", [](Form &f) { f.m_qjscDone.clear(); }, "清洁生产审核开展情况单位不能为空！", "qjsc_kz_N"},
        {"audit assessed", [](Form &f) { f.m_qjscAssessed.clear(); }, "是清洁生产审核评估情况不能为空！", "qjsc_pg_Y"},
        {"audit accepted", [](Form &f) { f.m_qjscAccepted.clear(); }, "清洁生产审核验收情况不能为空！", "qjsc_ys_Y"},
        {"audit date", [](Form &f) { f.qjsc_Date->setDateText(QStringLiteral("2013年  月")); },
         "最近一次清洁生产审核评估或验收时间不能为空！", "qjsc_Date"},
        {"audit authority", [](Form &f) { f.qjsc_ysdw->setText(QStringLiteral("  ")); }, "清洁生产审核评估或验收部门不能为空！",
         "qjsc_ysdw"},
        {"not compulsory: no date needed",
         [](Form &f) {
             // Answering not compulsory removes the need for the audit date and the audit
             // authority.
             f.m_qjsc.second->click();
             f.qjsc_Date->setDateText(QString());
             f.qjsc_ysdw->clear();
         },
         ""},
        {"plan", [](Form &f) { f.m_plan.clear(); }, "环境应急预案编制情况不能为空！", "hjyj_bz_y"},
        {"plan date", [](Form &f) { f.ed_hjyj_bzsj->setDateText(QStringLiteral("    年03月")); }, "环境应急预案编制时间不能为空！",
         "ed_hjyj_bzsj"},
        {"drills", [](Form &f) { f.ED_ylcount->clear(); }, "环境应急预案演练次数不能为空！", "ED_ylcount"},
        {"drill unanswered is not checked",
         [](Form &f) {
             // Leaving the drill and filing questions unanswered raises no message.
             f.m_drill.clear();
             f.m_filed.clear();
         },
         ""},
        {"filing authority", [](Form &f) { f.ED_hjyj_badw->clear(); }, "环境应急预案备案单位不能为空！", "ED_hjyj_badw"},
        {"filing number", [](Form &f) { f.ED_hjyj_baCode->clear(); }, "环境应急预案备案文号不能为空！", "ED_hjyj_baCode"},
        {"filing date", [](Form &f) { f.ed_hjyj_basj->setDateText(QString()); }, "环境应急预案备案时间不能为空！",
         "ed_hjyj_basj"},
        {"accidents", [](Form &f) { f.m_accident.clear(); }, "三年内环境污染事故情况不能为空！", "is_sg_Y"},
        {"accident count", [](Form &f) { f.ed_sg_count->clear(); }, "三年内环境污染事故情况发生次数不能为空！", "ed_sg_count"},
        {"count need not match the strips", [](Form &f) { f.ed_sg_count->setText(QStringLiteral("3")); }, ""},
        {"disclosure", [](Form &f) { f.m_disclosed.clear(); }, "信息公开情况不能为空！", "xxgk_Y"},
        {"disclosure date", [](Form &f) { f.xxgk_date->setDateText(QString()); }, "公开时间不能为空！", "xxgk_date"},
        {"disclosure channel", [](Form &f) { f.ED_xxgkfs->clear(); }, "公开方式不能为空！", "ED_xxgkfs"},
        {"disclosure contents", [](Form &f) { f.xxgk_nr->setPlainText(QStringLiteral(" ")); }, "公开内容不能为空！", "xxgk_nr"},
    });
}

void TestTable5::checksInOrder()
{
    // Every row starts from the test record loaded fresh and filled by FillCompliance.
    verifyCheck<Ttable_5_Form>([this](Ttable_5_Form &f) { f.LoadRecord(m_iid); }, FillCompliance);
}

void TestTable5::saveAndLoadRoundTrip()
{
    Ttable_5_Form form;
    form.LoadRecord(m_iid);
    FillCompliance(form);
    // Adds a second kind-3 strip. The list holds seven strips before this, so the new one is
    // eighth in the list.
    Taduit_EDIT_Form *second = form.addLicence(3);
    second->MeMo_file->setPlainText(GbkOnly() + QStringLiteral("证'2\\"));
    second->Memo_jg->setPlainText(QStringLiteral("市局"));
    form.memo_pf->setPlainText(QStringLiteral("达标 ") + GbkOnly());
    form.accidents().first()->sg_cf->setPlainText(GbkOnly());
    // Licence rows are numbered by their place in the one list across all kinds.
    verifyRoundTrip(
        form, QStringLiteral("1000100"),
        {{QStringLiteral("select group_concat(concat_ws('/', XH, FL, FL_MC, FILE_MC, AUDIT_JG, S_Date, E_Date) order by XH "
                         "separator '|') from tb_dj_04_sub_xk where iid = ?"),
          QStringLiteral("1/1/环境影响评价文件批复/环审〔2012〕8号/环境保护部/2012/6|"
                         "3/3/污染物排放许可证/排污证001/市环保局/2013-01-01/2015-12-31|"
                         "8/3/污染物排放许可证/%1证'2\\/市局//")
              .arg(GbkOnly())},
         {QStringLiteral("select concat_ws('/', XH, sg_sj, sgjb, sgyy, sghjyx, sgcf) from tb_dj_04_sub_sg where iid = ?"),
          QStringLiteral("1/2011年07月/一般/管道泄漏/河道污染/%1").arg(GbkOnly())},
         {QStringLiteral("select concat_ws('|', fs_db, fq_db, Zs_db, qjsc_yssj, hjyj_ylcs, sg_Count, is_sg, memo_pf) "
                         "from tb_dj_04 where iid = ?"),
          QStringLiteral("1|1|1|2013年05月|2|1|1|达标 %1").arg(GbkOnly())}},
        [](Ttable_5_Form &other) {
            const QList<Taduit_EDIT_Form *> all = other.licences();
            // The three stored rows come first, then one blank strip for each of kinds 2, 4, 5, 6
            // and 7, which have no stored row.
            QCOMPARE(all.size(), 3 + 5); // stored rows first, then a blank for each other kind
            QCOMPARE(all.at(0)->kind(), 1);
            QCOMPARE(all.at(0)->ed_year->text(), QStringLiteral("2012"));
            QCOMPARE(all.at(1)->S_date->date(), QDate(2013, 1, 1));
            QCOMPARE(all.at(1)->endValue(), QStringLiteral("2015-12-31"));
            QCOMPARE(all.at(2)->MeMo_file->toPlainText(), GbkOnly() + QStringLiteral("证'2\\"));
            QVERIFY(all.at(2)->S_date->isEmpty());
            QCOMPARE(other.licences(3).size(), 2);
            QCOMPARE(other.accidents().size(), 1);
            QCOMPARE(other.accidents().first()->SG_Date->dateText(), QStringLiteral("2011年07月"));
            QCOMPARE(other.qjsc_Date->dateText(), QStringLiteral("2013年05月"));
            QVERIFY(other.m_filed.isFirst() && other.ED_hjyj_badw->isEnabled() && other.btn_add_sg->isEnabled());
            QCOMPARE(other.memo_pf->toPlainText(), QStringLiteral("达标 ") + GbkOnly());

            // Resaving the reloaded form renumbers the three stored rows by their new positions,
            // giving 1, 2 and 3.
            QVERIFY(other.SaveRecord(false));
            QCOMPARE(Stored(QStringLiteral("select group_concat(XH order by XH) from tb_dj_04_sub_xk where iid = ?"),
                            {other.iid()}),
                     QStringLiteral("1,2,3"));

            // The "dj14" template prints a year-month as "2012年6月" and a period as "start 至 end".
            const QString html = Rendered(other, QStringLiteral("dj14"));
            QVERIFY(html.contains(QStringLiteral("排污证001")));
            QVERIFY(html.contains(QStringLiteral("2012年6月")));
            QVERIFY(html.contains(QStringLiteral("2013-01-01 至 2015-12-31")));
            QVERIFY(html.contains(QStringLiteral("工业产品生产许可证"))); // kinds without a licence still print
            QVERIFY(html.contains(QStringLiteral("管道泄漏")));
            QVERIFY(!html.contains(QStringLiteral("{{")));
        });
}

// The form is marked unmodified first, so only the delete can set the flag again.
void TestTable5::removingEveryStripOfAKind()
{
    Ttable_5_Form form;
    form.LoadRecord(m_iid);
    FillCompliance(form);
    Taduit_EDIT_Form *k4 = form.licences(4).first();
    k4->MeMo_file->setPlainText(QStringLiteral("危废证"));
    k4->Memo_jg->setPlainText(QStringLiteral("省厅"));
    form.setModified(false);
    // Deleting the only kind-4 strip leaves none of that kind. Table 4 leaves a blank strip
    // instead.
    k4->del_btn->click();
    QVERIFY(form.Modified());
    QCOMPARE(form.licences(4).size(), 0);
    // The draft save stores no kind-4 row. On reload, kind 4 gets a blank strip again.
    verifyDraft(form, QStringLiteral("1000200"));
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_04_sub_xk where FL = '4'")), QStringLiteral("0"));
    form.LoadRecord(m_iid);
    QCOMPARE(form.licences(4).size(), 1);
    QVERIFY(!form.licences(4).first()->RowHasData());
}

void TestTable5::accidentAnswer()
{
    // The header says yes with a count of 2, but no accident row is stored.
    DMOD->Exec(QStringLiteral("insert into tb_dj_04(iid, is_sg, sg_Count) values (?, '1', '2')"), {m_iid});
    Ttable_5_Form form;
    form.LoadRecord(m_iid);
    QVERIFY(form.m_accident.isFirst());
    QCOMPARE(form.accidents().size(), 0); // a load adds no blank accident
    QVERIFY(form.ed_sg_count->isEnabled() && form.btn_add_sg->isEnabled());
    // Answering yes adds a blank strip only when there is none. A second yes keeps the count at 1.
    form.m_accident.first->click();
    QCOMPARE(form.accidents().size(), 1);
    form.m_accident.first->click();
    QCOMPARE(form.accidents().size(), 1);

    // No to a blank strip gives no warning. It clears the count and disables the count box and the
    // add button.
    form.m_accident.second->click(); // a blank strip: nothing to warn about
    QVERIFY(m_messages->boxes.isEmpty());
    QVERIFY(form.ed_sg_count->text().isEmpty() && !form.ed_sg_count->isEnabled() && !form.btn_add_sg->isEnabled());
    form.m_accident.first->click();
    form.accidents().first()->SG_jb->setPlainText(QStringLiteral("一般"));
    // No to a strip holding data warns and keeps the strip.
    form.m_accident.second->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("三年内环境污染事故情况，选无，则需要清除事故描述信息！")});
    QCOMPARE(form.accidents().size(), 1);
    // Removing a strip leaves no blank behind and the other labels as they are.
    form.m_accident.first->click();
    form.btn_add_sg->click();
    // After the first strip is deleted, the remaining one keeps its label 2. The list is not
    // renumbered, and no blank strip is added.
    form.accidents().first()->del_btn->click();
    QCOMPARE(form.accidents().size(), 1);
    QCOMPARE(form.accidents().first()->numberLabel()->text(), QStringLiteral("2"));
}

void TestTable5::notDisclosedEmptiesItsBoxes()
{
    Ttable_5_Form form;
    form.LoadRecord(m_iid);
    FillCompliance(form);
    form.memo_xxgk->setPlainText(QStringLiteral("备注"));
    // No to disclosure empties and disables all four boxes, memo_xxgk included, even though
    // memo_xxgk was enabled before any answer.
    form.m_disclosed.second->click();
    QVERIFY(form.xxgk_date->isBlank() && form.ED_xxgkfs->text().isEmpty() && form.xxgk_nr->toPlainText().isEmpty()
            && form.memo_xxgk->toPlainText().isEmpty());
    for (QWidget *w : {static_cast<QWidget *>(form.xxgk_date), static_cast<QWidget *>(form.ED_xxgkfs),
                       static_cast<QWidget *>(form.xxgk_nr), static_cast<QWidget *>(form.memo_xxgk)})
        QVERIFY(!w->isEnabled());
    // The plan, filing and drill no answers each clear and disable their own boxes in the same
    // way.
    form.m_plan.second->click();
    QVERIFY(form.ed_hjyj_bzsj->isBlank() && !form.ed_hjyj_bzsj->isEnabled());
    form.m_filed.second->click();
    QVERIFY(form.ED_hjyj_badw->text().isEmpty() && !form.ed_hjyj_basj->isEnabled());
    form.m_drill.second->click();
    QVERIFY(form.ED_ylcount->text().isEmpty() && !form.ED_ylcount->isEnabled());
}

// Each row gives the raw text of the masked box and the expected refusal, where an empty refusal
// means the text is accepted. Years from 2051 on, 1900, and months 00 and 13 are refused; 2050 is
// accepted.
void TestTable5::dateBoxRefusals_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("refusal");
    // The fully unfilled mask is accepted, but a partly filled year or month is refused as a bad
    // format.
    QTest::newRow("unfilled") << "____年__月" << "";
    QTest::newRow("filled") << "2013年06月" << "";
    QTest::newRow("last year allowed") << "2050年12月" << "";
    QTest::newRow("half a year") << "20__年06月" << "输入的日期格式不正确！";
    QTest::newRow("no month") << "2013年__月" << "输入的日期格式不正确！";
    QTest::newRow("1900") << "1900年06月" << "输入的年度数据不符合逻辑！";
    QTest::newRow("2051") << "2051年01月" << "输入的年度数据不符合逻辑！";
    QTest::newRow("month 00") << "2013年00月" << "输入的月份数据不符合逻辑！";
    QTest::newRow("month 13") << "2013年13月" << "输入的月份数据不符合逻辑！";
}

void TestTable5::dateBoxRefusals()
{
    QFETCH(QString, edited);
    QFETCH(QString, refusal);
    QCOMPARE(TYearMonthEdit::Refusal(edited), refusal);
}

void TestTable5::refusedDateIsNotTaken()
{
    Ttable_5_Form form;
    // The form is shown and made active because the test checks where focus lands after Return.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.LoadRecord(m_iid);
    form.m_disclosed.first->click();
    form.xxgk_date->setDateText(QStringLiteral("2013年06月"));
    form.xxgk_date->setFocus();
    // Moves the cursor to the start of the box, so the typed digits overwrite the year in the
    // mask.
    form.xxgk_date->home(false);
    QTest::keyClicks(form.xxgk_date, QStringLiteral("1900"));
    // Return on the refused year 1900 shows one message, restores the previous text and returns
    // focus to the box. QTRY waits for the focus to arrive.
    QTest::keyClick(form.xxgk_date, Qt::Key_Return);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("输入的年度数据不符合逻辑！")});
    QCOMPARE(form.xxgk_date->dateText(), QStringLiteral("2013年06月"));
    QTRY_COMPARE(QApplication::focusWidget(), form.xxgk_date);

    m_messages->clear();
    form.xxgk_date->home(false);
    // Six digits fill both the year and the month. The accepted value is taken, and focus leaves
    // the box.
    QTest::keyClicks(form.xxgk_date, QStringLiteral("201407"));
    QTest::keyClick(form.xxgk_date, Qt::Key_Return);
    QVERIFY(m_messages->boxes.isEmpty());
    QCOMPARE(form.xxgk_date->dateText(), QStringLiteral("2014年07月"));
    QVERIFY(QApplication::focusWidget() != form.xxgk_date);
}

void TestTable5::failedAccidentInsertKeepsEveryOldRow()
{
    Ttable_5_Form form;
    form.LoadRecord(m_iid);
    FillCompliance(form);
    QVERIFY(form.SaveRecord(false));
    DMOD->Exec(QStringLiteral("update tb_dj_00 set reg_status = '1000000' where iid = ?"), {m_iid});
    DMOD->CurrentRegStatus = QStringLiteral("1000000");
    m_messages->clear();

    // Set up so that inserting a tb_dj_04_sub_sg row whose sgjb is 拒收 fails.
    RefusedInsert refuse(QStringLiteral("tb_dj_04_sub_sg"), QStringLiteral("sgjb"), QStringLiteral("拒收"));
    form.ED_xxgkfs->setText(QStringLiteral("报纸"));
    form.licences(1).first()->MeMo_file->setPlainText(QStringLiteral("新文号"));
    form.accidents().first()->SG_jb->setPlainText(QStringLiteral("拒收"));
    // The failed save keeps the old disclosure channel from FillCompliance, the old licence
    // numbers, the old accident and the status together. Its message text differs from table 4's.
    QVERIFY(!form.SaveRecord(true));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存数据失败！")});
    QVERIFY(form.Modified());
    QCOMPARE(Stored(QStringLiteral("select xxgk_fs from tb_dj_04")), QStringLiteral("网站"));
    QCOMPARE(Stored(QStringLiteral("select group_concat(FILE_MC order by XH) from tb_dj_04_sub_xk")),
             QStringLiteral("环审〔2012〕8号,排污证001"));
    QCOMPARE(Stored(QStringLiteral("select sgjb from tb_dj_04_sub_sg")), QStringLiteral("一般"));
    QCOMPARE(Status(m_iid), QStringLiteral("1000000"));
}

void TestTable5::attachmentButtons()
{
    // One attachment is stored for each of kinds 02 to 05.
    const QStringList kinds = {QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05")};
    for (const QString &kind : kinds)
        Attach(m_iid, kind, kind + QStringLiteral(".pdf"));
    Ttable_5_Form form;
    form.LoadRecord(m_iid);
    const QStringList captions = {QStringLiteral("附行政许可文件"), QStringLiteral("附一年内环境监测报告"),
                                  QStringLiteral("附清洁生产相关证明文件"), QStringLiteral("附环境应急预案")};
    // btn_attach[i] must open a dialog showing caption i and the file attached under kind i, so
    // the buttons follow the kinds in order.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(AttachmentDialogOf(form.btn_attach[i]), QStringList({captions.at(i), kinds.at(i) + QStringLiteral(".pdf")}));
}

QTEST_MAIN(TestTable5)
#include "tst_table_5.moc"
