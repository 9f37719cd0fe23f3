#pragma once
// What the package dialogs of both workflows share.
//
// An export dialog (TPackageExportDialog): the region tree on the left; on the
// right what is chosen in it, the work year, the folder the package goes to, the
// progress bar, the message list and the buttons "导出" and "关闭". The workflow
// fills the tree, says what a node chooses and writes the package.
//
// An import dialog (TPackageImportDialog): the package file, the group "导入文件信息"
// with what the package says of itself, the progress bar, the message list and
// the buttons "导入" and "关闭". "导入" asks first; while an import runs the
// dialog cannot be closed. The workflow reads the package and imports it.

#include <QDialog>

#include <initializer_list>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class TPackageExportDialog : public QDialog
{
    Q_OBJECT
public:
    // Writes the package of what is chosen (the button "导出").
    virtual void ExportPackage() = 0;

protected:
    // objectName: the dialog's; choiceCaption: the label beside what is chosen;
    // treeCaption: a group box around the tree, none when empty.
    TPackageExportDialog(const QString &objectName, const QString &choiceCaption, const QString &treeCaption,
                         QWidget *parent);

    QTreeWidget *query_Tree = nullptr;
    QLabel *lab_mc = nullptr;
    QLineEdit *ed_xzqh = nullptr;
    QLineEdit *ed_year = nullptr;
    QLineEdit *E_Exp_path = nullptr;
    QProgressBar *ProgressStatus = nullptr;
    QTreeWidget *Tree = nullptr;
    QAction *exportAct = nullptr;

private:
    void chooseFolder();
};

class TPackageImportDialog : public QDialog
{
    Q_OBJECT
public:
    // Shows what the package at `file` says of itself; "导入" is offered once it
    // names a region.
    void OpenPackage(const QString &file);
    // Asks, then imports the package opened (the button "导入").
    void ImportPackage();
    bool IsRunning() const { return m_running; }

public slots:
    void reject() override;

protected:
    struct TInfoField {
        const char *caption;
        QLineEdit *box;
    };
    // pathName, browseName: the objectNames of the file box and its button.
    TPackageImportDialog(const QString &objectName, const QString &title, const char *pathName, const char *browseName,
                         QWidget *parent);
    // A read-only box for the group "导入文件信息".
    QLineEdit *InfoBox(const char *name);
    // Lays the dialog out, the group's boxes two to a row in the order given;
    // called once by the workflow's constructor.
    void LayOut(std::initializer_list<TInfoField> fields);
    // Fills the group from the package at `file` (the boxes are empty).
    virtual void ReadPackage(const QString &file) = 0;
    // Imports the package read; the progress and messages go to the dialog's.
    virtual void RunImport() = 0;
    void closeEvent(QCloseEvent *event) override;

    QLineEdit *E_path = nullptr;
    QLineEdit *ed_xzqh = nullptr; // the region the package is of; "导入" needs it
    QLineEdit *ed_year = nullptr;
    QLineEdit *E_Date = nullptr;
    QProgressBar *ProgressStatus = nullptr;
    QTreeWidget *Tree = nullptr;
    QAction *impAct = nullptr;
    QAction *close_Act = nullptr;

private:
    void chooseFile();
    void updateActions();

    QPushButton *m_browse = nullptr;
    QList<QLineEdit *> m_info;
    bool m_running = false;
};
