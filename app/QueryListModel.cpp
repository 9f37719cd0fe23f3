/*
 * Holds a table of string cells for a fixed set of columns and serves it to Qt views, either read
 * in full from an executed query (load) or read lazily a page at a time from a statement
 * (loadPaged). In paged mode m_rows has one slot per counted row, m_pageRead marks each page
 * Unread, Reading or Read, and m_firstKey/m_lastKey keep the sort values of each read page's first
 * and last row. row(), reached from data() and text(), calls readPage for the row's page, and
 * readPageRows chooses between limit/offset and keyset conditions built by keyedStatement from a
 * neighbour's keys. Every loader and clear() replaces the contents inside
 * beginResetModel/endResetModel.
 */
#include "QueryListModel.h"
#include "DataModule.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

TQueryListModel::TQueryListModel(QList<TListColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

// Maps each listed column to its field index in the record by case-insensitive name, the first
// match winning; a column the record lacks stays -1, so readers leave that cell empty. E.g.
// columns (Name, Code) over a record (code, id, name) give [2, 0].
QVector<int> TQueryListModel::sourceColumns(const QSqlRecord &record) const
{
    QVector<int> source(m_columns.size(), -1);
    for (int c = 0; c < m_columns.size(); ++c)
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).compare(m_columns.at(c).field, Qt::CaseInsensitive) == 0) {
                source[c] = i;
                break;
            }
    return source;
}

// Appends the rows of an executed query to `rows`.
static void readRows(QSqlQuery &query, const QVector<int> &source, QVector<QVector<QString>> &rows)
{
    // Each row gets one cell per listed column, in listed order rather than record order.
    while (query.next()) {
        QVector<QString> row(source.size());
        for (int c = 0; c < source.size(); ++c)
            if (source.at(c) >= 0)
                row[c] = query.value(source.at(c)).toString();
        rows.append(std::move(row));
    }
}

bool TQueryListModel::load(QSqlQuery &query)
{
    // Clearing m_sql, m_order and the page state makes this an all-in-memory list: with m_pageRead
    // empty, row() never calls readPage.
    beginResetModel();
    m_rows.clear();
    m_pageRead.clear();
    m_firstKey.clear();
    m_lastKey.clear();
    m_sql.clear();
    m_values.clear();
    m_order.clear();
    // An inactive query still ends the reset, so views see an empty list.
    const bool ok = query.isActive();
    if (ok) {
        // size() is -1 when the driver can't report a count, so only a positive count reserves.
        if (query.size() > 0)
            m_rows.reserve(query.size());
        readRows(query, sourceColumns(query.record()), m_rows);
    }
    endResetModel();
    return ok;
}

// The order by at the end of a statement, when it is a plain list of columns:
// the statement before it and the columns; false for anything else.
static bool splitOrder(const QString &sql, QString &head, QList<QPair<QString, bool>> &order)
{
    // Only the last "order by" counts, so one in an earlier subquery is passed over; one in a
    // trailing subquery, or any expression, fails the term match and the whole split.
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A term is a single identifier, optionally in backquotes, with an optional asc or desc;
    // functions, qualified names or extra words reject the order.
    static const QRegularExpression term(
        QStringLiteral("^\\s*`?([A-Za-z_][A-Za-z0-9_]*)`?(?:\\s+(asc|desc))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch last;
    for (QRegularExpressionMatchIterator i = orderBy.globalMatch(sql); i.hasNext();)
        last = i.next();
    if (!last.hasMatch())
        return false;
    const qsizetype at = last.capturedStart();
    const QString tail = sql.mid(last.capturedEnd());
    order.clear();
    for (const QString &part : tail.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = term.match(part);
        if (!m.hasMatch())
            return false;
        // The flag is true only for desc, so a term with no direction is ascending. E.g. "name
        // desc, iid" yields [(name, true), (iid, false)].
        order.append({m.captured(1), m.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0});
    }
    head = sql.left(at);
    return !order.isEmpty();
}

bool TQueryListModel::loadPaged(const QString &sql, const QVariantList &values)
{
    beginResetModel();
    m_rows.clear();
    m_pageRead.clear();
    m_firstKey.clear();
    m_lastKey.clear();
    m_sql = sql;
    m_values = values;
    m_head.clear();
    m_order.clear();
    QList<QPair<QString, bool>> order;
    // On a failed split m_order stays empty, so every page is read by offset.
    if (splitOrder(sql, m_head, order))
        for (const auto &o : order)
            m_order.append({o.first, o.second});
    else
        m_head.clear();
    bool ok = false;
    if (DMOD) {
        // The count wraps the whole statement, its order by included, as a derived table with the
        // statement's own bound values.
        QSqlQuery count = DMOD->Select(QStringLiteral("select count(*) from (%1) as listed_rows").arg(sql), values);
        if (count.next()) {
            const int n = count.value(0).toInt();
            // Ceiling division: 401 rows with PageRows 200 give 3 pages, the last holding 1 row.
            const int pages = (n + PageRows - 1) / PageRows;
            // Every slot exists at once, so rowCount reports the full count before later pages are
            // read.
            m_rows.resize(n);
            m_pageRead.fill(Unread, pages);
            m_firstKey.resize(pages);
            m_lastKey.resize(pages);
            // An empty result succeeds with zero pages; otherwise the first page must read or the
            // load fails and the list is emptied.
            ok = n == 0 || readPage(0);
        }
    }
    if (!ok) {
        m_rows.clear();
        m_pageRead.clear();
        m_sql.clear();
        m_order.clear();
    }
    endResetModel();
    return ok;
}

int TQueryListModel::pageRows(int page) const
{
    // The last page is short: with 401 rows, page 2 gives min(200, 401 - 400) = 1.
    return qMin(PageRows, int(m_rows.size()) - page * PageRows);
}

// Wraps m_head (the statement without its order by) as a derived table; values starts as the
// statement's own and gets one entry per placeholder in text order. `after` must hold one value
// per sort key.
QString TQueryListModel::keyedStatement(const QVariantList *after, bool backward, QVariantList &values) const
{
    const auto quoted = [](const QString &column) { return QLatin1Char('`') + column + QLatin1Char('`'); };
    QString sql = QStringLiteral("select * from (%1) as listed_rows").arg(m_head);
    values = m_values;
    if (after) {
        // Rows strictly beyond (k1, k2, ...) in the reading direction:
        // k1 beyond, or k1 equal and (k2 beyond, or ...). Nulls come first in a
        // rising order and last in a falling one, as the server sorts them.
        QString condition;
        QString close;
        for (int k = 0; k < m_order.size(); ++k) {
            const QString c = quoted(m_order.at(k).column);
            // A key compares rising when its direction and the reading direction agree: ascending
            // read forward, or descending read backward.
            const bool rising = m_order.at(k).descending == backward;
            const QVariant &v = after->at(k);
            QString beyond;
            // After a null in a rising key every non-null is beyond; in a falling key nulls come
            // last, so nothing is beyond one and 0=1 matches no row.
            if (v.isNull())
                beyond = rising ? c + QStringLiteral(" is not null") : QStringLiteral("0=1");
            else
                beyond = rising ? c + QStringLiteral(" > ?") : QStringLiteral("(%1 < ? or %1 is null)").arg(c);
            if (!v.isNull())
                values << v;
            // The last key is compared alone; each earlier key opens "(beyond or (equal and ..."
            // whose brackets `close` collects. E.g. (name asc, iid asc) after ("Li", 7) forward
            // gives (`name` > ? or (`name` = ? and `iid` > ?)) with values Li, Li, 7.
            if (k + 1 == m_order.size()) {
                condition += beyond;
                break;
            }
            condition += QStringLiteral("(") + beyond + QStringLiteral(" or (");
            if (v.isNull())
                condition += c + QStringLiteral(" is null and ");
            else {
                condition += c + QStringLiteral(" = ? and ");
                values << v;
            }
            close += QStringLiteral("))");
        }
        sql += QStringLiteral(" where ") + condition + close;
    }
    QStringList terms;
    for (const SortKey &k : m_order)
        terms << quoted(k.column) + (k.descending == backward ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    return sql + QStringLiteral(" order by ") + terms.join(QStringLiteral(", "));
}

bool TQueryListModel::readPage(int page) const
{
    // A page already Reading or Read answers true without a query, which also stops the neighbour
    // walk from recursing back into a page in progress.
    if (page < 0 || page >= m_pageRead.size())
        return false;
    if (m_pageRead.at(page) != Unread)
        return true;
    // Asked once: a page whose statement fails stays blank instead of being asked
    // for again at every paint.
    m_pageRead[page] = Reading;
    const bool ok = readPageRows(page);
    // Marked Read even on failure, so its slots stay empty and anchor() finds no keys for it.
    m_pageRead[page] = Read;
    return ok;
}

bool TQueryListModel::readPageRows(int page) const
{
    if (!DMOD)
        return false;
    const int pages = int(m_pageRead.size());
    const int first = page * PageRows;
    const int size = pageRows(page);
    // A page read with rows: one to read on from.
    const auto anchor = [this](int p) { return m_pageRead.at(p) == Read && !m_firstKey.at(p).isEmpty(); };
    // Walking is needed only with keyed reading on, past page 0, and with neither neighbour able
    // to anchor.
    if (!m_order.isEmpty() && page > 0 && m_pageRead.at(page - 1) != Read
        && !(page + 1 < pages && anchor(page + 1))) {
        // No neighbour read: walk from the nearest page read, or from the end, when
        // it is a few pages away (short index reads; the server answers an offset
        // of a few thousand rows by sorting the whole list).
        int below = page - 1, above = page + 1;
        // below stops at page 0 even when unread and above at `pages`, past the end, so distance
        // to either end counts like distance to a read page.
        while (below > 0 && !anchor(below))
            --below;
        while (above < pages && !anchor(above))
            ++above;
        // E.g. page 15 of 40 with page 9 read: down 6, up 25; 6 <= WalkPages, so page 14 is read
        // first, which in turn reads 13, 12 ... 10 from page 9's keys.
        const int down = page - below, up = above - page;
        if (qMin(down, up) <= WalkPages) {
            if (down <= up)
                readPage(page - 1);
            else if (page + 1 < pages)
                readPage(page + 1);
        }
    }
    QString sql;
    QVariantList values;
    bool backward = false;
    // Page 0 and offset-only lists run the original statement, so its own order by applies.
    if (m_order.isEmpty() || page == 0) {
        sql = m_sql + QStringLiteral(" limit ? offset ?");
        values = m_values + QVariantList{size, first};
    } else if (m_pageRead.at(page - 1) == Read) {
        // Nothing left after the page before: rows went since the count.
        if (m_lastKey.at(page - 1).isEmpty())
            return true;
        sql = keyedStatement(&m_lastKey.at(page - 1), false, values) + QStringLiteral(" limit ?");
        values << size;
    } else if (page + 1 < pages && anchor(page + 1)) {
        // Reading backward before the next page's first key; the rows are turned round below.
        backward = true;
        sql = keyedStatement(&m_firstKey.at(page + 1), true, values) + QStringLiteral(" limit ?");
        values << size;
    } else {
        // Far from any page read: count from the nearer end.
        const int fromEnd = int(m_rows.size()) - first - size;
        backward = fromEnd < first;
        sql = keyedStatement(nullptr, backward, values) + QStringLiteral(" limit ? offset ?");
        values << size << (backward ? fromEnd : first);
    }
    QSqlQuery q = DMOD->Select(sql, values);
    // A failed statement leaves this page's slots and keys untouched.
    if (!q.isActive())
        return false;
    const QSqlRecord record = q.record();
    QVector<int> keyColumns;
    for (const SortKey &k : m_order) {
        // A missing sort column drops the order for this and every later page; this page's keys
        // then come out empty.
        const int i = record.indexOf(k.column);
        if (i < 0) {
            // The order names something the rows do not carry: read by offset.
            m_order.clear();
            keyColumns.clear();
            break;
        }
        keyColumns << i;
    }
    const QVector<int> source = sourceColumns(record);
    QVector<QVector<QString>> rows;
    QVariantList firstKey, lastKey;
    while (q.next()) {
        QVector<QString> row(source.size());
        for (int c = 0; c < source.size(); ++c)
            if (source.at(c) >= 0)
                row[c] = q.value(source.at(c)).toString();
        rows.append(std::move(row));
        QVariantList key;
        for (int i : keyColumns)
            key << q.value(i);
        // The first fetched row gives firstKey and the last lastKey.
        if (rows.size() == 1)
            firstKey = key;
        lastKey = std::move(key);
    }
    // Backward rows arrive nearest-anchor first; reversing restores list order and swapping gives
    // firstKey to the page's top row.
    if (backward) {
        std::reverse(rows.begin(), rows.end());
        std::swap(firstKey, lastKey);
    }
    m_firstKey[page] = firstKey;
    m_lastKey[page] = lastKey;
    // A row deleted since the count leaves its slot empty rather than shifting the
    // list: a page read forward fills from its start, one read backward up to its end.
    const int at = backward ? first + size - int(rows.size()) : first;
    for (int r = 0; r < rows.size(); ++r)
        m_rows[at + r] = std::move(rows[r]);
    return true;
}

const TQueryListModel::Row *TQueryListModel::row(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    // Only paged lists read here; the returned slot may still be empty when its page failed or
    // lost rows.
    if (!m_pageRead.isEmpty())
        readPage(int(index / PageRows));
    return &m_rows.at(index);
}

void TQueryListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_pageRead.clear();
    m_firstKey.clear();
    m_lastKey.clear();
    m_sql.clear();
    m_values.clear();
    m_order.clear();
    endResetModel();
}

// Case-insensitive, first match wins; -1 when no listed column has the name.
int TQueryListModel::fieldIndex(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString TQueryListModel::text(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    // An unknown field returns an empty string without touching the row, so no page is read.
    const Row *r = c < 0 ? nullptr : this->row(row);
    return r ? r->value(c) : QString();
}

void TQueryListModel::setUpView(QTableView *view) const
{
    // setModel takes a non-const model; editing is off through NoEditTriggers.
    view->setModel(const_cast<TQueryListModel *>(this));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(25);
    view->verticalHeader()->setMinimumSectionSize(25);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setFixedHeight(30);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(false);
    // Column settings go by index, matching the model's columns, which follow m_columns.
    for (int c = 0; c < m_columns.size(); ++c) {
        view->setColumnHidden(c, m_columns.at(c).hidden);
        view->setColumnWidth(c, m_columns.at(c).width);
        if (m_columns.at(c).stretch)
            view->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    }
}

int TQueryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TQueryListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TQueryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    // Display and tooltip both give the cell text, and a first request reads the row's page; a
    // missing row or cell gives an empty string, not an invalid QVariant.
    const Row *r = row(index.row());
    return r ? r->value(index.column()) : QString();
}

QVariant TQueryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QVariant();
    return m_columns.at(section).caption;
}
