/*
 * Builds table declarations by chaining setters on the value that Of returns, and walks a
 * declaration tree. TableNames flattens the tree with each parent first. AttachmentTable searches
 * depth-first for the first table marked as holding attachments. FindTable matches only the given
 * level, by element name.
 */
#include "TableDecl.h"

TTableDecl TTableDecl::Of(const char *element, const char *title)
{
    TTableDecl t;
    t.element = QString::fromLatin1(element);
    // The table name is derived, not given: Of("tb_dj_05_FS") gives table "tb_dj_05_fs".
    t.table = t.element.toLower();
    t.title = QString::fromUtf8(title);
    return t;
}

TTableDecl &TTableDecl::key(const char *column)
{
    parentKey = QString::fromLatin1(column);
    return *this;
}

TTableDecl &TTableDecl::order(const char *columns)
{
    orderBy = QString::fromLatin1(columns);
    return *this;
}

TTableDecl &TTableDecl::oneRow()
{
    single = true;
    return *this;
}

TTableDecl &TTableDecl::holdsAttachments()
{
    attachments = true;
    return *this;
}

TTableDecl &TTableDecl::sub(const TTableDecl &table)
{
    // Appends a copy, so later changes to the argument don't reach this declaration; sub-tables
    // keep the order of the calls.
    subs.append(table);
    return *this;
}

QStringList TableNames(const TTableDecls &tables)
{
    QStringList names;
    for (const TTableDecl &t : tables)
        names << t.table << TableNames(t.subs);
    return names;
}

QString AttachmentTable(const TTableDecls &tables)
{
    // Depth-first in declaration order: a parent marked as holding attachments wins over its
    // sub-tables, and the first match ends the search.
    for (const TTableDecl &t : tables) {
        if (t.attachments)
            return t.table;
        const QString inSubs = AttachmentTable(t.subs);
        if (!inSubs.isEmpty())
            return inSubs;
    }
    return QString();
}

template <typename Name>
static const TTableDecl *findTable(const TTableDecls &tables, const Name &name)
{
    for (const TTableDecl &t : tables)
        if (t.element.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const TTableDecl *FindTable(const TTableDecls &tables, const QString &name)
{
    return findTable(tables, name);
}

const TTableDecl *FindTable(const TTableDecls &tables, QLatin1StringView name)
{
    return findTable(tables, name);
}
