#pragma once
// The columns of a form or strip (TFieldSet): how each control's value is written
// into the field list and read back from a stored row, with the text widths and
// character filters the schema asks for, and the bound insert of one row.

#include "lib_Common.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <functional>

class QAbstractButton;
class QComboBox;
class TDateBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// One column of a form or strip: how its value is written and read back.
struct TFieldBinding {
    enum Added { Always, WhenNotEmpty };
    QString column;
    QString kind = QStringLiteral("S");     // "I" numbers, "S" text
    Added added = WhenNotEmpty;
    std::function<QString()> get;           // the value to write
    std::function<void(const QString &)> set; // fills the control; empty when not read back
    std::function<bool()> include;          // overrides `added` when set
};

class TFieldSet
{
public:
    explicit TFieldSet(QString table = QString());
    void setTable(const QString &table) { m_table = table; }
    QString table() const { return m_table; }

    // Text box: trimmed text, length limited to the column's width (or `limit`).
    TFieldBinding &text(const QString &column, QLineEdit *box, TFieldBinding::Added added = TFieldBinding::WhenNotEmpty);
    TFieldBinding &memo(const QString &column, QPlainTextEdit *box, TFieldBinding::Added added = TFieldBinding::WhenNotEmpty);
    // Number box: kind "I", added only when it holds something.
    TFieldBinding &number(const QString &column, QLineEdit *box);
    // Check box: "1" ticked, "0" not; always written; ticked on load when exactly "1".
    TFieldBinding &flag(const QString &column, QAbstractButton *box);
    // Radio buttons, each standing for one stored value; `fallback` is chosen on load
    // when no button matches.
    TFieldBinding &choice(const QString &column, const QList<QPair<QAbstractButton *, QString>> &buttons,
                          QAbstractButton *fallback = nullptr, TFieldBinding::Added added = TFieldBinding::Always);
    // Date box: "yyyy-MM-dd", empty when it holds no date.
    TFieldBinding &date(const QString &column, TDateBox *box, TFieldBinding::Added added = TFieldBinding::Always);
    // List box whose items read "code=name": `part` 0 writes the code, 1 the name.
    TFieldBinding &combo(const QString &column, QComboBox *box, int part);
    // Anything else: the form supplies the getter and the setter.
    TFieldBinding &value(const QString &column, std::function<QString()> get,
                         std::function<void(const QString &)> set = {},
                         TFieldBinding::Added added = TFieldBinding::Always, const QString &kind = QStringLiteral("S"));

    // Adds every column that has something to write, in declaration order.
    void fill(TFieldList &list) const;
    // Fills every control from a stored row.
    void load(const QSqlRecord &record) const;
    const QList<TFieldBinding> &bindings() const { return m_bindings; }

    // Limits a text box to the width of the column (in characters or GBK bytes as the schema says).
    void limitToColumn(QWidget *box, const QString &column) const;

private:
    TFieldBinding &add(TFieldBinding b);
    QString m_table;
    QList<TFieldBinding> m_bindings;
};

// Limits a text box to `width` characters or GBK bytes.
void LimitTextWidth(QWidget *box, int width, bool bytes);
// Lets only text matching `pattern` (a whole regular expression) into the box;
// AllowOnly takes a character class such as "0-9". Both share the box's one
// validator with the width limit, in whatever order they are set.
void AcceptPattern(QLineEdit *box, const QString &pattern);
void AllowOnly(QLineEdit *box, const QString &characters);

// Code items "code=name" of a region or code list.
QString ItemCode(const QString &item);
QString ItemName(const QString &item);

// A plain SQL identifier (letters, digits, underscore): a table or column name
// that may be put between back quotes.
// A stored value as a box shows it (numbers in full, never with an exponent).
QString StoredValueText(const QVariant &value);
bool IsSqlIdentifier(const QString &name);
