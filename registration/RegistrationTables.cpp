/*
 * Declares the tables of a registration once and derives everything else from that one
 * declaration: the table list, the duplicate check, both deletes, the list statements and the
 * carry-over into a later year. Each function reads the static TTableDecls returned by
 * RegistrationDeclaration, so the deletes and the carry-over work from the same tables. Only
 * RegistrationTables drops the attachment table.
 */
#include "RegistrationTables.h"
#include "RegistrationCarryOver.h"
#include "Attachments.h"
#include "DataModule.h"
#include "RecordCopy.h"

const TTableDecls &RegistrationDeclaration()
{
    using T = TTableDecl;
    // Rows of a production line's tables belong to its tb_dj_05 row by scxhx.
    auto lineRows = [](const char *element) { return T::Of(element).key("scxhx").order("xh"); };
    // Built on first use. Only tb_dj_05 and tb_dj_06 may hold several rows, ordered by scxhx and
    // hx, and their sub-rows hang on those keys. The other parents are single rows whose
    // sub-tables keep their FL/XH order.
    static const TTableDecls tables = {
        T::Of("tb_dj_00", "登记申请表").oneRow(),
        T::Of("tb_dj_01", "第一部分_企业基本信息").oneRow(),
        T::Of("tb_dj_02", "第二部分_环境管理情况").oneRow(),
        T::Of("tb_dj_03", "第三部分_周边水和大气环境保护目标信息").oneRow()
            .sub(T::Of("tb_dj_03_sub").order("FL, XH")),
        T::Of("tb_dj_04", "第四部分 法律法规遵守情况").oneRow()
            .sub(T::Of("tb_dj_04_sub_xk").order("FL, XH"))
            .sub(T::Of("tb_dj_04_sub_sg").order("XH")),
        T::Of("tb_dj_05", "表三_涉及危险化学品的生产线信息").order("scxhx")
            .sub(lineRows("tb_dj_05_cp"))
            .sub(lineRows("tb_dj_05_yl"))
            .sub(lineRows("tb_dj_05_fl"))
            .sub(lineRows("tb_dj_05_FS"))
            .sub(lineRows("tb_dj_05_FQ"))
            .sub(lineRows("tb_dj_05_gf"))
            .sub(lineRows("tb_dj_05_tz")),
        // Storage places keep the order the database returns them in.
        T::Of("tb_dj_06", "表五_危险化学品信息").order("hx")
            .sub(T::Of("tb_dj_06_zf").key("hx").order("zf_hx"))
            .sub(T::Of("tb_dj_06_zc").key("hx"))
            .sub(T::Of("tb_dj_06_fx").key("hx").order("fx_hx")),
        T::Of("tb_dj_07", "表七_污染防治及特征化学污染物排放情况").oneRow()
            .sub(T::Of("tb_dj_07_fs_zcl").order("XH"))
            .sub(T::Of("tb_dj_07_fs_ycl").order("XH"))
            .sub(T::Of("tb_dj_07_fq_zcl").order("XH"))
            .sub(T::Of("tb_dj_07_fqpk").order("XH"))
            .sub(T::Of("tb_dj_07_fspk").order("XH"))
            .sub(T::Of("tb_dj_07_gf_zcl").order("XH"))
            .sub(T::Of("tb_dj_07_tz").order("XH")),
        T::Of("tb_attachment").holdsAttachments(),
    };
    return tables;
}

const QStringList &RegistrationTables()
{
    // The lambda runs once; removeAll takes out the attachment table's name, wherever it stands in
    // the list.
    static const QStringList tables = [] {
        QStringList names = TableNames(RegistrationDeclaration());
        names.removeAll(AttachmentTable(RegistrationDeclaration()));
        return names;
    }();
    return tables;
}

bool IsDuplicateRegistration(const QString &iid, const QString &year, const QString &orgCode)
{
    // "iid <> ?" keeps a registration from clashing with itself when it is saved again. "limit 1"
    // stops at the first other registration with the same year and code.
    QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from TB_dj_00 where reg_year = ? and zzjgdm = ? "
                                              "and iid <> ? limit 1"),
                               {year, orgCode, iid});
    return q.next();
}

bool DeleteRegistrationRows(const QString &iid)
{
    // TableNames of the whole declaration includes tb_attachment, so attachment rows go in the
    // same pass.
    return DeleteRowsIn(TableNames(RegistrationDeclaration()), iid);
}

bool DeleteRegistration(const QString &iid)
{
    // The attachment table is passed again, apart from the list, so its stored files can be found
    // for this iid.
    return DeleteRecordRows(TableNames(RegistrationDeclaration()), AttachmentTable(RegistrationDeclaration()), iid);
}

QString RegistrationListStatement(bool withYear)
{
    // Flag columns come back as display labels, empty when not set. Any reg_status other than
    // exactly '1' reads 草稿. "where 1=1" lets the year condition be appended with a plain "and".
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
    // iid settles the order of equal names, so that the list can be read a page at a time.
    return sql + QStringLiteral(" order by qymc asc, iid");
}

QSqlQuery RegistrationListQuery(const QString &year)
{
    const bool withYear = !year.isEmpty();
    // An empty year binds nothing and adds no condition; "2013" adds "and reg_year = ?" and binds
    // that one value.
    return DMOD->Select(RegistrationListStatement(withYear), withYear ? QVariantList{year} : QVariantList());
}

QString CarryRegistrationOver(const QString &iid, const QString &year, QString *error)
{
    // The production lines' three years of products, raw and auxiliary materials
    // (labels on the line, figures on its rows) and the chemicals' three years of
    // output and use.
    static const TCarryOver c{RegistrationDeclaration(), QStringLiteral("reg_year"), QStringLiteral("reg_status"),
                              {QStringLiteral("reg_code"), QStringLiteral("tbDate")},
                              {{"tb_dj_05", "cp_year_", true}, {"tb_dj_05", "yl_year_", true},
                               {"tb_dj_05", "fl_year_", true}, {"tb_dj_05_cp", "Cl_", false},
                               {"tb_dj_05_yl", "syl_", false}, {"tb_dj_05_fl", "syl_", false},
                               {"tb_dj_06", "cl_year_", true}, {"tb_dj_06", "cl_value_", false},
                               {"tb_dj_06", "sy_year_", true}, {"tb_dj_06", "sy_value_", false}},
                              IsDuplicateRegistration};
    return CarryRecordOver(c, iid, year, error);
}

QSqlQuery EarlierRegistrations(const QString &orgCode, const QString &year)
{
    // The strict "<" leaves out the year being registered. iid orders registrations within the
    // same year, so repeated calls list them alike.
    return DMOD->Select(QStringLiteral("select iid, reg_year, qymc, zzjgdm, reg_status from tb_dj_00 "
                                       "where zzjgdm = ? and reg_year < ? order by reg_year desc, iid"),
                        {orgCode, year});
}
