#pragma once
// TDJ_ExportDate_Form ("数据导出"): pick one registration in the region tree and a
// folder, and write its registration data package there.

#include "PackageDialogs.h"

class QTreeWidgetItem;

class TDJ_ExportDate_Form : public TPackageExportDialog
{
    Q_OBJECT
public:
    explicit TDJ_ExportDate_Form(QWidget *parent = nullptr);
    ~TDJ_ExportDate_Form() override;

    // The chosen registration's id; empty while a region node is selected.
    QString ChosenId() const { return m_iid; }
    void ExportPackage() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTree();
    void nodeSelected(QTreeWidgetItem *node);

    QString m_iid;
};
