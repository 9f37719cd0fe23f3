#pragma once
// Tbackup_Form ("数据备份恢复"): backs every registration up into a .DBK file and
// restores one, after asking and after keeping the current data beside the program.

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class Tbackup_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Tbackup_Form(QWidget *parent = nullptr);
    ~Tbackup_Form() override;

    // "开始" of each group.
    void RunBackup();
    void RunRestore();
    // The file the restore reads (the file chooser fills it).
    void SetRestoreFile(const QString &file);
    bool IsRunning() const { return m_running; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseFolder();
    void chooseFile();
    void setRunning(bool running);

    QLineEdit *E_Exp_path = nullptr;
    QLineEdit *E_IMP_path = nullptr;
    QProgressBar *ProgressStatus = nullptr;
    QTreeWidget *Tree = nullptr;
    QPushButton *exec_Btn = nullptr;
    QPushButton *RzBitBtn4 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;
    bool m_running = false;
};
