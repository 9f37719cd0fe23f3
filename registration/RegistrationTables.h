#pragma once
// The tables of one registration and the statements over them: the duplicate
// check, the cascade delete and the registration list.

#include "TableDecl.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Every table that holds a registration's rows, parent first, with its package
// elements, parts, sub-tables and row orders; tb_attachment comes last.
const TTableDecls &RegistrationDeclaration();
// The 28 tables of a registration (without tb_attachment), parents before their sub-tables.
const QStringList &RegistrationTables();

// Whether another registration (not `iid`) has the year and organisation code.
bool IsDuplicateRegistration(const QString &iid, const QString &year, const QString &orgCode);

// Deletes every row of the registration and its attachment rows within the
// caller's transaction; the stored files stay (they may go once it commits).
// False at the first failing statement; DMOD->LastError() tells why.
bool DeleteRegistrationRows(const QString &iid);
// DeleteRegistrationRows in a transaction of its own, then the registration's
// stored attachment files. False (nothing deleted) when a statement fails.
bool DeleteRegistration(const QString &iid);

// The registration list: every registration, or those of one year (an empty
// year means all), by enterprise name.
QString RegistrationListStatement(bool withYear);
QSqlQuery RegistrationListQuery(const QString &year);
