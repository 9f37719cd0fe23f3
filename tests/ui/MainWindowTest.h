#pragma once
// Base of the tests that work through the main window with the program's own forms:
// the work region 玄武区 and year 2014 stored, and a new main window for each test.

#include "DataModule.h"
#include "MainForm.h"
#include "TestSupport.h"

#include <QAction>
#include <QTabWidget>
#include <QtTest>

class MainWindowTest : public TestSupport::DatabaseTest
{
    Q_OBJECT
protected:
    void setUpCase() override { RegisterProgramForms(); }
    void setUp() override
    {
        QVERIFY(DMOD->Exec(
            QStringLiteral("insert into initialization(xzqh, xzqh_name, tjnd) values ('320102', '玄武区', '2014')")));
        m_window = std::make_unique<TMain_Form>();
    }
    // Closing the window asks whether to leave.
    void tearDown() override
    {
        m_messages->answers = {QMessageBox::Yes};
        m_window.reset();
    }

    QTabWidget *tabs(const char *name) const { return m_window->findChild<QTabWidget *>(QLatin1String(name)); }
    void trigger(const char *action) { m_window->findChild<QAction *>(QLatin1String(action))->trigger(); }

    // Turns the registration's pages to `page` (and its sub-page) and gives its form.
    template <class Form> Form *showRegistrationPage(const char *page, const char *subControl = nullptr, int subPage = 0)
    {
        tabs("table_pageC")->setCurrentWidget(m_window->findChild<QWidget *>(QLatin1String(page)));
        if (subControl)
            tabs(subControl)->setCurrentIndex(subPage);
        return qobject_cast<Form *>(m_window->activeRegistrationForm());
    }
    // The save command on the page shown, which must succeed.
    void saveShownPage()
    {
        m_messages->clear();
        trigger("dj_save_btn");
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    }

    std::unique_ptr<TMain_Form> m_window;
};
