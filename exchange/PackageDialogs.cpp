/*
 * Two dialog bases for package exchange. TPackageExportDialog lays out the chooser tree, the
 * chosen item, the work year, an export folder starting at the desktop, the progress bar and
 * message list, and sends its export action to the virtual ExportPackage. TPackageImportDialog
 * creates its widgets in the constructor but leaves the layout to LayOut, which a subclass calls
 * after adding its own InfoBox fields. Choosing a file clears the info boxes and calls
 * ReadPackage. Importing asks for confirmation, then calls RunImport with m_running set, which
 * blocks closing and a second import until it returns.
 */
#include "PackageDialogs.h"

#include "DataModule.h"
#include "MessageLines.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The object name lets the box be found by name, as the subclasses' field names suggest.
static QLineEdit *readOnlyBox(const char *name, QWidget *parent, const QString &text = QString())
{
    auto *b = new QLineEdit(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(true);
    return b;
}

static QHBoxLayout *buttonRow(QWidget *parent, std::initializer_list<QAction *> actions)
{
    // The leading stretch pushes the buttons to the right.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QAction *a : actions)
        buttons->addWidget(ActionButton(a, parent));
    return buttons;
}

static QPushButton *browseButton(const char *name, QWidget *parent)
{
    auto *browse = new QPushButton(QStringLiteral("..."), parent);
    browse->setObjectName(QLatin1String(name));
    browse->setFixedWidth(32);
    return browse;
}

TPackageExportDialog::TPackageExportDialog(const QString &objectName, const QString &choiceCaption,
                                           const QString &treeCaption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("数据导出"));
    resize(820, 560);

    query_Tree = new QTreeWidget(this);
    query_Tree->setObjectName(QStringLiteral("query_Tree"));
    query_Tree->setHeaderHidden(true);
    query_Tree->setMinimumWidth(300);
    QWidget *treeSide = query_Tree;
    // With an empty caption the tree sits bare; otherwise it sits inside a group box with that
    // caption.
    if (!treeCaption.isEmpty()) {
        auto *box = new QGroupBox(treeCaption, this);
        (new QVBoxLayout(box))->addWidget(query_Tree);
        treeSide = box;
    }

    lab_mc = new QLabel(choiceCaption, this);
    lab_mc->setObjectName(QStringLiteral("lab_mc"));
    ed_xzqh = readOnlyBox("ed_xzqh", this);
    // Shows the work year when DMOD exists, else stays empty.
    ed_year = readOnlyBox("ed_year", this, DMOD ? DMOD->WorkYear : QString());
    E_Exp_path = new QLineEdit(GetDesktopFolder(), this);
    E_Exp_path->setObjectName(QStringLiteral("E_Exp_path"));
    QPushButton *browse = browseButton("btn_Exp_path", this);
    connect(browse, &QPushButton::clicked, this, &TPackageExportDialog::chooseFolder);

    ProgressStatus = NewProgressBar(this);
    Tree = NewMessageList(QStringLiteral("导出信息"), this);

    exportAct = new QAction(QStringLiteral("导出"), this);
    exportAct->setObjectName(QStringLiteral("exportAct"));
    // Triggering the action calls the subclass's ExportPackage.
    connect(exportAct, &QAction::triggered, this, [this] { ExportPackage(); });
    auto *closeAct = new QAction(QStringLiteral("关闭"), this);
    closeAct->setObjectName(QStringLiteral("close_Act"));
    connect(closeAct, &QAction::triggered, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(lab_mc, 0, 0);
    // The boxes span columns 1–2 except on the folder row, where column 2 holds the browse button.
    fields->addWidget(ed_xzqh, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("当前执行调查年度"), this), 1, 0);
    fields->addWidget(ed_year, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("选择数据导出的位置"), this), 2, 0);
    fields->addWidget(E_Exp_path, 2, 1);
    fields->addWidget(browse, 2, 2);

    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(ProgressStatus);
    right->addWidget(Tree, 1);
    right->addLayout(buttonRow(this, {exportAct, closeAct}));

    auto *main = new QHBoxLayout(this);
    main->addWidget(treeSide);
    main->addLayout(right, 1);
}

void TPackageExportDialog::chooseFolder()
{
    // Cancelling returns empty and leaves the path as it was.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("选择数据导出的位置"), E_Exp_path->text());
    if (folder.isEmpty())
        return;
    E_Exp_path->setText(QDir::toNativeSeparators(folder));
    // A new folder clears the previous export's messages and hides the bar.
    Tree->clear();
    ProgressStatus->hide();
}

TPackageImportDialog::TPackageImportDialog(const QString &objectName, const QString &title, const char *pathName,
                                           const char *browseName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    resize(720, 560);

    E_path = readOnlyBox(pathName, this);
    m_browse = browseButton(browseName, this);
    connect(m_browse, &QPushButton::clicked, this, &TPackageImportDialog::chooseFile);
    // Created through InfoBox so they join m_info and clear on every OpenPackage.
    ed_xzqh = InfoBox("ed_xzqh");
    ed_year = InfoBox("ed_year");
    E_Date = InfoBox("E_Date");
    ProgressStatus = NewProgressBar(this);
    Tree = NewMessageList(QStringLiteral("导入过程信息"), this);

    impAct = new QAction(QStringLiteral("导入"), this);
    impAct->setObjectName(QStringLiteral("impAct"));
    connect(impAct, &QAction::triggered, this, &TPackageImportDialog::ImportPackage);
    close_Act = new QAction(QStringLiteral("关闭"), this);
    close_Act->setObjectName(QStringLiteral("close_Act"));
    connect(close_Act, &QAction::triggered, this, &TPackageImportDialog::reject);
}

QLineEdit *TPackageImportDialog::InfoBox(const char *name)
{
    QLineEdit *b = readOnlyBox(name, this);
    // Remembered so OpenPackage can clear every header box, the subclass's included.
    m_info << b;
    return b;
}

void TPackageImportDialog::LayOut(std::initializer_list<TInfoField> fields)
{
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("选择导入的数据文件位置"), this));
    fileRow->addWidget(E_path, 1);
    fileRow->addWidget(m_browse);

    auto *info = new QGroupBox(QStringLiteral("导入文件信息"), this);
    auto *grid = new QGridLayout(info);
    // Fields go two per row: for six fields, i from 0 to 5 gives rows 0,0,1,1,2,2, with labels in
    // columns 0 and 2 and boxes in columns 1 and 3.
    int i = 0;
    QWidget *previous = m_browse; // Tab goes through the boxes in the order shown
    for (const TInfoField &f : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), info), i / 2, (i % 2) * 2);
        grid->addWidget(f.box, i / 2, (i % 2) * 2 + 1);
        setTabOrder(previous, f.box);
        previous = f.box;
        ++i;
    }

    auto *main = new QVBoxLayout(this);
    main->addLayout(fileRow);
    main->addWidget(info);
    main->addWidget(ProgressStatus);
    main->addWidget(Tree, 1);
    main->addLayout(buttonRow(this, {impAct, close_Act}));
    // Sets the actions' first enabled state, with import disabled until a file is read.
    updateActions();
}

void TPackageImportDialog::updateActions()
{
    // Import needs a chosen file and a filled ed_xzqh. Since ed_xzqh is cleared before each
    // ReadPackage, a package that could not be read leaves import disabled.
    impAct->setEnabled(!m_running && !E_path->text().isEmpty() && !ed_xzqh->text().isEmpty());
    close_Act->setEnabled(!m_running);
}

void TPackageImportDialog::chooseFile()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择需要导入的数据文件"),
                                                      E_path->text().isEmpty() ? GetDesktopFolder() : E_path->text(),
                                                      QStringLiteral("*.zip (*.zip *.ZIP)"));
    if (!file.isEmpty())
        OpenPackage(file);
}

// The order matters: the boxes and messages are cleared before ReadPackage. The bar is hidden
// again afterwards because reading may show it through the progress sink.
void TPackageImportDialog::OpenPackage(const QString &file)
{
    for (QLineEdit *b : std::as_const(m_info))
        b->clear();
    Tree->clear();
    ProgressStatus->setValue(0);
    ProgressStatus->hide();
    E_path->setText(QDir::toNativeSeparators(file));
    ReadPackage(file);
    ProgressStatus->hide();
    updateActions();
}

void TPackageImportDialog::ImportPackage()
{
    // Guards against re-entry while running and against a trigger while the action is disabled.
    if (m_running || !impAct->isEnabled())
        return;
    if (!Share().AskYesNo(QStringLiteral("请确认是否需要导入？"), QStringLiteral("确认"), this))
        return;
    Tree->clear();
    m_running = true;
    updateActions();
    RunImport();
    // RunImport runs on this thread, so m_running is cleared only once the import has finished.
    m_running = false;
    updateActions();
}

void TPackageImportDialog::reject()
{
    // While an import runs, Escape and the close action do nothing.
    if (!m_running)
        QDialog::reject();
}

void TPackageImportDialog::closeEvent(QCloseEvent *event)
{
    // The window's close button is ignored while an import runs, like reject.
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
