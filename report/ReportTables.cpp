#include "ReportTables.h"
#include "ReportCarryOver.h"
#include "Attachments.h"
#include "DataModule.h"
#include "RecordCopy.h"
#include "ShareCommon.h"

const TTableDecls &ReportDeclaration()
{
    using T = TTableDecl;
    static const TTableDecls tables = {
        T::Of("tb_ppr_00").oneRow(),
        T::Of("tb_ppr_01").oneRow().sub(T::Of("tb_ppr_01_sub").order("XH")),
        T::Of("tb_ppr_02").order("CP_XH").sub(T::Of("tb_ppr_02_sub").key("CP_XH").order("GW_XH")),
        // Explanation files name their sheet in SCX_ID; they go with the report as a whole.
        T::Of("tb_ppr_attachment").holdsAttachments(),
    };
    return tables;
}

const QStringList &ReportTables()
{
    static const QStringList tables = TableNames(ReportDeclaration());
    return tables;
}

bool IsDuplicateReport(const QString &iid, const QString &year, const QString &orgCode)
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from TB_ppr_00 where tb_year = ? and zzjgdm = ? "
                                              "and iid <> ? limit 1"),
                               {year, orgCode, iid});
    return q.next();
}

bool MarkReportTable(const QString &iid, int position)
{
    return DMOD->MarkStatusTable(QStringLiteral("tb_ppr_00"), QStringLiteral("ppr_status"), QStringLiteral("0000"),
                                 DMOD->CurrentReportStatus, iid, position);
}

bool SetReportStatus(const QString &iid, const QString &character, int position)
{
    return DMOD->SetStatusCharacter(QStringLiteral("tb_ppr_00"), QStringLiteral("ppr_status"),
                                    QStringLiteral("0000"), iid, character, position);
}

bool AddReportAttachment(const QString &iid, const QString &fieldType, const QString &sheetNo,
                         const QString &sourceName, const QString &storedName)
{
    return DMOD->Exec(QStringLiteral("insert into tb_ppr_attachment(iid,fieldType,SCX_ID,OFileName,NFIleName) "
                                     "values(?,?,?,?,?)"),
                      {iid, fieldType, sheetNo, sourceName, storedName});
}

bool DeleteReport(const QString &iid)
{
    return DeleteRecordRows(ReportTables(), AttachmentTable(ReportDeclaration()), iid);
}

TReportListStatement ReportListStatement(const QString &regionCode, const QString &year)
{
    TReportListStatement s;
    s.sql = QStringLiteral("select iid,tb_year,qymc,zzjgdm,dbr,reg_code,sheng,shi,xian,tbDate from TB_ppr_00 where 1=1");
    const QString code = regionCode.trimmed();
    // A city is a prefix of the code: written as one, the region index serves it. A
    // province is its own column (the code's first two digits), whose index also
    // holds the list's order, so that no page of a large province is sorted.
    const auto prefix = [&code](int digits) {
        QString p = code.left(digits);
        p.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('%'), QLatin1String("\\%"))
            .replace(QLatin1Char('_'), QLatin1String("\\_"));
        return p + QLatin1Char('%');
    };
    switch (Share().RegionLevel(code)) {
    case 1:
        s.sql += QStringLiteral(" and sheng_dm = ?");
        s.values << code.left(2);
        break;
    case 2:
        s.sql += QStringLiteral(" and xzqh like ?");
        s.values << prefix(4);
        break;
    case 3:
        s.sql += QStringLiteral(" and xzqh = ?");
        s.values << code;
        break;
    default:
        break; // the whole country, or no usable code: no region filter
    }
    if (!year.isEmpty()) {
        s.sql += QStringLiteral(" and tb_year = ?");
        s.values << year;
    }
    // iid settles the order of covers of one day, so that the list can be read a page at a
    // time; the cover date is selected so that a page can be read from its neighbour's last row.
    s.sql += QStringLiteral(" order by tb_year, tbDate desc, iid desc");
    return s;
}

QSqlQuery ReportListQuery(const QString &regionCode, const QString &year)
{
    const TReportListStatement s = ReportListStatement(regionCode, year);
    return DMOD->Select(s.sql, s.values);
}

QString CarryReportOver(const QString &iid, const QString &year, QString *error)
{
    static const TCarryOver c{ReportDeclaration(), QStringLiteral("tb_year"), QStringLiteral("ppr_status"),
                              {QStringLiteral("tbDate")}, {}, IsDuplicateReport};
    return CarryRecordOver(c, iid, year, error);
}

QSqlQuery EarlierReports(const QString &orgCode, const QString &year)
{
    return DMOD->Select(QStringLiteral("select iid, tb_year, qymc, zzjgdm, ppr_status from tb_ppr_00 "
                                       "where zzjgdm = ? and tb_year < ? order by tb_year desc, iid"),
                        {orgCode, year});
}
