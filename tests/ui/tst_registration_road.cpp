// The whole road of one registration through the main window, with the real
// application form: list, new, save, the other pages, back, reopen, delete.
#include "DataModule.h"
#include "MainForm.h"
#include "QueryListModel.h"
#include "TestSupport.h"
#include "table_1_Frm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace TestSupport;

// TestRegistrationRoad builds its own TMain_Form on the stack inside road(). Its base,
// DatabaseTest, provides the m_messages recorder and the Number query that the checks below read.
class TestRegistrationRoad : public DatabaseTest
{
    Q_OBJECT
private slots:
    void road();

private:
    // Registers the program's forms and commands before the case runs. road() relies on this,
    // because it looks up table_1_Form and actions such as dj_save_btn by object name on the
    // window it creates.
    void setUpCase() override
    {
        RegisterProgramForms();
        RegisterProgramCommands();
    }
};

void TestRegistrationRoad::road()
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into initialization(xzqh, xzqh_name, tjnd) values ('320102', '玄武区', '2019')")));
    TMain_Form window;
    // Looks up an action by its object name and fires it. If no action has that name, QVERIFY2
    // reports the name.
    auto trigger = [&window](const char *name) {
        auto *a = window.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(a, name);
        a->trigger();
    };
    auto tabs = [&window](const char *name) { return window.findChild<QTabWidget *>(QLatin1String(name)); };
    // Counts the visible tabs of table_pageC. Each isTabVisible result adds 0 or 1, so a window
    // showing only the application page gives 1, and the same window after a final save gives 5.
    auto visibleTabs = [&] {
        int n = 0;
        for (int i = 0; i < tabs("table_pageC")->count(); ++i)
            n += tabs("table_pageC")->isTabVisible(i);
        return n;
    };

    // The home list must be current before the new-registration command runs. The form that
    // command opens already carries a fresh, non-empty iid.
    window.EnterRegistration();
    QCOMPARE(window.currentPage(), TMain_Form::HomeList);
    trigger("sSpeedButton6"); // 登记申请
    auto *form = window.findChild<Ttable_1_Form *>(QStringLiteral("table_1_Form"));
    QVERIFY(form);
    QVERIFY(!form->iid().isEmpty());
    QCOMPARE(form->ED_xian->currentText(), QStringLiteral("320102=玄武区"));
    QCOMPARE(visibleTabs(), 1);

    // A draft first: the registration then opens with its application form only.
    form->ED_qymc->setText(QStringLiteral("南京镕铧化工有限公司"));
    // A draft save stores the row but opens no other pages, so the tab count below stays at 1.
    form->btn_draft->click();
    QCOMPARE(m_messages->last(), QStringLiteral("保存草稿成功！"));
    trigger("sBitBtn1"); // 返回主页
    // Returning home reloads the list model. It shows the single stored registration, with
    // reg_status displayed as the draft label rather than the raw status code.
    QCOMPARE(window.registrationModel()->rowCount(), 1);
    QCOMPARE(window.registrationModel()->text(0, QStringLiteral("reg_status")), QStringLiteral("草稿"));
    // Edit reopens the same registration in the same form object. The typed company name comes
    // back and only one tab is visible.
    trigger("sSpeedButton12"); // 编辑
    QCOMPARE(form->ED_qymc->text(), QStringLiteral("南京镕铧化工有限公司"));
    QCOMPARE(visibleTabs(), 1);

    // The final save opens every page and moves to table one.
    form->SetOrgCode(QStringLiteral("12345678X"));
    form->ED_fddbr->setText(QStringLiteral("王大明"));
    form->ED_lxr->setText(QStringLiteral("李小红"));
    form->ck_sc->setChecked(true);
    form->ck_zd->setChecked(true);
    form->ED_tbr->setText(QStringLiteral("赵"));
    form->ED_dh->setText(QStringLiteral("025-84561234"));
    form->ED_mobil->setText(QStringLiteral("13912345678"));
    // The window's save command performs the final save. This requires the organisation code,
    // contacts and phone numbers filled just above, and the checks expect it to reveal all five
    // pages and select tab1_TabSheet.
    trigger("dj_save_btn");
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));
    QCOMPARE(visibleTabs(), 5);
    QCOMPARE(tabs("table_pageC")->currentWidget()->objectName(), QStringLiteral("tab1_TabSheet"));

    trigger("sBitBtn1");
    QCOMPARE(window.registrationModel()->rowCount(), 1);
    QCOMPARE(window.registrationModel()->text(0, QStringLiteral("qymc")), QStringLiteral("南京镕铧化工有限公司"));
    trigger("sSpeedButton12");
    QCOMPARE(visibleTabs(), 5);
    QCOMPARE(form->GetOrgCode(), QStringLiteral("12345678X"));

    // 删除本企业 removes it and starts a fresh application form.
    const QString oldIid = form->iid();
    m_messages->clear();
    // Deleting records three messages in order: the confirmation question and then two success
    // notices. The exact list comparison fails if any message is added or missing.
    trigger("sSpeedButton2");
    QCOMPARE(m_messages->texts(), QStringList({QStringLiteral("是否真的要删除 该企业信息？"), QStringLiteral("删除数据成功！"),
                                            QStringLiteral("数据删除成功！")}));
    // After the delete, tb_dj_00 is empty and the form has restarted with a new iid, a blank name
    // and the current year.
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00")), 0);
    QVERIFY(!form->iid().isEmpty() && form->iid() != oldIid);
    QVERIFY(form->ED_qymc->text().isEmpty());
    QCOMPARE(form->ed_year->text(), QString::number(QDate::currentDate().year()));
    m_messages->answers = {QMessageBox::Yes};
}

QTEST_MAIN(TestRegistrationRoad)
#include "tst_registration_road.moc"
