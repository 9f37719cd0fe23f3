#pragma once
// Statements over the tables of one registration: the duplicate check, the
// cascade delete and the registration list.

#include <QSqlQuery>
#include <QString>
#include <QStringList>

// The 28 tables of a registration, parent first, in the order they are deleted.
const QStringList &RegistrationTables();

// Whether another registration (not `iid`) has the year and organisation code.
bool IsDuplicateRegistration(const QString &iid, const QString &year, const QString &orgCode);

// Deletes every row of the registration and its attachment rows in one
// transaction, then its stored attachment files. False (nothing deleted) when a
// statement fails; DMOD->LastError() tells why.
bool DeleteRegistration(const QString &iid);

// The registration list: every registration, or those of one year (an empty
// year means all), by enterprise name.
QString RegistrationListStatement(bool withYear);
QSqlQuery RegistrationListQuery(const QString &year);
