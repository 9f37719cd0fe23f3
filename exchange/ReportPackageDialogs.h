#pragma once
// The report package dialogs: TExportDate_Form ("数据导出") writes the reports of
// a region and the work year, or of one enterprise, into a package;
// TimportData_Form ("数据导入") checks a package and replaces the reports it carries.

#include "ReportPackage.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

class TExportDate_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TExportDate_Form(QWidget *parent = nullptr);
    ~TExportDate_Form() override;

    // What "导出" would export now.
    TReportPackage::Selection Selection() const;
    void ExportPackage();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTree();
    void nodeSelected(QTreeWidgetItem *node);
    void chooseFolder();

    QTreeWidget *query_Tree = nullptr;
    QLabel *lab_mc = nullptr;
    QLineEdit *ed_xzqh = nullptr;
    QLineEdit *ed_year = nullptr;
    QLineEdit *E_Exp_path = nullptr;
    QProgressBar *ProgressStatus = nullptr;
    QTreeWidget *Tree = nullptr;
    QAction *exportAct = nullptr;
    QString m_regionCode;
    QString m_iid;
};

class TimportData_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TimportData_Form(QWidget *parent = nullptr);
    ~TimportData_Form() override;

    void OpenPackage(const QString &file);
    void ImportPackage();
    bool IsRunning() const { return m_running; }
    // Whether an import stored its reports (the report list needs refreshing).
    bool Imported() const { return m_imported; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseFile();
    void updateActions();

    QLineEdit *E_Exp_path = nullptr;
    QLineEdit *ed_xzqh = nullptr;
    QLineEdit *ed_year = nullptr;
    QLineEdit *ed_count = nullptr;
    QLineEdit *E_Date = nullptr;
    QProgressBar *ProgressStatus = nullptr;
    QTreeWidget *Tree = nullptr;
    QAction *impAct = nullptr;
    QAction *close_Act = nullptr;
    TReportPackage m_package;
    bool m_running = false;
    bool m_imported = false;
};
