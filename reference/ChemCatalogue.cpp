#include "ChemCatalogue.h"

#include "DataModule.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringMatcher>

#include <algorithm>

namespace {

// The catalogue's texts compare under gbk_chinese_ci: a double-byte character as
// itself, a single-byte (ASCII) one by its weight in the collation, which is
// itself but for the letters (a-z weigh as A-Z), "[", "\\", "]" (which weigh as
// "\\", "]", "[") and "~" (which weighs as "Y"). `=` ignores trailing blanks,
// `like` does not. A text is kept with each ASCII character turned into the one of
// its weight, so that plain comparison of two such texts is the collation's.
char16_t weight(char16_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    switch (c) {
    case '[': return '\\';
    case '\\': return ']';
    case ']': return '[';
    case '~': return 'Y';
    default: return c;
    }
}

QString folded(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (weight(text.at(i).unicode()) != text.at(i).unicode()) {
            QString out = text;
            for (qsizetype j = i; j < out.size(); ++j)
                out[j] = QChar(weight(out.at(j).unicode()));
            return out;
        }
    }
    return text;
}

QStringView withoutTrailingBlanks(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return QStringView(text).left(n);
}

// Words answered here: printable ASCII but the wildcards and the escape of `like`,
// and the unified ideographs, which GBK holds one for one. Anything else (a
// character GBK lacks turns into "?" on its way to the server) goes to the server.
bool answerable(const QString &word)
{
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        const bool ascii = u >= 0x20 && u <= 0x7e && u != '%' && u != '_' && u != '\\';
        if (!ascii && !(u >= 0x4e00 && u <= 0x9fa5))
            return false;
    }
    return !word.isEmpty();
}

struct Text {
    QString folded;
    bool null = true;
};

struct Row {
    QStringList cells; // cas, cname, oname, ename, mf, iswx as shown
    Text cas, cname, oname;
    QString fenlei;
    bool fenleiNull = true;
};

struct Held {
    QList<Row> rows;
    // Each row's folded CAS number, and its folded names, one after the other with
    // a separator no searched word holds, so that one pass over a whole column finds
    // the rows worth checking; starts[i] is where row i begins in both.
    QString casText, nameText;
    QList<qsizetype> casStarts, nameStarts;
    bool read = false;
    QString table;     // database and creation of the table
    QDateTime readAt;  // the server's clock when the rows were read
    qlonglong uptime = 0;
};

Held &held()
{
    static Held h;
    return h;
}

const char *const kShown[] = {"cas", "cname", "oname", "ename", "mf", "iswx"};
const QChar kSeparator(0x1);

// Reads the catalogue again when it is not held or the table changed since it was
// read: another table (database, or the table made anew), a change the server
// dates at or after the reading, or a server started again since (which forgets
// those dates).
bool readIfChanged()
{
    Held &h = held();
    QSqlQuery state = DMOD->Select(QStringLiteral(
        "select concat_ws('|', database(), create_time), update_time, now(), "
        "(select variable_value from information_schema.global_status where variable_name = 'uptime') "
        "from information_schema.tables where table_schema = database() and table_name = 'd_xhwz'"));
    if (!state.next())
        return false;
    const QString table = state.value(0).toString();
    const QVariant changed = state.value(1);
    const QDateTime now = state.value(2).toDateTime();
    const qlonglong uptime = state.value(3).toLongLong();
    if (h.read && h.table == table && uptime >= h.uptime && (changed.isNull() || changed.toDateTime() < h.readAt))
        return true;

    // The same reading of the whole table the partial statement does, so the rows
    // come in the same order.
    QSqlQuery q = DMOD->Select(QStringLiteral("select * from d_xhwz"));
    if (!q.isActive())
        return false;
    const QSqlRecord record = q.record();
    int shown[6];
    for (int c = 0; c < 6; ++c)
        shown[c] = record.indexOf(QLatin1String(kShown[c]));
    const int fenlei = record.indexOf(QStringLiteral("fenlei"));
    Held fresh;
    while (q.next()) {
        Row row;
        for (int c = 0; c < 6; ++c)
            row.cells << (shown[c] < 0 ? QString() : q.value(shown[c]).toString());
        Text *texts[] = {&row.cas, &row.cname, &row.oname};
        for (int c = 0; c < 3; ++c) {
            texts[c]->null = shown[c] < 0 || q.isNull(shown[c]);
            texts[c]->folded = folded(row.cells.at(c));
        }
        row.fenleiNull = fenlei < 0 || q.isNull(fenlei);
        if (!row.fenleiNull)
            row.fenlei = q.value(fenlei).toString();
        fresh.casStarts << fresh.casText.size();
        fresh.casText += row.cas.folded + kSeparator;
        fresh.nameStarts << fresh.nameText.size();
        fresh.nameText += row.cname.folded + kSeparator + row.oname.folded + kSeparator;
        fresh.rows.append(std::move(row));
    }
    fresh.read = true;
    fresh.table = table;
    fresh.readAt = now;
    fresh.uptime = uptime;
    h = std::move(fresh);
    return true;
}

// The rows whose text holds `word` somewhere (a superset of the rows to check).
QList<int> rowsHolding(const QString &text, const QList<qsizetype> &starts, const QString &word)
{
    QList<int> found;
    const QStringMatcher matcher(word);
    for (qsizetype at = matcher.indexIn(text, 0); at >= 0;) {
        const int row = int(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
        found << row;
        // On to the next row: one row is listed once.
        const qsizetype next = row + 1 < starts.size() ? starts.at(row + 1) : text.size();
        at = matcher.indexIn(text, next);
    }
    return found;
}

// `text like '%word%'` and `text <> word` both true (a null text is neither).
bool holdsWithoutBeing(const Text &text, const QString &word, QStringView wordForEquality)
{
    return !text.null && text.folded.contains(word) && withoutTrailingBlanks(text.folded) != wordForEquality;
}

} // namespace

namespace ChemCatalogue {

Outcome PartialMatches(const QStringList &words, bool byCas, const QList<int> &positions, QList<QStringList> &rows)
{
    rows.clear();
    for (const QString &w : words)
        if (!answerable(w))
            return NeedsServer;
    if (!DMOD || !readIfChanged())
        return Failed;
    QStringList keys;
    for (const QString &w : words)
        keys << folded(w);
    QList<QStringView> equal;
    for (const QString &k : keys)
        equal << withoutTrailingBlanks(k);

    // Only rows holding the longest word can match; each of them is checked in full.
    qsizetype longest = 0;
    for (int i = 1; i < keys.size(); ++i)
        if (keys.at(i).size() > keys.at(longest).size())
            longest = i;
    const Held &h = held();
    const QList<int> candidates = byCas ? rowsHolding(h.casText, h.casStarts, keys.at(longest))
                                        : rowsHolding(h.nameText, h.nameStarts, keys.at(longest));
    for (int index : candidates) {
        const Row &row = h.rows.at(index);
        if (!positions.isEmpty()) {
            // SUBSTR(fenlei FROM p FOR 1) = 1 for one of the lists.
            bool listed = false;
            for (int p : positions)
                listed = listed || (!row.fenleiNull && p >= 1 && p <= row.fenlei.size()
                                    && row.fenlei.at(p - 1) == QLatin1Char('1'));
            if (!listed)
                continue;
        }
        bool match = true;
        for (int i = 0; match && i < keys.size(); ++i) {
            if (byCas) {
                match = holdsWithoutBeing(row.cas, keys.at(i), equal.at(i));
            } else {
                // (cname like w or oname like w) and cname <> w and oname <> w
                match = !row.cname.null && !row.oname.null
                    && (row.cname.folded.contains(keys.at(i)) || row.oname.folded.contains(keys.at(i)))
                    && withoutTrailingBlanks(row.cname.folded) != equal.at(i)
                    && withoutTrailingBlanks(row.oname.folded) != equal.at(i);
            }
        }
        if (match)
            rows << row.cells;
    }
    return Answered;
}

void Forget()
{
    held() = Held();
}

} // namespace ChemCatalogue
