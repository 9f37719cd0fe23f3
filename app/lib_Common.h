#pragma once
// Small free functions shared by every form: validators, number formatting,
// SQL text handling, file helpers and the field-list entry of the entry forms.

#include <QList>
#include <QString>

class QLineEdit;

bool IsNameChars(const QString &text);
bool IsEmail(const QString &text);
QString StripFileNameChars(const QString &text);
// Trims and escapes a text for a quoted SQL literal (backslash and quote).
// The program binds every value as a parameter instead; SqlText gives the
// value that such a literal stores (the trimmed text).
QString EscapeSqlText(const QString &text);
QString SqlText(const QString &text);
bool IsFloat(const QString &text);
QString FormatNumber(const QString &text, int digits);
QString FormatNumber3(const QString &text);
bool CheckNumberBox(QLineEdit *box);
QString FloatToText(double value);
bool IsMonth(const QString &text);
bool IsYear(const QString &text);
bool IsFileInUse(const QString &path);
bool DeleteFolder(const QString &path);
QString GetDesktopFolder();
QString FlagToText(bool flag);
bool IsOneText(const QString &text);
// Number of bytes the text takes in GBK, the database's character set.
int GbkLength(const QString &text);

// One column of an entry form's insert: name, kind ("I" number, else text) and value.
struct TFieldRec {
    QString FieldName;
    QString FieldKind;
    QString FieldValue;
};
using TFieldList = QList<TFieldRec>;
