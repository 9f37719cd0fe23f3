#include "RegistrationTables.h"
#include "Attachments.h"
#include "DataModule.h"

const QStringList &RegistrationTables()
{
    static const QStringList tables = {
        QStringLiteral("tb_dj_00"),        QStringLiteral("tb_dj_01"),        QStringLiteral("tb_dj_02"),
        QStringLiteral("tb_dj_03"),        QStringLiteral("tb_dj_03_sub"),    QStringLiteral("tb_dj_04"),
        QStringLiteral("tb_dj_04_sub_sg"), QStringLiteral("tb_dj_04_sub_xk"), QStringLiteral("tb_dj_05"),
        QStringLiteral("tb_dj_05_cp"),     QStringLiteral("tb_dj_05_fl"),     QStringLiteral("tb_dj_05_fq"),
        QStringLiteral("tb_dj_05_fs"),     QStringLiteral("tb_dj_05_gf"),     QStringLiteral("tb_dj_05_tz"),
        QStringLiteral("tb_dj_05_yl"),     QStringLiteral("tb_dj_06"),        QStringLiteral("tb_dj_06_fx"),
        QStringLiteral("tb_dj_06_zc"),     QStringLiteral("tb_dj_06_zf"),     QStringLiteral("tb_dj_07"),
        QStringLiteral("tb_dj_07_fq_zcl"), QStringLiteral("tb_dj_07_fqpk"),   QStringLiteral("tb_dj_07_fs_ycl"),
        QStringLiteral("tb_dj_07_fs_zcl"), QStringLiteral("tb_dj_07_fspk"),   QStringLiteral("tb_dj_07_gf_zcl"),
        QStringLiteral("tb_dj_07_tz"),
    };
    return tables;
}

bool IsDuplicateRegistration(const QString &iid, const QString &year, const QString &orgCode)
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from TB_dj_00 where reg_year = ? and zzjgdm = ? "
                                              "and iid <> ? limit 1"),
                               {year, orgCode, iid});
    return q.next();
}

// Everything that carries a registration's iid: its tables and its attachment rows.
static QStringList rowTables()
{
    return RegistrationTables() + QStringList{QStringLiteral("tb_attachment")};
}

bool DeleteRegistrationRows(const QString &iid)
{
    return DeleteRowsIn(rowTables(), iid);
}

bool DeleteRegistration(const QString &iid)
{
    return DeleteRecordRows(rowTables(), QStringLiteral("tb_attachment"), iid);
}

QString RegistrationListStatement(bool withYear)
{
    QString sql = QStringLiteral(
        "select iid,reg_year,qymc,zzjgdm,"
        "case when wxhxphd_sc ='1' then '生产' else '' end as wxhxphd_sc, "
        "case when wxhxphd_sy ='1' then '使用' else '' end as wxhxphd_sy,"
        "case when wxhxplx_zd ='1' then '重点环境管理危险化学品' else '' end as wxhxplx_zd,"
        "case when wxhxplx_qt ='1' then '其他危险化学品' else '' end as wxhxplx_qt, "
        "case when djlx ='1' then '期满换证' else '首次登记' end as djlx, "
        "case when reg_status ='1' then '完成' else '草稿' end as reg_status "
        "from TB_dj_00 where 1=1");
    if (withYear)
        sql += QStringLiteral(" and reg_year = ?");
    return sql + QStringLiteral(" order by qymc asc");
}

QSqlQuery RegistrationListQuery(const QString &year)
{
    const bool withYear = !year.isEmpty();
    return DMOD->Select(RegistrationListStatement(withYear), withYear ? QVariantList{year} : QVariantList());
}
