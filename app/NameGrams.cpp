/*
 * Splits text into distinct two-character grams and builds the from and where pieces that find
 * records holding all of them.
 */
#include "NameGrams.h"

#include <QSet>

QStringList NameGrams(const QString &text, int most)
{
    QStringList grams;
    QSet<QString> seen;
    // Each gram keeps the case of its first occurrence: "AbAB" gives "Ab" and "bA", since "AB"
    // lowers to the "ab" already seen.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QString gram = text.mid(i, 2);
        if (!seen.contains(gram.toLower())) {
            seen.insert(gram.toLower());
            grams << gram;
        }
    }
    if (most <= 0 || grams.size() <= most)
        return grams;
    QStringList spread;
    for (int i = 0; i < most; ++i)
        spread << grams.at(most == 1 ? 0 : i * (grams.size() - 1) / (most - 1));
    return spread;
}

TGramMatch GramMatch(const QString &gramTable, int kind, const QStringList &grams, const QString &alias)
{
    TGramMatch m;
    const QString first = alias + QLatin1Char('0');
    m.iid = first + QStringLiteral(".iid");
    m.tables = gramTable + QLatin1Char(' ') + first;
    m.condition = first + QStringLiteral(".kind = ?");
    m.values << kind;
    for (qsizetype i = 0; i < grams.size(); ++i) {
        const QString a = alias + QString::number(i);
        // Every further copy joins on the first copy's kind and iid, so all copies describe one
        // record and only the first needs the kind condition.
        if (i > 0)
            m.tables += QStringLiteral(" join %1 %2 on %2.kind = %3.kind and %2.iid = %3.iid").arg(gramTable, a, first);
        m.condition += QStringLiteral(" and %1.gram = ?").arg(a);
        m.values << grams.at(i);
    }
    return m;
}
