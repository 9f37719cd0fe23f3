/*
 * Dialog with a backup group (a folder and its start button) and a restore group (a file and its
 * start button). Each start runs its TBackup step synchronously inside the click handler, with
 * lines and progress wired to the list and the bar by ConnectSteps. setRunning() brackets every
 * run: it disables all three buttons, clears the list and shows the bar. m_running also makes
 * reject() and closeEvent() refuse to close the dialog mid-run.
 */
#include "BackupDialog.h"

#include "Backup.h"
#include "MessageLines.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

Tbackup_Form::Tbackup_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("backup_Form"));
    setWindowTitle(QStringLiteral("数据备份恢复"));
    resize(640, 480);

    // The backup folder starts as the desktop and can be typed over.
    E_Exp_path = new QLineEdit(GetDesktopFolder(), this);
    E_Exp_path->setObjectName(QStringLiteral("E_Exp_path"));
    auto *browseFolder = new QPushButton(QStringLiteral("..."), this);
    browseFolder->setObjectName(QStringLiteral("btn_Exp_path"));
    browseFolder->setFixedWidth(32);
    connect(browseFolder, &QPushButton::clicked, this, &Tbackup_Form::chooseFolder);
    exec_Btn = new QPushButton(QStringLiteral("开始"), this);
    exec_Btn->setObjectName(QStringLiteral("exec_Btn"));
    connect(exec_Btn, &QPushButton::clicked, this, &Tbackup_Form::RunBackup);
    auto *backupBox = new QGroupBox(QStringLiteral("数据备份"), this);
    auto *backupRow = new QHBoxLayout(backupBox);
    backupRow->addWidget(new QLabel(QStringLiteral("数据备份文件位置"), backupBox));
    backupRow->addWidget(E_Exp_path, 1);
    backupRow->addWidget(browseFolder);
    backupRow->addWidget(exec_Btn);

    E_IMP_path = new QLineEdit(this);
    E_IMP_path->setObjectName(QStringLiteral("E_IMP_path"));
    // Read-only: only the file chooser or SetRestoreFile() fills it.
    E_IMP_path->setReadOnly(true);
    auto *browseFile = new QPushButton(QStringLiteral("..."), this);
    browseFile->setObjectName(QStringLiteral("btn_IMP_path"));
    browseFile->setFixedWidth(32);
    connect(browseFile, &QPushButton::clicked, this, &Tbackup_Form::chooseFile);
    RzBitBtn4 = new QPushButton(QStringLiteral("开始"), this);
    RzBitBtn4->setObjectName(QStringLiteral("RzBitBtn4"));
    connect(RzBitBtn4, &QPushButton::clicked, this, &Tbackup_Form::RunRestore);
    auto *restoreBox = new QGroupBox(QStringLiteral("数据恢复"), this);
    auto *restoreRow = new QHBoxLayout(restoreBox);
    restoreRow->addWidget(new QLabel(QStringLiteral("选择恢复的数据文件位置"), restoreBox));
    restoreRow->addWidget(E_IMP_path, 1);
    restoreRow->addWidget(browseFile);
    restoreRow->addWidget(RzBitBtn4);

    ProgressStatus = NewProgressBar(this);
    Tree = NewMessageList(QStringLiteral("备份恢复信息"), this);

    RzBitBtn2 = new QPushButton(QStringLiteral("关闭"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tbackup_Form::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn2);

    auto *main = new QVBoxLayout(this);
    main->addWidget(backupBox);
    main->addWidget(restoreBox);
    main->addWidget(ProgressStatus);
    main->addWidget(Tree, 1);
    main->addLayout(buttons);
}

Tbackup_Form::~Tbackup_Form() = default;

void Tbackup_Form::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("选择数据导出的位置"), E_Exp_path->text());
    if (folder.isEmpty())
        return;
    E_Exp_path->setText(QDir::toNativeSeparators(folder));
    // A new folder hides the bar left from an earlier run.
    ProgressStatus->hide();
}

void Tbackup_Form::chooseFile()
{
    QFileDialog dialog(this, QStringLiteral("选择需要恢复的数据文件"), GetDesktopFolder(), QStringLiteral("*.DBK (*.DBK *.dbk)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("DBK"));
    // ExistingFile mode, so the first selected path is an existing file.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SetRestoreFile(dialog.selectedFiles().first());
}

void Tbackup_Form::SetRestoreFile(const QString &file)
{
    E_IMP_path->setText(QDir::toNativeSeparators(file));
}

void Tbackup_Form::setRunning(bool running)
{
    m_running = running;
    // The close button is disabled too; Esc and the title bar's close are stopped by reject() and
    // closeEvent() instead.
    for (QPushButton *b : {exec_Btn, RzBitBtn4, RzBitBtn2})
        b->setEnabled(!running);
    if (running) {
        // The list is cleared at the start, so it shows only this run's lines.
        Tree->clear();
        ProgressStatus->setValue(0);
        ProgressStatus->show();
    } else {
        ProgressStatus->setValue(0);
        ProgressStatus->hide();
    }
}

void Tbackup_Form::RunBackup()
{
    // A second start while a run is going returns without doing anything.
    if (m_running)
        return;
    const QString name = TBackup::BaseName(QDate::currentDate());
    // The name is built from today's date plus .DBK inside the typed folder; a relative folder
    // resolves against the current directory.
    const QString file = QDir(QDir::fromNativeSeparators(E_Exp_path->text().trimmed())).absoluteFilePath(name + QStringLiteral(".DBK"));
    setRunning(true);
    TBackup backup;
    ConnectSteps(backup, Tree, ProgressStatus);
    const bool ok = backup.Backup(file);
    setRunning(false);
    // On failure the reason is already a line in the list; only success gets a box.
    if (ok)
        Share().InfoBox(QStringLiteral("数据备份文件 (  %1.DBK  ) 成功！").arg(name), QStringLiteral("提示"), this);
}

void Tbackup_Form::RunRestore()
{
    if (m_running)
        return;
    const QString file = QDir::fromNativeSeparators(E_IMP_path->text());
    const QString base = QFileInfo(file).completeBaseName();
    setRunning(true);
    TBackup restore;
    ConnectSteps(restore, Tree, ProgressStatus);
    // Any failed Open() shows the same box; the specific reason is in the list.
    bool ok = restore.Open(file);
    if (!ok) {
        setRunning(false);
        Share().InfoBox(QStringLiteral("恢复数据文件不存在，恢复失败！"), QStringLiteral("提示"), this);
        return;
    }
    // Everything the installation holds of its registrations is replaced: ask first.
    if (!Share().AskYesNo(QStringLiteral("恢复将以备份文件中的数据替换本地全部登记数据（替换前的数据先备份在程序目录中），是否继续？"),
                          QStringLiteral("确认"), this)) {
        setRunning(false);
        return;
    }
    // The safety file is named by the current time to the second and is written beside the program
    // before anything is replaced.
    ok = restore.Restore(TBackup::SafetyFile());
    setRunning(false);
    if (ok)
        Share().InfoBox(QStringLiteral("数据文件 (  %1.DBK  ) 恢复成功！").arg(base), QStringLiteral("提示"), this);
}

void Tbackup_Form::reject()
{
    // Esc is ignored while a run is going.
    if (!m_running)
        QDialog::reject();
}

void Tbackup_Form::closeEvent(QCloseEvent *event)
{
    // Closing is ignored while a run is going.
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
