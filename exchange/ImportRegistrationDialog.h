#pragma once
// TDJ_ImportDate_Form ("登记数据导入"): choose a registration data package, see
// whose registration it carries, and store it here.

#include "RegistrationPackage.h"

#include <QDialog>

class QAction;
class QLineEdit;
class QProgressBar;
class QTreeWidget;

class TDJ_ImportDate_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TDJ_ImportDate_Form(QWidget *parent = nullptr);
    ~TDJ_ImportDate_Form() override;

    void OpenPackage(const QString &file);
    void ImportPackage();
    bool IsRunning() const { return m_running; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseFile();
    void updateActions();
    QLineEdit *box(const char *name);

    QLineEdit *E_imp_path = nullptr;
    QLineEdit *ed_year = nullptr;
    QLineEdit *ed_UNIT = nullptr;
    QLineEdit *ed_xzqh = nullptr;
    QLineEdit *E_Date = nullptr;
    QLineEdit *E_zzjg = nullptr;
    QLineEdit *ed_registUnitCode = nullptr;
    QProgressBar *ProgressStatus = nullptr;
    QTreeWidget *Tree = nullptr;
    QAction *impAct = nullptr;
    QAction *close_Act = nullptr;
    TRegistrationPackage m_package;
    bool m_running = false;
};
