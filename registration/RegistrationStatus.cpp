/*
 * Builds one status keeper for registrations out of three callbacks and hands it to every
 * registration form's opening, so each form marks and sets its own position of reg_status.
 */
#include "RegistrationStatus.h"
#include "DataModule.h"
#include "RecordVersion.h"

const TStatusKeeper &RegistrationStatus()
{
    static const TStatusKeeper keeper{
        [](const QString &iid, int position) { return DMOD->MarkRegistrationTable(iid, position); },
        [](const QString &iid, const QString &character, int position) {
            return DMOD->SetRegistrationStatus(iid, character, position);
        },
        [](const QString &iid) { return StoredStatus(QStringLiteral("tb_dj_00"), QStringLiteral("reg_status"), QStringLiteral("0000000"), iid); }};
    return keeper;
}

TFormOpening RegistrationPage(const QString &table, int position, TMarkMode mode, const QString &printTemplate)
{
    TFormOpening opening;
    opening.table = table;
    opening.statusPosition = position;
    opening.markMode = mode;
    opening.status = &RegistrationStatus();
    // Every opening points at the same keeper object, tagged with tb_dj_00 for record versions.
    RecordVersions::SetKind(opening.status, QStringLiteral("tb_dj_00"));
    opening.printTemplate = printTemplate;
    return opening;
}
