#pragma once
// The chemical catalogue (d_xhwz) held in memory for the partial-name search. The
// server can only answer `like '%...%'` by reading every row; the catalogue is
// read-mostly, so it is read once and searched here, and read again when the
// table has changed since.

#include <QList>
#include <QStringList>

namespace ChemCatalogue {

enum Outcome {
    Answered,    // rows holds the answer
    NeedsServer, // a word this search cannot answer exactly (wildcards, rarer characters)
    Failed,      // the catalogue could not be read (DMOD->LastError())
};

// The rows the partial statement of the catalogue search gives (the rows holding
// every word in their names, or in the CAS number for a CAS search, without being
// equal to it, within the source lists at `positions` of fenlei, all when empty),
// in the same order: the shown columns cas, cname, oname, ename, mf, iswx.
Outcome PartialMatches(const QStringList &words, bool byCas, const QList<int> &positions, QList<QStringList> &rows);

// Drops the rows held, so that the next search reads the table again.
void Forget();

} // namespace ChemCatalogue
