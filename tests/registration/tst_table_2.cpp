// Table one, part one: the enterprise's basic information.
#include "Pickers.h"
#include "PageFill.h"
#include "RegTestSupport.h"
#include "RegionLists.h"
#include "table_1_Frm.h"
#include "table_2_Frm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace TestSupport;
using namespace RegTest;

// A QtTest suite for the second registration table form. It derives from RegistrationFormTest,
// which supplies m_iid, m_messages and the helpers used below. QtTest runs each private slot as a
// separate test.
class TestTable2 : public RegistrationFormTest
{
    Q_OBJECT
private slots:
    // QtTest pairs checksInOrder_data with checksInOrder through the _data suffix. Every row it
    // adds runs once through checksInOrder.
    void checksInOrder_data();
    void checksInOrder();
    void saveAndLoadRoundTrip();
    void parentCompanyNo();
    void parkRules();
    void parkPickerSetsTheLevel();
    void industryPicker();
    void coordinateWarnings();
    void leaveChecksEmptyTheBox();
    void applicationHeaderAndCounty();
    void withoutARecordIdNothingIsSaved();
    void failedSaveKeepsTheOldRowAndStillMarks();
    void keyboardFlowAndCells();
    void attachmentButtons();

private:
};


// Each row breaks one field of an otherwise valid form. It names the message the save check must
// show first and, where given, the widget that should receive focus. The numbers in the row names
// follow the order of the checks. A row with an empty message expects the whole check to pass.
void TestTable2::checksInOrder_data()
{
    using Form = Ttable_2_Form;
    // clear finds a QLineEdit by objectName at run time, so the name must match a child exactly.
    // findChild returns null when no child matches, and this step dereferences the result.
    const auto clear = [](const char *name) {
        return Step<Form>([name](Form &f) { f.findChild<QLineEdit *>(QLatin1String(name))->clear(); });
    };
    // Index -1 leaves the combo box with no current item. Some rows also try index 0 and expect
    // the same message, so the first item counts as not chosen.
    const auto noItem = [](const char *name) {
        return Step<Form>([name](Form &f) { f.findChild<QComboBox *>(QLatin1String(name))->setCurrentIndex(-1); });
    };
    // parent builds a step that answers the parent-company question with its first button and
    // fills affiliation, name and organisation code so the block is complete. Only then does it
    // run more to break one part. With an empty more, the "parent complete" row shows that the
    // full block passes.
    const auto parent = [](const Step<Form> &more) {
        return Step<Form>([more](Form &f) {
            f.m_parent.first->click();
            f.com_lsgx->setCurrentIndex(1);
            f.ED_MQYMC->setText(QStringLiteral("母公司"));
            f.SetParentOrgCode(QStringLiteral("12345678x"));
            more(f);
        });
    };
    // park works the same way for the industrial-park block: it joins a park, picks the city level
    // and names the park, then runs more.
    const auto park = [](const Step<Form> &more) {
        return Step<Form>([more](Form &f) {
            f.m_park.first->click();
            f.yqjb_shi->click();
            f.ed_yqmc->setText(QStringLiteral("化工园"));
            more(f);
        });
    };
    // Each row is {row name, step, expected message, focus widget}. The three park rows leave the
    // focus widget out.
    addChecks<Form>({
        {"1 registration number", clear("ED_gszcID"), "工商注册号不能为空！", "ED_gszcID"},
        {"2 term", clear("ED_yyqx"), "营业期限 不能为空！", "ED_yyqx"},
        {"3 province", noItem("zc_sheng"), "省名称不能为空！", "zc_sheng"},
        {"4 city", noItem("zc_shi"), "市名称不能为空！", "zc_shi"},
        {"5 county", noItem("zc_xian"), "县名称不能为空！", "zc_xian"},
        {"6 township", [](Form &f) { f.zc_xiang->setText(QStringLiteral("  ")); }, "乡（镇）不能为空！", "zc_xiang"},
        {"7 street", clear("zc_jiedao"), "街道不能为空！", "zc_jiedao"},
        {"8 production province", noItem("sc_sheng"), "省名称不能为空！", "sc_sheng"},
        {"10 production county", noItem("sc_xian"), "县名称不能为空！", "sc_xian"},
        {"11 production township", clear("sc_xiang"), "乡（镇）不能为空！", "sc_xiang"},
        {"12 production street", clear("sc_jiedao"), "街道不能为空！", "sc_jiedao"},
        {"13 industry", clear("ED_hydm"), "行业代码不能为空！", "ED_hydm"},
        {"14 parent code", parent([](Form &f) { f.m_parentCells->cell(5)->clear(); }), "母公司组织机构代码 录入不完整！",
         "ED_MJGDM_1"},
        {"15 affiliation", parent([](Form &f) { f.com_lsgx->setCurrentIndex(-1); }), "隶属关系 不能为空！", "com_lsgx"},
        {"15 affiliation not chosen", parent([](Form &f) { f.com_lsgx->setCurrentIndex(0); }), "隶属关系 不能为空！",
         "com_lsgx"},
        {"16 parent name", parent([](Form &f) { f.ED_MQYMC->setText(QStringLiteral(" ")); }), "母公司名称不能为空！",
         "ED_MQYMC"},
        {"parent complete", parent([](Form &) {}), ""},
        {"17 postal code", [](Form &f) { f.SetPostCode(QStringLiteral("21001")); }, "邮政编码 录入不完整！", "postcode_6"},
        {"18 longitude", clear("ED_jd_m"), "中心经度 录入不完整！", "ED_jd_d"},
        {"19 latitude", clear("ED_wd_f"), "中心纬度 录入不完整！", "ED_wd_m"},
        {"20 park level", park([](Form &f) { ClearChoice({f.yqjb_shi}); }), "工业园区级别 录入不完整！"},
        {"21 other level", park([](Form &f) { f.yqjb_qt->click(); }), "其他工业园区说明 录入不完整！"},
        {"22 park name", park([](Form &f) { f.ed_yqmc->clear(); }), "工业园区名称 录入不完整！"},
        {"park without a code", park([](Form &) {}), ""},
        {"23 registration type", noItem("ed_djzclxdm"), "登记注册类型没有选择！", "ed_djzclxdm"},
        {"23 registration type not chosen", [](Form &f) { f.ed_djzclxdm->setCurrentIndex(0); }, "登记注册类型没有选择！",
         "ed_djzclxdm"},
        {"24 capital", clear("ED_zczj"), "注册资金(万元)不能为空！", "ED_zczj"},
        {"26 output", clear("ed_gyzcz"), "工业总产值(万元)不能为空！", "ed_gyzcz"},
        {"28 area", clear("ed_cqmj"), "  厂区面积（㎡） 不能为空！", "ed_cqmj"},
        {"30 staff", clear("ed_qyrs"), "企业人数（人） 不能为空！", "ed_qyrs"},
        {"32 hours", clear("ed_scsj"), " 年生产时间(小时） 不能为空！", "ed_scsj"},
        {"34 size", noItem("com_qygm"), "企业规模 不能为空！", "com_qygm"},
        {"35 opening year", [](Form &f) { f.ed_KYSJ_YEAR->setText(QStringLiteral("199")); }, "开业年度格式不对！",
         "ed_KYSJ_YEAR"},
        {"36 opening month 0", [](Form &f) { f.ed_KYSJ_MOOM->setText(QStringLiteral("0")); }, "开业月份格式不对！",
         "ed_KYSJ_MOOM"},
        {"37 alteration year",
         [](Form &f) { f.ed_GJSJ_YEAR->setText(QString::number(QDate::currentDate().year() + 1)); },
         "扩建时间年度格式不对！", "ed_GJSJ_YEAR"},
        {"38 alteration month", [](Form &f) { f.ed_GJSJ_MOOM->setText(QStringLiteral("13")); }, "扩建时间月份格式不对！",
         "ed_GJSJ_MOOM"},
        {"dates given",
         [](Form &f) {
             // These dates lie inside the accepted ranges: month 12 passes while 13 fails in row
             // 38. With every other field filled by FillEnterprise, the check shows no message.
             f.ed_KYSJ_YEAR->setText(QStringLiteral("1998"));
             f.ed_KYSJ_MOOM->setText(QStringLiteral("3"));
             f.ed_GJSJ_YEAR->setText(QStringLiteral("2010"));
             f.ed_GJSJ_MOOM->setText(QStringLiteral("12"));
         },
         ""},
    });
}

void TestTable2::checksInOrder()
{
    // The first lambda loads registration m_iid. FillEnterprise is what makes the form valid, so
    // each row's step only has to break one field.
    verifyCheck<Ttable_2_Form>([this](Ttable_2_Form &f) { f.LoadRecord(m_iid); }, FillEnterprise);
}

void TestTable2::saveAndLoadRoundTrip()
{
    // Every block is filled here so that all the columns in the query below have a value to
    // compare.
    Ttable_2_Form form;
    form.LoadRecord(m_iid);
    FillEnterprise(form);
    form.m_parent.first->click();
    form.com_lsgx->setCurrentIndex(2);
    // The parent name starts with the text from GbkOnly() and contains single quotes. This checks
    // that the text goes into tb_dj_01 and comes back unchanged.
    const QString parentName = GbkOnly() + QStringLiteral("集团 'A'");
    form.ED_MQYMC->setText(parentName);
    form.SetParentOrgCode(QStringLiteral("ab345678x"));
    form.m_park.first->click();
    form.yqjb_qt->click();
    form.ED_yujb_qt->setText(QStringLiteral("区级园区"));
    form.ed_yqmc->setText(QStringLiteral("玄武化工园"));
    form.SetParkCode(QStringLiteral("320001"));
    form.zc_hao->setText(QStringLiteral("1号"));
    form.ed_KYSJ_YEAR->setText(QStringLiteral("1998"));
    form.ed_KYSJ_MOOM->setText(QStringLiteral("03"));
    // The values in concat_ws follow the select order. For example, IS_MGS is 1 because the parent
    // question got its first answer, and lsgx_code is 20 for affiliation index 2. yqjb is 4 for
    // the "other" level clicked above. gjsj_y was never set, so ifnull turns its null into the
    // final '-'. The status "1100000" is the value verifyRoundTrip expects after the save.
    verifyRoundTrip(
        form, QStringLiteral("1100000"),
        {{QStringLiteral("select concat_ws('|', gszch, yyqx, IS_MGS, lsgx_code, lsgx_name, Mqymc, Mzzjgdm, zc_xzqh, "
                         "sc_xzqh, zc_sheng, zc_shi, zc_xian, sc_sheng, sc_xian, zc_xiang, zc_jd, zc_hao, postCode, "
                         "zxjd_d, zxjd_f, zxjd_m, zxwd_d, jrgyyq, yqjb, yqjb_qt, gyyq_mc, gyyq_dm, hyfl_mc, hyfl_dm, "
                         "zczj, cqmj, qyrs, scsj, qygm_dm, qygm_mc, kysj_y, kysj_m, ifnull(gjsj_y, '-')) "
                         "from tb_dj_01 where iid = ?"),
          QStringLiteral("110000000000001|长期|1|20|省（自治区、直辖市）|%1|ab345678x|110101|320102|北京市|市辖区|东城区|"
                         "江苏省|玄武区|东华门|王府井大街|1号|210018|118|47|5|32|1|4|区级园区|玄武化工园|320001|"
                         "有机化学原料制造|2614|5000|80000|350|7200|2|中型|1998|03|-")
              .arg(parentName)},
         {QStringLiteral("select concat(djzclx_dm, '=', djzclx_mc) from tb_dj_01 where iid = ?"), form.ed_djzclxdm->itemText(1)}},
        [&](Ttable_2_Form &other) {
            // The reload has to restore the enabled and visible state of the dependent widgets,
            // not only their text. Affiliation is enabled again, and the "other" level shows its
            // text box and the picker button.
            QVERIFY(other.m_parent.isFirst() && other.com_lsgx->isEnabled());
            QCOMPARE(ItemCode(other.com_lsgx->currentText()), QStringLiteral("20"));
            QCOMPARE(other.ED_MQYMC->text(), parentName);
            QCOMPARE(other.GetParentOrgCode(), QStringLiteral("ab345678x"));
            QCOMPARE(ChosenRegionCode(other.zc_xian), QStringLiteral("110101"));
            QCOMPARE(ChosenRegionCode(other.sc_xian), QStringLiteral("320102"));
            // m_regionCells mirrors the production county, 320102, not the registration county
            // 110101.
            QCOMPARE(other.m_regionCells->text(), QStringLiteral("320102"));
            QCOMPARE(other.GetPostCode(), QStringLiteral("210018"));
            QVERIFY(other.m_park.isFirst() && other.yqjb_qt->isChecked());
            QVERIFY(other.ED_yujb_qt->isVisibleTo(&other) && other.local_yqdm_btn->isVisibleTo(&other));
            QCOMPARE(other.ED_yujb_qt->text(), QStringLiteral("区级园区"));
            QCOMPARE(other.GetParkCode(), QStringLiteral("320001"));
            // The stored concat shows that the registration-type item text has the form code=name.
            // ItemName takes the name part, which is all the read-only box ed_djzclx shows.
            QCOMPARE(other.ed_djzclx->text(), ItemName(form.ed_djzclxdm->itemText(1)));
            QCOMPARE(other.ed_scsj->text(), QStringLiteral("7200"));
            QCOMPARE(other.com_qygm->currentIndex(), 1);
            // The month is stored and shown as "03", keeping its leading zero.
            QCOMPARE(other.ed_KYSJ_MOOM->text(), QStringLiteral("03"));

            // Rendered fills template dj11. These checks expect park and address text, plus the
            // enterprise name taken from the application row, with no "{{" placeholder left over.
            const QString html = Rendered(other, QStringLiteral("dj11"));
            QVERIFY(html.contains(QStringLiteral("玄武化工园")));
            QVERIFY(html.contains(QStringLiteral("测试企业"))); // from the application row
            QVERIFY(html.contains(QStringLiteral("王府井大街")));
            QVERIFY(!html.contains(QStringLiteral("{{")));
        });
}

// Answering no to the parent question has to clear and disable the parent block. The save must
// then store IS_MGS 0 with null parent columns.
void TestTable2::parentCompanyNo()
{
    Ttable_2_Form form;
    form.LoadRecord(m_iid);
    QVERIFY(form.m_parent.isSecond() && form.m_park.isSecond()); // a load switches both off
    QVERIFY(!form.com_lsgx->isEnabled() && !form.ED_MQYMC->isEnabled() && !form.m_parentCells->isEnabled());
    FillEnterprise(form);
    form.m_parent.first->click();
    form.com_lsgx->setCurrentIndex(1);
    form.ED_MQYMC->setText(QStringLiteral("母公司"));
    form.SetParentOrgCode(QStringLiteral("123456789"));
    // Switching to no after filling resets affiliation to -1 and empties the name and code cells.
    // Because of this, the save below writes nulls instead of the values typed a moment earlier.
    form.m_parent.second->click();
    QCOMPARE(form.com_lsgx->currentIndex(), -1);
    QVERIFY(form.ED_MQYMC->text().isEmpty() && form.m_parentCells->text().isEmpty());
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', IS_MGS, ifnull(Mqymc,'-'), ifnull(Mzzjgdm,'-'), ifnull(lsgx_code,'-'), "
                                   "ifnull(lsgx_name,'-')) from tb_dj_01")),
             QStringLiteral("0|-|-|-|-"));

    // A stored "0" shows no parent data even when the parent columns hold some.
    DMOD->Exec(QStringLiteral("update tb_dj_01 set Mqymc = '旧母公司', Mzzjgdm = '987654321', lsgx_code = '10'"));
    // The reload goes by IS_MGS. With 0 stored, it ignores the parent columns that the update
    // above filled.
    form.LoadRecord(m_iid);
    QVERIFY(form.ED_MQYMC->text().isEmpty() && form.m_parentCells->text().isEmpty());
    QCOMPARE(form.com_lsgx->currentIndex(), -1);
}

// The park widgets follow the answer and the level: the picker button is shown only after joining,
// and the "other" box only while the "other" level is chosen.
void TestTable2::parkRules()
{
    Ttable_2_Form form;
    form.LoadRecord(m_iid);
    FillEnterprise(form);
    QVERIFY(!form.local_yqdm_btn->isVisibleTo(&form));
    form.m_park.first->click();
    QVERIFY(form.local_yqdm_btn->isVisibleTo(&form) && !form.ED_yujb_qt->isVisibleTo(&form));
    form.yqjb_qt->click();
    QVERIFY(form.ED_yujb_qt->isVisibleTo(&form));
    form.ED_yujb_qt->setText(QStringLiteral("其他园区"));
    form.yqjb_shi->click(); // leaving "其他" empties and hides its box
    QVERIFY(form.ED_yujb_qt->text().isEmpty() && !form.ED_yujb_qt->isVisibleTo(&form));
    // A name typed by hand with no code.
    form.ed_yqmc->setText(QStringLiteral("手填园区"));
    // The bracketed concat tells an empty code apart from null. MySQL concat gives null if any
    // part is null, so "[]" means gyyq_dm holds an empty string. yqjb is 3 for the city level
    // clicked above.
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', jrgyyq, yqjb, ifnull(yqjb_qt,'-'), gyyq_mc, concat('[', gyyq_dm, ']')) "
                                   "from tb_dj_01")),
             QStringLiteral("1|3|-|手填园区|[]"));

    // A code is set first so the next step can show that leaving the park clears it. Leaving also
    // clears the name, cells and level, disables the level buttons and stores jrgyyq 0 with null
    // for the rest.
    form.SetParkCode(QStringLiteral("320001"));
    form.m_park.second->click();
    QVERIFY(form.ed_yqmc->text().isEmpty() && form.m_parkCells->text().isEmpty() && form.ParkLevelCode().isEmpty());
    QVERIFY(!form.yqjb_gj->isEnabled() && !form.local_yqdm_btn->isVisibleTo(&form));
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', jrgyyq, ifnull(yqjb,'-'), ifnull(yqjb_qt,'-'), ifnull(gyyq_mc,'-'), "
                                   "ifnull(gyyq_dm,'-')) from tb_dj_01")),
             QStringLiteral("0|-|-|-|-"));
}

void TestTable2::parkPickerSetsTheLevel()
{
    // This adds a national-class park in the production province. The last line of the test
    // deletes it again.
    DMOD->Exec(QStringLiteral("insert into d_gyyq(yqdm, sheng, yqfl, qymc) values ('321001', '江苏省', '国家级', '测试国家园')"));
    Ttable_2_Form form;
    form.LoadRecord(m_iid);
    FillEnterprise(form);
    form.m_park.first->click();
    form.yqjb_shi->click();
    // pick queues its picker steps on a zero-delay timer before clicking the button. The lambda
    // runs once control returns to an event loop, so it can drive the picker that the click opens.
    // The button click comes last.
    const auto pick = [&form](const QString &code) {
        QTimer::singleShot(0, &form, [&form, code] {
            Tsel_gyqu_Form *picker = form.parkPicker();
            QVERIFY(picker && picker->isVisible());
            // Only the parks of the production site's province are offered.
            for (int r = 0; r < picker->grid()->rowCount(); ++r) {
                // Every code must start with 32, the province prefix of the production county
                // 320102 that FillEnterprise sets.
                QVERIFY(picker->grid()->item(r, 0)->text().startsWith(QStringLiteral("32")));
                if (picker->grid()->item(r, 0)->text() == code)
                    picker->grid()->setCurrentCell(r, 0);
            }
            picker->AcceptCurrent();
        });
        form.local_yqdm_btn->click();
    };
    pick(QStringLiteral("321001"));
    QCOMPARE(form.GetParkCode(), QStringLiteral("321001"));
    QCOMPARE(form.ed_yqmc->text(), QStringLiteral("测试国家园"));
    QVERIFY(form.yqjb_gj->isChecked());
    // 320003 is a park already in d_gyyq. Picking it replaces the national level from the first
    // pick with the provincial one, and the form counts as modified.
    pick(QStringLiteral("320003"));
    QCOMPARE(form.ed_yqmc->text(), QStringLiteral("苏州工业园区"));
    QVERIFY(form.yqjb_sheng->isChecked());
    QVERIFY(form.Modified());
    DMOD->Exec(QStringLiteral("delete from d_gyyq where yqdm = '321001'"));
}

void TestTable2::industryPicker()
{
    Ttable_2_Form form;
    // This test sends real key events, so the form has to be shown and active before it can take
    // focus.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.LoadRecord(m_iid);
    // A key in the empty code box opens the picker; the class chosen there fills both boxes.
    QTimer::singleShot(0, &form, [&form] {
        Tsel_hy_Form *picker = form.industryPicker();
        QVERIFY(picker && picker->isVisible());
        QVERIFY(picker->LocateCode(QStringLiteral("2614")));
        picker->findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    });
    // The timer was queued first, so its lambda handles the picker that this key press opens. The
    // typed "2" is not kept; the picked code 2614 fills the box instead.
    form.ED_hydm->setFocus();
    QTest::keyClick(form.ED_hydm, Qt::Key_2);
    QCOMPARE(form.ED_hydm->text(), QStringLiteral("2614"));
    QCOMPARE(form.ED_hymc->text(), QStringLiteral("有机化学原料制造"));
    QVERIFY(form.Modified());
    // Reopened, it stands on the stored class; other keys are dropped, Backspace clears.
    QTimer::singleShot(0, &form, [&form] {
        QCOMPARE(form.industryPicker()->GetSelCode(), QStringLiteral("2614"));
        form.industryPicker()->reject();
    });
    // Clicking hyfl_dm opens the picker again on the stored 2614. The lambda closes it with
    // reject, so the code stays. The "5" typed after that is dropped, while Backspace empties both
    // the code and the name.
    form.hyfl_dm->click();
    QTest::keyClick(form.ED_hydm, Qt::Key_5);
    QCOMPARE(form.ED_hydm->text(), QStringLiteral("2614"));
    QTest::keyClick(form.ED_hydm, Qt::Key_Backspace);
    QVERIFY(form.ED_hydm->text().isEmpty() && form.ED_hymc->text().isEmpty());
    // The name takes no typing.
    QVERIFY(form.ED_hymc->isReadOnly() && form.ed_djzclx->isReadOnly());
}

// Leaving a degree box with an out-of-range value shows a warning but keeps the value, and focus
// comes back to the box. The bounds are inclusive: 73 and 135 pass while 72 fails.
void TestTable2::coordinateWarnings()
{
    Ttable_2_Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.LoadRecord(m_iid);
    FillEnterprise(form);
    // leave sets the text and presses Return, which the form handles as leaving the box.
    const auto leave = [](QLineEdit *box, const QString &value) {
        box->setFocus();
        box->setText(value);
        QTest::keyClick(box, Qt::Key_Return);
    };
    leave(form.ED_jd_d, QStringLiteral("72"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("经度的范围：东经73°~ 东经135°")});
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("警告"));
    QCOMPARE(form.ED_jd_d->text(), QStringLiteral("72"));
    // Focus comes back through the event loop, so QTRY_COMPARE polls instead of comparing at once.
    QTRY_COMPARE(QApplication::focusWidget(), form.ED_jd_d);
    m_messages->clear();
    for (const char *ok : {"73", "135"}) {
        leave(form.ED_jd_d, QLatin1String(ok));
        QVERIFY(m_messages->boxes.isEmpty());
    }
    leave(form.ED_wd_d, QStringLiteral("54"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("纬度范围：北纬4°~北纬53°")});
    // The final save does not check the range.
    form.ED_jd_d->setText(QStringLiteral("136"));
    m_messages->clear();
    QVERIFY(form.SaveRecord(false));
    // Both values are outside their ranges yet stored: 136 set just above, and 54 left over from
    // the latitude step.
    QCOMPARE(Stored(QStringLiteral("select concat(zxjd_d, '/', zxwd_d) from tb_dj_01")), QStringLiteral("136/54"));
}

// Unlike the coordinate warnings, these leave checks empty the box and move focus away. Each
// rejected case expects its message with Ok and Cancel buttons. Each accepted case is a boundary
// value that stays in the box.
void TestTable2::leaveChecksEmptyTheBox()
{
    Ttable_2_Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.LoadRecord(m_iid);
    struct Case {
        QLineEdit *box;
        const char *value;
        const char *message; // empty: accepted
    };
    // The bounds come in pairs: hours 8760 passes and 8761 fails, seconds 59 passes and 60 fails.
    // Month 0 passes here even though the save check rejects opening month 0 in row 36. The year
    // pair uses two different boxes, with 1899 rejected on the alteration year and 1900 accepted
    // on the opening year.
    const QList<Case> cases = {{form.ed_scsj, "8761", "数据应在0-8760之间!"}, {form.ed_scsj, "8760", ""},
                               {form.ED_jd_f, "60", "分填写不正确!"},      {form.ED_wd_m, "60", "秒填写不正确!"},
                               {form.ED_wd_m, "59", ""},                  {form.ed_KYSJ_MOOM, "13", "月份填写不正确!"},
                               {form.ed_KYSJ_MOOM, "0", ""},              {form.ed_GJSJ_YEAR, "1899", "年度填写不正确!"},
                               {form.ed_KYSJ_YEAR, "1900", ""}};
    for (const Case &c : cases) {
        m_messages->clear();
        c.box->setFocus();
        c.box->setText(QLatin1String(c.value));
        QTest::keyClick(c.box, Qt::Key_Return);
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            QVERIFY2(m_messages->boxes.isEmpty(), c.value);
            QCOMPARE(c.box->text(), QLatin1String(c.value));
        } else {
            QCOMPARE(m_messages->texts(), QStringList{message});
            QCOMPARE(m_messages->boxes.last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
            QVERIFY(c.box->text().isEmpty());
            QVERIFY(QApplication::focusWidget() != c.box);
        }
    }
}

void TestTable2::applicationHeaderAndCounty()
{
    // The application form as it stands on screen, saved or not.
    Ttable_1_Form app;
    app.ED_qymc->setText(QStringLiteral("江苏某化工有限公司"));
    app.ED_fddbr->setText(QStringLiteral("王五"));
    const QString code = QStringLiteral("12345678X01");
    app.SetOrgCode(code);
    app.SelectRegion(QStringLiteral("320102"));
    QLineEdit *name = app.ED_qymc;

    Ttable_2_Form form;
    // The lambda holds app by reference, so each LoadRecord reads the application form as it is at
    // that moment. That is why the rename below shows up without saving app.
    form.setHeadSource([&app] { return app.headData(); });
    form.LoadRecord(m_iid);
    QCOMPARE(form.ED_qydm->text(), QStringLiteral("江苏某化工有限公司"));
    QCOMPARE(form.ED_fddbr->text(), QStringLiteral("王五"));
    QCOMPARE(form.m_orgCells->text(), code);
    QCOMPARE(ChosenRegionCode(form.sc_xian), QStringLiteral("320102"));
    QCOMPARE(form.m_regionCells->text(), QStringLiteral("320102"));
    // Filling the header and county from the application must not mark this form as modified.
    QVERIFY(!form.Modified());

    // A stored production county wins over the application form's.
    FillEnterprise(form);
    form.SelectAddressRegion(Ttable_2_Form::Address::Production, QStringLiteral("110105"));
    QVERIFY(form.SaveRecord(false));
    // Only the on-screen name changes; app is never saved.
    name->setText(QStringLiteral("改名后"));
    form.LoadRecord(m_iid);
    QCOMPARE(ChosenRegionCode(form.sc_xian), QStringLiteral("110105"));
    QCOMPARE(form.m_regionCells->text(), QStringLiteral("110105"));
    QCOMPARE(form.ED_qydm->text(), QStringLiteral("改名后")); // as on screen, saved or not
}

void TestTable2::withoutARecordIdNothingIsSaved()
{
    Ttable_2_Form form;
    // An empty id makes the load report the UUID error right away.
    form.LoadRecord(QString());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("系统创建系统UUID失败！本系统不能正确使用，请联系系统管理员。")});
    m_messages->clear();
    FillEnterprise(form);
    // A save with true fails too and shows the same UUID message first. iid stays empty and
    // tb_dj_01 gets no row.
    QVERIFY(!form.SaveRecord(true));
    QCOMPARE(m_messages->texts().first(), QStringLiteral("系统创建系统UUID失败！本系统不能正确使用，请联系系统管理员。"));
    QVERIFY(form.iid().isEmpty());
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_01")), QStringLiteral("0"));
}

void TestTable2::failedSaveKeepsTheOldRowAndStillMarks()
{
    Ttable_2_Form form;
    form.LoadRecord(m_iid);
    FillEnterprise(form);
    // This stores a draft first, so the table has an old row and the status is "1200000" before
    // the failing save.
    verifyDraft(form, QStringLiteral("1200000"));
    m_messages->clear();
    // refuse makes the database refuse an insert into tb_dj_01 whose gszch is 999. This step
    // depends on that refusal while refuse stays in scope.
    RefusedInsert refuse(QStringLiteral("tb_dj_01"), QStringLiteral("gszch"), QStringLiteral("999"));
    form.ED_gszcID->setText(QStringLiteral("999"));
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息失败！")});
    // Count 1 joined with the old number "110000000000001" gives "1110000000000001", which proves
    // the earlier draft row survived the failed save.
    QCOMPARE(Stored(QStringLiteral("select concat(count(*), gszch) from tb_dj_01")), QStringLiteral("1110000000000001"));
    // This part marks its position after every attempt.
    QCOMPARE(Status(m_iid), QStringLiteral("1100000"));
}

void TestTable2::keyboardFlowAndCells()
{
    Ttable_2_Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.LoadRecord(m_iid);
    form.ED_gszcID->setFocus();
    // Return moves focus to the next box, and Down from the term box goes to the first parent
    // answer.
    QTest::keyClick(form.ED_gszcID, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.ED_yyqx);
    QTest::keyClick(form.ED_yyqx, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form.m_parent.first);
    // Parent code cells keep the case typed; cell 9 takes digits and X only.
    form.m_parent.first->click();
    QLineEdit *c1 = form.m_parentCells->cell(1);
    c1->setFocus();
    // Each code cell takes one character and then moves focus to the next cell. The lower-case "a"
    // and "b" are kept as typed, so the joined text is "ab".
    QTest::keyClick(c1, Qt::Key_A);
    QCOMPARE(QApplication::focusWidget(), form.m_parentCells->cell(2));
    QTest::keyClicks(form.m_parentCells->cell(2), QStringLiteral("b"));
    QCOMPARE(form.m_parentCells->text(), QStringLiteral("ab"));
    form.m_parentCells->cell(9)->setFocus();
    // Cell 9 drops B but keeps the lower-case x.
    QTest::keyClick(form.m_parentCells->cell(9), Qt::Key_B);
    QVERIFY(form.m_parentCells->cell(9)->text().isEmpty());
    QTest::keyClicks(form.m_parentCells->cell(9), QStringLiteral("x"));
    QCOMPARE(form.m_parentCells->cell(9)->text(), QStringLiteral("x"));
    // Postal cells take digits only; the number boxes too.
    form.m_postCells->cell(1)->setFocus();
    // Of "a2", only the digit is kept. GetPostCode returns the partial "2" made from the filled
    // cells.
    QTest::keyClicks(form.m_postCells->cell(1), QStringLiteral("a2"));
    QCOMPARE(form.GetPostCode(), QStringLiteral("2"));
    form.ED_zczj->setFocus();
    // The point in "12.5" is dropped, giving "125", so the capital box takes whole digits only.
    QTest::keyClicks(form.ED_zczj, QStringLiteral("12.5"));
    QCOMPARE(form.ED_zczj->text(), QStringLiteral("125"));
    QVERIFY(form.Modified());
}

void TestTable2::attachmentButtons()
{
    // Each attachment is stored under a field type: 01 for the licence button and 07 for the plan
    // button. Each dialog lists its title followed by the file names of its type.
    Attach(m_iid, QStringLiteral("01"), QStringLiteral("执照.jpg"));
    Attach(m_iid, QStringLiteral("07"), QStringLiteral("平面图.dwg"));
    Ttable_2_Form form;
    form.LoadRecord(m_iid);
    QCOMPARE(AttachmentDialogOf(form.btn_licence_attach),
             QStringList({QStringLiteral("附营业执照复印件"), QStringLiteral("执照.jpg")}));
    QCOMPARE(AttachmentDialogOf(form.btn_plan_attach),
             QStringList({QStringLiteral("附总平面布置图"), QStringLiteral("平面图.dwg")}));
}

// QTEST_MAIN provides main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestTable2)
#include "tst_table_2.moc"
