#pragma once
// The registration data package: what DataInfo.XML holds and how its values are
// written. Other installations (and other programs of this kind) read these files,
// so names, their case, their order and the number forms are fixed.

#include "TableDecl.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace RegistrationPackageFormat {

// How a column's value is written.
enum class ColumnForm {
    AsStored, // the text the database returns; empty stays empty
    Whole,    // whole number in decimal; empty gives 0
    Short     // short number form with six significant digits; empty gives 0
};

struct Column {
    QString name; // as written in the file
    ColumnForm form = ColumnForm::AsStored;
};

// The column elements of a table's rows: the schema's columns in their order,
// spelt and written as the package has them. Empty for a table not in the schema.
// The tables, their order and their sub-tables are the registration's
// (RegistrationDeclaration): elements, parts (TabName) and row orders.
QList<Column> Columns(const TTableDecl &table);

// The elements of <header>, in order.
struct HeaderValues {
    QString exchUuid;
    QString sendTime;     // "YYYY-MM-DD"
    QString registYear;
    QString registUnitCode;
    QString registUnit;
    QString xzqh;
    QString registCode;
};

// Number forms.
QString ShortNumberText(double value);
QString GeneralNumberText(double value);
// The same forms of the number a plain decimal text ("-12.50") stands for, made
// from its digits without printing a double; false (out untouched) for other
// texts and for more significant digits than the form keeps.
bool ShortNumberText(QByteArrayView decimal, QString *out);
bool GeneralNumberText(QByteArrayView decimal, QString *out);
// The same forms written as bytes at `out`, which has room for kNumberTextMax
// of them; the count written, or -1 (for a decimal the forms above refuse).
constexpr int kNumberTextMax = 64;
int ShortNumberText(double value, char *out);
int GeneralNumberText(double value, char *out);
int ShortNumberText(QByteArrayView decimal, char *out);
int GeneralNumberText(QByteArrayView decimal, char *out);

// Element text with the five entities and every line break as one line feed.
QString EscapeText(const QString &text);

// "Tessaron_[" + name without \ / : * ? " < > | + "]"
QString PackageBaseName(const QString &enterpriseName);

} // namespace RegistrationPackageFormat
