#pragma once
// TDJ_ImportDate_Form ("登记数据导入"): choose a registration data package, see
// whose registration it carries, and store it here.

#include "PackageDialogs.h"
#include "RegistrationPackage.h"

class TDJ_ImportDate_Form : public TPackageImportDialog
{
    Q_OBJECT
public:
    explicit TDJ_ImportDate_Form(QWidget *parent = nullptr);
    ~TDJ_ImportDate_Form() override;

protected:
    void ReadPackage(const QString &file) override;
    void RunImport() override;

private:
    QLineEdit *ed_UNIT = nullptr;
    QLineEdit *E_zzjg = nullptr;
    QLineEdit *ed_registUnitCode = nullptr;
    TRegistrationPackage m_package;
};
