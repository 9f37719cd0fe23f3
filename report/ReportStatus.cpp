/*
 * Supplies one shared TStatusKeeper whose three callbacks mark, set and read tb_ppr_00.ppr_status
 * with "0000" as its default. ReportPage fills a TFormOpening for a report form and points it at
 * that keeper.
 */
#include "ReportStatus.h"
#include "DataModule.h"
#include "RecordVersion.h"
#include "ReportTables.h"

const TStatusKeeper &ReportStatus()
{
    // A function-local static, built on the first call; its address stays valid for as long as any
    // form holds it.
    static const TStatusKeeper keeper{
        [](const QString &iid, int position) { return MarkReportTable(iid, position); },
        [](const QString &iid, const QString &character, int position) {
            return SetReportStatus(iid, character, position);
        },
        [](const QString &iid) { return StoredStatus(QStringLiteral("tb_ppr_00"), QStringLiteral("ppr_status"), QStringLiteral("0000"), iid); }};
    return keeper;
}

TFormOpening ReportPage(const QString &table, int position, TMarkMode mode, const QString &printTemplate)
{
    TFormOpening opening;
    opening.table = table;
    opening.statusPosition = position;
    opening.markMode = mode;
    opening.status = &ReportStatus();
    RecordVersions::SetKind(opening.status, QStringLiteral("tb_ppr_00"));
    opening.printTemplate = printTemplate;
    return opening;
}
