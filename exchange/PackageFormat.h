#pragma once
// The registration data package: what DataInfo.XML holds and how its values are
// written. Other installations (and other programs of this kind) read these files,
// so names, their case, their order and the number forms are fixed.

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

// One kind of row element. Top-level kinds sit in <data>; sub-table kinds sit in
// their parent's row element.
struct RowKind {
    QString element;   // element name as written ("tb_dj_05_FS")
    QString table;     // the database table ("tb_dj_05_fs")
    QString tabName;   // TabName attribute; empty for sub-tables and attachments
    QString orderBy;   // sort of the rows ("FL, XH"); empty: as the database returns them
    QString parentKey; // column that ties a sub-row to its parent row ("scxhx", "hx"); empty: all rows
    bool firstRowOnly = false;
    QList<Column> columns;
    QList<RowKind> subs;
};

// The top-level row kinds of <data>, in the order they are written.
const QList<RowKind> &RowKinds();
// The row kind whose element name equals name (ignoring case) among kinds.
const RowKind *FindKind(const QList<RowKind> &kinds, const QString &name);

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

// Element text with the five entities and every line break as one line feed.
QString EscapeText(const QString &text);

// "Tessaron_[" + name without \ / : * ? " < > | + "]"
QString PackageBaseName(const QString &enterpriseName);

} // namespace RegistrationPackageFormat
