#pragma once
// Pairs of neighbouring characters ("grams") of names. A name that holds a typed
// part holds every pair of that part, so a table of each record's pairs, indexed
// by pair, finds the few records worth matching against the part instead of
// matching every name. The enterprise names' pairs are kept in `name_gram`
// (kind, gram, iid) by triggers of the schema.

#include <QString>
#include <QStringList>
#include <QVariantList>

// The distinct pairs of `text` in the order they first occur, letters compared
// without case as the database's collation does. At most `most` of them, spread
// evenly over the text, when there are more (0: every one). None for a text of
// fewer than two characters.
QStringList NameGrams(const QString &text, int most = 0);

// Joins `gramTable` (columns kind, gram, iid) once per gram so that it yields
// each iid of `kind` holding all of `grams` exactly once: `tables` goes into a
// from clause, `condition` into its where clause with `values` bound in order,
// and `iid` is the column naming the record. The aliases are `alias` numbered
// from 0. The server orders the joined copies itself, the rarest pair first.
struct TGramMatch {
    QString tables;
    QString condition;
    QString iid;
    QVariantList values;
};
TGramMatch GramMatch(const QString &gramTable, int kind, const QStringList &grams,
                     const QString &alias = QStringLiteral("g"));
