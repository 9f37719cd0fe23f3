#include "ImportRegistrationDialog.h"

#include "MessageLines.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QAction>
#include <QCloseEvent>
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

TDJ_ImportDate_Form::TDJ_ImportDate_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DJ_ImportDate_Form"));
    setWindowTitle(QStringLiteral("登记数据导入"));
    resize(720, 560);

    E_imp_path = box("E_imp_path");
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btn_imp_path"));
    browse->setFixedWidth(32);
    connect(browse, &QPushButton::clicked, this, &TDJ_ImportDate_Form::chooseFile);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("选择导入的数据文件位置"), this));
    fileRow->addWidget(E_imp_path, 1);
    fileRow->addWidget(browse);

    ed_year = box("ed_year");
    ed_UNIT = box("ed_UNIT");
    ed_xzqh = box("ed_xzqh");
    E_Date = box("E_Date");
    E_zzjg = box("E_zzjg");
    ed_registUnitCode = box("ed_registUnitCode");
    auto *info = new QGroupBox(QStringLiteral("导入文件信息"), this);
    auto *grid = new QGridLayout(info);
    const struct {
        const char *caption;
        QLineEdit *box;
    } fields[] = {{"登记年度", ed_year},   {"单位名称", ed_UNIT}, {"行政区划代码", ed_xzqh},
                  {"导出时间", E_Date},    {"组织机构代码", E_zzjg}, {"申请登记证号", ed_registUnitCode}};
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(fields[i].caption), info), i / 2, (i % 2) * 2);
        grid->addWidget(fields[i].box, i / 2, (i % 2) * 2 + 1);
    }

    ProgressStatus = new QProgressBar(this);
    ProgressStatus->setObjectName(QStringLiteral("ProgressStatus"));
    ProgressStatus->setRange(0, 100);
    ProgressStatus->hide();
    Tree = NewMessageList(QStringLiteral("导入过程信息"), this);
    ConnectPackage(m_package, Tree, ProgressStatus);

    impAct = new QAction(QStringLiteral("导入"), this);
    impAct->setObjectName(QStringLiteral("impAct"));
    connect(impAct, &QAction::triggered, this, &TDJ_ImportDate_Form::ImportPackage);
    close_Act = new QAction(QStringLiteral("关闭"), this);
    close_Act->setObjectName(QStringLiteral("close_Act"));
    connect(close_Act, &QAction::triggered, this, &TDJ_ImportDate_Form::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ActionButton(impAct, this));
    buttons->addWidget(ActionButton(close_Act, this));

    auto *main = new QVBoxLayout(this);
    main->addLayout(fileRow);
    main->addWidget(info);
    main->addWidget(ProgressStatus);
    main->addWidget(Tree, 1);
    main->addLayout(buttons);
    updateActions();
}

TDJ_ImportDate_Form::~TDJ_ImportDate_Form() = default;

QLineEdit *TDJ_ImportDate_Form::box(const char *name)
{
    auto *b = new QLineEdit(this);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(true);
    return b;
}

void TDJ_ImportDate_Form::updateActions()
{
    impAct->setEnabled(!m_running && !E_imp_path->text().isEmpty() && !ed_xzqh->text().isEmpty());
    close_Act->setEnabled(!m_running);
}

void TDJ_ImportDate_Form::chooseFile()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择需要导入的数据文件"),
                                                      E_imp_path->text().isEmpty() ? GetDesktopFolder()
                                                                                   : E_imp_path->text(),
                                                      QStringLiteral("*.zip (*.zip *.ZIP)"));
    if (!file.isEmpty())
        OpenPackage(file);
}

void TDJ_ImportDate_Form::OpenPackage(const QString &file)
{
    for (QLineEdit *b : {ed_year, ed_UNIT, ed_xzqh, E_Date, E_zzjg, ed_registUnitCode, E_imp_path})
        b->clear();
    Tree->clear();
    ProgressStatus->setValue(0);
    ProgressStatus->hide();
    E_imp_path->setText(QDir::toNativeSeparators(file));
    if (m_package.OpenPackage(file)) {
        const auto &h = m_package.Header();
        ed_year->setText(h.registYear);
        ed_UNIT->setText(h.registUnit);
        E_Date->setText(h.sendTime);
        E_zzjg->setText(h.registUnitCode);
        ed_xzqh->setText(h.xzqh);
        ed_registUnitCode->setText(h.registCode);
    }
    ProgressStatus->hide();
    updateActions();
}

void TDJ_ImportDate_Form::ImportPackage()
{
    if (m_running || !impAct->isEnabled())
        return;
    if (!Share().AskYesNo(QStringLiteral("请确认是否需要导入？"), QStringLiteral("确认"), this))
        return;
    Tree->clear();
    m_running = true;
    updateActions();
    const auto result = m_package.ImportPackage([this](const QString &) {
        return Share().ShowMessageBox(QStringLiteral("本地数据库中已经有该企业数据，是否覆盖！"), QStringLiteral("提示"),
                                      QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel, this)
               == QMessageBox::Ok;
    });
    if (result == TRegistrationPackage::ImportResult::Cancelled)
        ProgressStatus->hide();
    m_running = false;
    updateActions();
}

void TDJ_ImportDate_Form::reject()
{
    if (!m_running)
        QDialog::reject();
}

void TDJ_ImportDate_Form::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
