#pragma once
// The report package dialogs: TExportDate_Form ("数据导出") writes the reports of
// a region and the work year, or of one enterprise, into a package;
// TimportData_Form ("数据导入") checks a package and replaces the reports it carries.

#include "PackageDialogs.h"
#include "ReportPackage.h"

class QTreeWidgetItem;

class TExportDate_Form : public TPackageExportDialog
{
    Q_OBJECT
public:
    explicit TExportDate_Form(QWidget *parent = nullptr);
    ~TExportDate_Form() override;

    // What "导出" would export now.
    TReportPackage::Selection Selection() const;
    void ExportPackage() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTree();
    void nodeSelected(QTreeWidgetItem *node);

    QString m_regionCode;
    QString m_iid;
};

class TimportData_Form : public TPackageImportDialog
{
    Q_OBJECT
public:
    explicit TimportData_Form(QWidget *parent = nullptr);
    ~TimportData_Form() override;

    // Whether an import stored its reports (the report list needs refreshing).
    bool Imported() const { return m_imported; }

protected:
    void ReadPackage(const QString &file) override;
    void RunImport() override;

private:
    QLineEdit *ed_count = nullptr;
    TReportPackage m_package;
    bool m_imported = false;
};
