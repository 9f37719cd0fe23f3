#pragma once
// What the report form tests share: a stored cover to work under, the report's
// status read back, and the check table and helpers of the entry-form tests.

#include "../registration/RegTestSupport.h"

namespace ReportTest {

using TestSupport::Stored;

// A saved cover in 玄武区 (320102) for the year 2014 with the status given.
inline QString StartReport(const QString &status = QStringLiteral("1000"))
{
    const QString iid = QStringLiteral("r%1").arg(QDateTime::currentMSecsSinceEpoch());
    DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid, tb_year, qymc, zzjgdm, reg_code, dbr, lxr, xzqh, sheng, shi, "
                              "xian, tbDate, ppr_status) values (?, '2014', '南京镕铧化工有限公司', '12345678X01', "
                              "'320102-0007', '王大明', '李小红', '320102', '江苏省', '南京市', '玄武区', '2014-05-06', ?)"),
               {iid, status});
    DMOD->CurrentReportStatus = status;
    return iid;
}

inline QString PprStatus(const QString &iid)
{
    return Stored(QStringLiteral("select ppr_status from tb_ppr_00 where iid = ?"), {iid});
}

// Base of the report form tests: a stored cover (m_iid) before each test.
class ReportFormTest : public RegTest::RegistrationFormTest
{
    Q_OBJECT
protected:
    void setUp() override { m_iid = StartReport(); }
};

} // namespace ReportTest
