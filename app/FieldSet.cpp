/*
 * Two cooperating parts. The first is helpers that limit what text boxes accept, by a character
 * pattern and by the column's width in characters or GBK bytes. The second is TFieldSet, which
 * ties each table column to a control through a getter and a setter. fill turns the bindings, in
 * the order they were added, into (column, kind, value) entries for writing. load pushes a
 * record's values back through the setters. The text and memo bindings also take their width limit
 * from DMOD's column info, when a table is set.
 */
#include "FieldSet.h"
#include "DataModule.h"
#include "DateBox.h"
#include "ShareCommon.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QValidator>

// ---------------------------------------------------------------- text widths

namespace {

// The one validator of a text box: the characters it lets in and, for columns
// whose width counts GBK bytes, that width. A box has room for one validator
// only, so a character filter and a width limit must share it, whichever of the
// two is set first.
class TBoxValidator : public QValidator
{
public:
    explicit TBoxValidator(QObject *parent) : QValidator(parent) {}
    void setPattern(const QString &pattern) { m_pattern = QRegularExpression(QRegularExpression::anchoredPattern(pattern)); }
    void setBytes(int bytes) { m_bytes = bytes; }
    State validate(QString &input, int &) const override
    {
        // An empty pattern means no character filter. Failing input is Invalid, never
        // Intermediate, so the keystroke is refused outright.
        if (m_pattern.isValid() && !m_pattern.pattern().isEmpty() && !m_pattern.match(input).hasMatch())
            return Invalid;
        // Input whose GbkLength exceeds the byte width is refused, even when maxLength in
        // characters would allow it.
        if (m_bytes > 0 && GbkLength(input) > m_bytes)
            return Invalid;
        return Acceptable;
    }
    static TBoxValidator *of(QLineEdit *line)
    {
        // An existing TBoxValidator is reused, so a pattern and a byte width set in either order
        // end up on one object. A validator of another type is replaced.
        if (auto *v = dynamic_cast<TBoxValidator *>(const_cast<QValidator *>(line->validator())))
            return v;
        // Parented to the line edit, so it is deleted with it.
        auto *v = new TBoxValidator(line);
        line->setValidator(v);
        return v;
    }

private:
    QRegularExpression m_pattern;
    int m_bytes = 0;
};

QString truncateTo(const QString &text, int width, bool bytes)
{
    // In characters the text is simply cut. In bytes, characters are chopped from the end one at a
    // time until the text fits, and the result is empty if nothing fits.
    if (!bytes)
        return text.left(width);
    QString out = text;
    while (!out.isEmpty() && GbkLength(out) > width)
        out.chop(1);
    return out;
}

} // namespace

void LimitTextWidth(QWidget *box, int width, bool bytes)
{
    // A zero or negative width means no limit.
    if (width <= 0)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        // The character limit is always set; a byte limit is added on top when the width counts
        // bytes.
        line->setMaxLength(width);
        if (bytes)
            TBoxValidator::of(line)->setBytes(width);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(box)) {
        // A plain text edit has no maximum length, so the text is cut after each change. Setting
        // the cut text fires textChanged again, but that pass finds nothing to cut. The cursor is
        // moved to the end because setPlainText resets it.
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, width, bytes] {
            const QString text = memo->toPlainText();
            const QString cut = truncateTo(text, width, bytes);
            if (cut != text) {
                memo->setPlainText(cut);
                QTextCursor c = memo->textCursor();
                c.movePosition(QTextCursor::End);
                memo->setTextCursor(c);
            }
        });
    }
}

void AcceptPattern(QLineEdit *box, const QString &pattern)
{
    TBoxValidator::of(box)->setPattern(pattern);
}

void AllowOnly(QLineEdit *box, const QString &characters)
{
    // The characters go into a class: "0-9X" becomes "[0-9X]*".
    AcceptPattern(box, QStringLiteral("[%1]*").arg(characters));
}

QString ItemCode(const QString &item)
{
    // Only the first '=' splits: "A1=Name" gives the code "A1", and an item without '=' is all
    // code. ItemName gives "Name", or empty without '='.
    const int eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? item : item.left(eq);
}

QString ItemName(const QString &item)
{
    const int eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : item.mid(eq + 1);
}

// ---------------------------------------------------------------- TFieldSet

TFieldSet::TFieldSet(QString table)
    : m_table(std::move(table))
{
}

TFieldBinding &TFieldSet::add(TFieldBinding b)
{
    m_bindings.append(std::move(b));
    // Returned so the caller can adjust the binding just added.
    return m_bindings.last();
}

void TFieldSet::limitToColumn(QWidget *box, const QString &column) const
{
    // Without DMOD or a table, the box gets no width limit.
    if (!DMOD || m_table.isEmpty())
        return;
    if (const TColumnInfo *c = DMOD->Column(m_table, column))
        LimitTextWidth(box, c->width, c->widthInBytes);
}

TFieldBinding &TFieldSet::text(const QString &column, QLineEdit *box, TFieldBinding::Added added)
{
    limitToColumn(box, column);
    return add({column, QStringLiteral("S"), added, [box] { return SqlText(box->text()); },
                [box](const QString &v) { box->setText(v); }, {}});
}

TFieldBinding &TFieldSet::memo(const QString &column, QPlainTextEdit *box, TFieldBinding::Added added)
{
    limitToColumn(box, column);
    return add({column, QStringLiteral("S"), added, [box] { return SqlText(box->toPlainText()); },
                [box](const QString &v) { box->setPlainText(v); }, {}});
}

TFieldBinding &TFieldSet::number(const QString &column, QLineEdit *box)
{
    // A number is taken trimmed and not through SqlText, as kind "I", and only when not empty.
    return add({column, QStringLiteral("I"), TFieldBinding::WhenNotEmpty,
                [box] { return box->text().trimmed(); },
                [box](const QString &v) { box->setText(v); }, {}});
}

TFieldBinding &TFieldSet::flag(const QString &column, QAbstractButton *box)
{
    // A flag is always written, checked or not.
    return add({column, QStringLiteral("S"), TFieldBinding::Always,
                [box] { return FlagToText(box->isChecked()); },
                [box](const QString &v) { box->setChecked(IsOneText(v)); }, {}});
}

TFieldBinding &TFieldSet::choice(const QString &column, const QList<QPair<QAbstractButton *, QString>> &buttons,
                                 QAbstractButton *fallback, TFieldBinding::Added added)
{
    return add({column, QStringLiteral("S"), added,
                [buttons] {
                    // The value of the first checked button is used. With none checked it is
                    // empty, and then it is dropped unless the binding is Always.
                    for (const auto &b : buttons)
                        if (b.first->isChecked())
                            return b.second;
                    return QString();
                },
                [buttons, fallback](const QString &v) {
                    for (const auto &b : buttons)
                        if (b.second == v) {
                            b.first->setChecked(true);
                            return;
                        }
                    // A stored value that matches no button checks the fallback, if given;
                    // otherwise the buttons stay as they are.
                    if (fallback)
                        fallback->setChecked(true);
                },
                {}});
}

TFieldBinding &TFieldSet::date(const QString &column, TDateBox *box, TFieldBinding::Added added)
{
    return add({column, QStringLiteral("S"), added, [box] { return box->dateText(); },
                [box](const QString &v) {
                    // Stored text that is no date is shown as it is, for the user to mend.
                    const QDate d = TDateBox::Parse(v.left(10));
                    if (d.isValid())
                        box->setDate(d);
                    else
                        box->setText(v.trimmed());
                },
                {}});
}

TFieldBinding &TFieldSet::combo(const QString &column, QComboBox *box, int part)
{
    return add({column, QStringLiteral("S"), TFieldBinding::WhenNotEmpty,
                [box, part] {
                    // No current item reads as empty. Part 0 takes the code before '=', any other
                    // part the name after it.
                    const QString item = box->currentIndex() < 0 ? QString() : box->currentText();
                    return SqlText(part == 0 ? ItemCode(item) : ItemName(item));
                },
                [box, part](const QString &v) {
                    for (int i = 0; i < box->count(); ++i) {
                        const QString item = box->itemText(i);
                        // A stored value that matches no item leaves the current index unchanged.
                        if ((part == 0 ? ItemCode(item) : ItemName(item)) == v) {
                            box->setCurrentIndex(i);
                            return;
                        }
                    }
                },
                {}});
}

TFieldBinding &TFieldSet::value(const QString &column, std::function<QString()> get,
                                std::function<void(const QString &)> set, TFieldBinding::Added added,
                                const QString &kind)
{
    return add({column, kind, added, std::move(get), std::move(set), {}});
}

void TFieldSet::fill(TFieldList &list) const
{
    for (const TFieldBinding &b : m_bindings) {
        const QString v = b.get();
        // A binding's own include function decides when present. Otherwise an Always binding, or a
        // non-blank value, is written. A blank "I" value is dropped even when include says yes.
        const bool include = b.include ? b.include()
                                       : (b.added == TFieldBinding::Always || !v.trimmed().isEmpty());
        // A number column is never written empty: it would break the statement.
        if (!include || (b.kind == QLatin1String("I") && v.trimmed().isEmpty()))
            continue;
        list.append({b.column, b.kind, v});
    }
}

// A stored value as its box shows it. A DOUBLE column's value is written out in
// full: QVariant's shortest form turns 100000 into "1e+05".
QString StoredValueText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

void TFieldSet::load(const QSqlRecord &record) const
{
    // Bindings without a setter are skipped. A column for which FieldValue returns an invalid
    // variant leaves its control as it is, while a null value is set as empty text.
    for (const TFieldBinding &b : m_bindings)
        if (b.set) {
            const QVariant v = FieldValue(record, b.column);
            if (v.isValid())
                b.set(StoredValueText(v));
        }
}

// ---------------------------------------------------------------- statements
bool IsSqlIdentifier(const QString &name)
{
    // A letter or underscore, then letters, digits or underscores: "reg_2" passes, "2reg" and "a
    // b" do not. Names are put into statements only after passing this check.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}
