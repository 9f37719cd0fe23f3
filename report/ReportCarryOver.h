#pragma once
// Carrying a stored report over into a later year.

#include <QSqlQuery>
#include <QString>

// A new report for `year` made from the stored report `iid` of an earlier year of
// the same enterprise: every table copied under a new id (explanation files not),
// the year set, the cover's date emptied, every saved part marked a draft. One
// transaction. The new id, or empty with `error` saying why.
QString CarryReportOver(const QString &iid, const QString &year, QString *error);
// Reports of the enterprise with `orgCode` from years before `year`, newest first.
QSqlQuery EarlierReports(const QString &orgCode, const QString &year);
