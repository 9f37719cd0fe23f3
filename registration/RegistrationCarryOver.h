#pragma once
// Carrying a stored registration over into a later year.

#include <QSqlQuery>
#include <QString>

// A new registration for `year` made from the stored registration `iid` of an
// earlier year of the same enterprise: every table and sub-row copied under a new
// id (attachments not), the year set, the application number and date emptied,
// every saved page marked a draft, and the production lines' and chemicals' yearly
// figures moved on by the years between. One transaction. The new id, or empty
// with `error` saying why.
QString CarryRegistrationOver(const QString &iid, const QString &year, QString *error);
// Registrations of the enterprise with `orgCode` from years before `year`, newest first.
QSqlQuery EarlierRegistrations(const QString &orgCode, const QString &year);
