/*
 * The registration import dialog. Choosing a file fills the header boxes from m_package, and
 * RunImport imports that same m_package, asking before overwriting an enterprise already stored.
 * m_package thus carries state from ReadPackage to RunImport, so the import works on the file last
 * read.
 */
#include "ImportRegistrationDialog.h"

#include "MessageLines.h"
#include "ShareCommon.h"

#include <QLineEdit>
#include <QProgressBar>

TDJ_ImportDate_Form::TDJ_ImportDate_Form(QWidget *parent)
    : TPackageImportDialog(QStringLiteral("DJ_ImportDate_Form"), QStringLiteral("登记数据导入"), "E_imp_path",
                           "btn_imp_path", parent)
{
    ed_UNIT = InfoBox("ed_UNIT");
    E_zzjg = InfoBox("E_zzjg");
    ed_registUnitCode = InfoBox("ed_registUnitCode");
    // Six fields, laid out two per row by LayOut, so three rows in this order.
    LayOut({{"登记年度", ed_year},
            {"单位名称", ed_UNIT},
            {"行政区划代码", ed_xzqh},
            {"导出时间", E_Date},
            {"组织机构代码", E_zzjg},
            {"申请登记证号", ed_registUnitCode}});
    ConnectPackage(m_package, Tree, ProgressStatus);
}

TDJ_ImportDate_Form::~TDJ_ImportDate_Form() = default;

void TDJ_ImportDate_Form::ReadPackage(const QString &file)
{
    // On failure the boxes stay empty (OpenPackage cleared them), so ed_xzqh stays empty and
    // import stays disabled.
    if (!m_package.OpenPackage(file))
        return;
    const auto &h = m_package.Header();
    ed_year->setText(h.registYear);
    ed_UNIT->setText(h.registUnit);
    E_Date->setText(h.sendTime);
    E_zzjg->setText(h.registUnitCode);
    ed_xzqh->setText(h.xzqh);
    ed_registUnitCode->setText(h.registCode);
}

void TDJ_ImportDate_Form::RunImport()
{
    // The callback answers the overwrite question: Ok overwrites, and Cancel or closing the box
    // declines.
    const auto result = m_package.ImportPackage([this](const QString &) {
        return Share().ShowMessageBox(QStringLiteral("本地数据库中已经有该企业数据，是否覆盖！"), QStringLiteral("提示"),
                                      QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel, this)
               == QMessageBox::Ok;
    });
    // Only a cancelled import hides the bar; other results leave the progress shown.
    if (result == TRegistrationPackage::ImportResult::Cancelled)
        ProgressStatus->hide();
}
