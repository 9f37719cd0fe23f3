#pragma once
// TDJ_ExportDate_Form ("数据导出"): pick one registration in the region tree and a
// folder, and write its registration data package there.

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

class TDJ_ExportDate_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TDJ_ExportDate_Form(QWidget *parent = nullptr);
    ~TDJ_ExportDate_Form() override;

    // The chosen registration's id; empty while a region node is selected.
    QString ChosenId() const { return m_iid; }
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
    QString m_iid;
};
