#pragma once
// Stored reports for the regional summaries, written straight into the report
// tables: covers, table one's key chemicals and industry, table two's sheets.

#include "DataModule.h"

#include <QString>
#include <QVariant>
#include <QtTest>

namespace SummaryFixture {

inline void Cover(const QString &iid, const QString &year, const QString &xzqh, const QString &qymc,
                  const QString &industryCode = QString(), const QString &industry = QString())
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid, tb_year, xzqh, qymc) values (?, ?, ?, ?)"),
                       {iid, year, xzqh, qymc}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_01(iid, qymc, hyfl_dm, hyfl_mc) values (?, ?, ?, ?)"),
                       {iid, qymc, industryCode, industry}));
}

// Production and usage in tonnes; a null QVariant stores NULL.
inline void Chemical(const QString &iid, const QString &name, const QVariant &output, const QVariant &usage)
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_01_sub(iid, CP_Name, PRE_Cl, PRE_SYL) values (?, ?, ?, ?)"),
                       {iid, name, output, usage}));
}

// Release and transfer in kilograms; type "1" key chemical, "2" characteristic pollutant.
inline void Sheet(const QString &iid, const QString &no, const QString &name, const QString &type,
                  const QVariant &released, const QVariant &transferred)
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_02(iid, CP_XH, CP_Name, CP_TYPE, ALL_SFL, ZY_ALL_sum) "
                                      "values (?, ?, ?, ?, ?, ?)"),
                       {iid, no, name, type, released, transferred}));
}

// Five reports: three in 南京市 (two in 玄武区, one of them of 2015), one in 无锡市,
// one in 北京市.
inline void Standard()
{
    const QVariant none(QMetaType(QMetaType::Double));
    Cover(QStringLiteral("R1"), QStringLiteral("2014"), QStringLiteral("320102"), QStringLiteral("甲化工"),
          QStringLiteral("2614"), QStringLiteral("有机化学原料制造"));
    Chemical(QStringLiteral("R1"), QStringLiteral("苯"), 2.0, none);
    Chemical(QStringLiteral("R1"), QStringLiteral("甲醇"), 1.25, 3.0);
    Sheet(QStringLiteral("R1"), QStringLiteral("001"), QStringLiteral("苯"), QStringLiteral("1"), 500.0, 250.0);
    Sheet(QStringLiteral("R1"), QStringLiteral("002"), QStringLiteral("二氧化硫"), QStringLiteral("2"), 800.0, none);

    Cover(QStringLiteral("R2"), QStringLiteral("2014"), QStringLiteral("320104"), QStringLiteral("乙制药"),
          QStringLiteral("2710"), QStringLiteral("化学药品原料药制造"));
    Sheet(QStringLiteral("R2"), QStringLiteral("001"), QStringLiteral("苯"), QStringLiteral("1"), 1500.0, 0.0);
    Sheet(QStringLiteral("R2"), QStringLiteral("002"), QStringLiteral("二氧化硫"), QStringLiteral("2"), 200.0, 100.0);

    Cover(QStringLiteral("R3"), QStringLiteral("2014"), QStringLiteral("320205"), QStringLiteral("丙涂料"),
          QStringLiteral("2614"), QStringLiteral("有机化学原料制造"));
    Chemical(QStringLiteral("R3"), QStringLiteral("甲醇"), 0.0, 4.0);

    Cover(QStringLiteral("R4"), QStringLiteral("2014"), QStringLiteral("110101"), QStringLiteral("丁公司"));
    Chemical(QStringLiteral("R4"), QStringLiteral("苯"), 10.0, none);

    Cover(QStringLiteral("R5"), QStringLiteral("2015"), QStringLiteral("320102"), QStringLiteral("甲化工"));
    Chemical(QStringLiteral("R5"), QStringLiteral("苯"), 100.0, 1.0);
}

} // namespace SummaryFixture
