/*
 * Fills a combo box with "code=name" items from one of three code tables, each described by its
 * select statement and the names of its code and name columns.
 */
#include "CodeLists.h"
#include "DataModule.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

struct CodeTable {
    const char *statement;
    const char *code;
    const char *name;
};

const CodeTable &codeTable(TCodeList list)
{
    static const CodeTable tables[] = {
        {"select * from d_lsgx order by LSGX_CODE asc", "LSGX_CODE", "LSGX_NAME"},
        {"select * from d_djzclx where sm = '1' order by zclx_CODE asc", "zclx_CODE", "zclx_NAME"},
        {"select * from d_qygm order by QYGM_code asc", "QYGM_code", "QYGM_NAME"},
    };
    // The table is indexed by the enum value, so its entries must stay in TCodeList order.
    return tables[int(list)];
}

} // namespace

void FillCodeList(QComboBox *box, TCodeList list, const QString &placeholder)
{
    if (!placeholder.isEmpty())
        box->addItem(placeholder);
    // Without a data module only the placeholder, if any, is added.
    if (!DMOD)
        return;
    const CodeTable &t = codeTable(list);
    QSqlQuery q = DMOD->Select(QLatin1String(t.statement));
    // A statement that failed leaves the query inactive, so no items are added.
    while (q.isActive() && q.next())
        box->addItem(FieldText(q.record(), QLatin1String(t.code)) + QLatin1Char('=')
                     + FieldText(q.record(), QLatin1String(t.name)));
}
