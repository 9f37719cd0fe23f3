#include "StripList.h"

#include <QAbstractButton>
#include "DataModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

QHBoxLayout *StripLayout(QWidget *strip)
{
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(4);
    return layout;
}

QWidget *MakeHeadings(QWidget *parent, const QList<QPair<QString, int>> &columns)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("headings"));
    row->setStyleSheet(QStringLiteral("QLabel { background: #e8eef6; border: 1px solid #b8c4d4; padding: 3px; }"));
    QHBoxLayout *layout = StripLayout(row);
    for (const auto &c : columns) {
        auto *label = new QLabel(c.first, row);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        if (c.second > 0)
            label->setFixedWidth(c.second);
        layout->addWidget(label, c.second > 0 ? 0 : 1);
    }
    return row;
}

// ---------------------------------------------------------------- strip

TRowStrip::TRowStrip(QWidget *parent)
    : QWidget(parent)
{
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("lb_xh"));
    m_numberLabel->setMinimumWidth(28);
    m_numberLabel->setAlignment(Qt::AlignCenter);
}

QHBoxLayout *TRowStrip::rowLayout()
{
    if (!m_row) {
        m_row = StripLayout(this);
        m_row->addStretch();
    }
    return m_row;
}

void TRowStrip::addColumn(QWidget *control, const QString &heading, int width, Qt::Alignment align)
{
    if (width > 0)
        control->setFixedWidth(width);
    QHBoxLayout *row = rowLayout();
    row->insertWidget(row->count() - 1, control, 0, align);
    m_headings.append({heading, width});
}

void TRowStrip::addNumberColumn(const QString &heading, int width)
{
    addColumn(m_numberLabel, heading, width);
}

QPushButton *TRowStrip::addRemoveColumn(const QString &heading, int width)
{
    auto *button = new QPushButton(QStringLiteral("删除"), this);
    button->setObjectName(QStringLiteral("del_btn"));
    button->setAutoDefault(false);
    button->setProperty("secondary", true);
    button->setStyleSheet(QStringLiteral("padding: 1px 4px;"));
    connect(button, &QPushButton::clicked, this, [this] { emit removeRequested(this); });
    addColumn(button, heading, width);
    return button;
}

void TRowStrip::addDataBox(QWidget *box, std::function<bool()> hasData)
{
    m_dataBoxes.append({box, std::move(hasData)});
}

void TRowStrip::require(QWidget *box, const QString &hint)
{
    m_rules.append({box, hint, [box] { return holdsText(box); }});
}

void TRowStrip::rule(QWidget *box, const QString &hint, std::function<bool()> passes)
{
    m_rules.append({box, hint, std::move(passes)});
}

void TRowStrip::passWhen(std::function<bool()> condition)
{
    m_rules.append({nullptr, QString(), std::move(condition)});
}

bool TRowStrip::holdsText(const QWidget *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return !line->text().isEmpty();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(box))
        return !memo->toPlainText().isEmpty();
    return false;
}

bool TRowStrip::RowHasData() const
{
    if (!m_dataBoxes.isEmpty()) {
        for (const auto &b : m_dataBoxes)
            if (b.second ? b.second() : holdsText(b.first))
                return true;
        return false;
    }
    for (const TFieldBinding &b : m_fields.bindings()) {
        const QString v = b.get ? b.get() : QString();
        if (!v.trimmed().isEmpty() && v != QLatin1String("0"))
            return true;
    }
    return false;
}

void TRowStrip::clearMarks()
{
    for (const Rule &r : std::as_const(m_rules))
        ClearErrorLook(r.box);
}

QString TRowStrip::CheckRow()
{
    clearMarks();
    if (m_blankPasses && !RowHasData())
        return QString();
    for (const Rule &r : std::as_const(m_rules)) {
        const bool passes = r.passes();
        if (!r.box) {
            if (passes)
                return QString();
            continue;
        }
        if (passes)
            continue;
        MarkError(r.box, r.hint);
        r.box->setFocus(Qt::OtherFocusReason);
        return m_checkMessage.isEmpty() ? r.hint : m_checkMessage;
    }
    return QString();
}

void TRowStrip::setNumber(int n)
{
    m_number = n;
    m_numberLabel->setText(QString::number(n));
}

// ---------------------------------------------------------------- list

TStripList::TStripList(const QString &table, Factory factory, QWidget *parent)
    : TStripList(table, GroupFactory([factory](QWidget *p, int) { return factory(p); }), parent)
{
}

TStripList::TStripList(const QString &table, GroupFactory factory, QWidget *parent)
    : QWidget(parent), m_table(table), m_factory(std::move(factory))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addStretch();
    m_groups.append({{}, this, layout});
}

int TStripList::addGroup(const QList<QPair<QString, QString>> &fixed, QWidget *panelParent)
{
    auto *panel = new QWidget(panelParent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addStretch();
    m_groups.append({fixed, panel, layout});
    return int(m_groups.size()) - 1;
}

QWidget *TStripList::groupPanel(int group) const
{
    return m_groups.at(group).panel;
}

QList<TRowStrip *> TStripList::strips(int group) const
{
    QList<TRowStrip *> out;
    for (TRowStrip *s : m_strips)
        if (s->group() == group)
            out << s;
    return out;
}

void TRowStrip::focusFirstBox()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) && !w->focusProxy()
            && !qobject_cast<QAbstractButton *>(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

TRowStrip *TStripList::addStrip(int group)
{
    const Group &g = m_groups.at(group);
    TRowStrip *s = m_factory(g.panel, group);
    s->m_group = group;
    s->fields().setTable(m_table);
    g.layout->insertWidget(g.layout->count() - 1, s);
    m_strips.append(s);
    TrackEdits(s, this, [this] { emit edited(); });
    connect(s, &TRowStrip::edited, this, &TStripList::edited);
    connect(s, &TRowStrip::removeRequested, this, [this](TRowStrip *strip) {
        const int group = strip->group();
        removeStrip(strip);
        if (m_keepOne && strips(group).isEmpty())
            addStrip(group);
        emit stripRemoved();
        emit edited();
    });
    emit stripAdded(s);
    s->show();
    if (m_keepNumbers)
        s->setNumber(int(strips(group).size()));
    else
        renumber();
    emit edited();
    return s;
}

void TStripList::removeStrip(TRowStrip *strip)
{
    if (!m_strips.removeOne(strip))
        return;
    strip->hide();
    strip->deleteLater();
    if (!m_keepNumbers)
        renumber();
}

void TStripList::clear()
{
    batched([this] {
        for (TRowStrip *s : std::as_const(m_strips)) {
            s->hide();
            s->deleteLater();
        }
        m_strips.clear();
    });
}

void TStripList::batched(const std::function<void()> &fn)
{
    QList<QWidget *> hidden;
    for (const Group &g : std::as_const(m_groups))
        if (g.panel->isVisible()) {
            g.panel->hide();
            hidden << g.panel;
        }
    fn();
    for (QWidget *panel : std::as_const(hidden))
        panel->show();
}

void TStripList::ensureOneStrip()
{
    for (int g = 0; g < m_groups.size(); ++g)
        if (strips(g).isEmpty() && (g > 0 || m_groups.size() == 1))
            addStrip(g);
}

void TStripList::renumber()
{
    for (int g = 0; g < m_groups.size(); ++g) {
        const QList<TRowStrip *> group = strips(g);
        for (int i = 0; i < group.size(); ++i)
            group[i]->setNumber(i + 1);
    }
}

QString TStripList::check(int skipLast) const
{
    for (int i = 0; i < m_strips.size() - skipLast; ++i) {
        const QString m = m_strips[i]->CheckRow();
        if (!m.isEmpty())
            return m_checkMessage.isEmpty() ? m : m_checkMessage.arg(m_strips[i]->numberLabel()->text());
    }
    return QString();
}

bool TStripList::keyWhere(const QString &iid, QString &where, QVariantList &values) const
{
    where = QStringLiteral("iid = ?");
    values = {iid};
    QList<QPair<QString, QString>> keys = m_fixed;
    if (!m_parentColumn.isEmpty())
        keys.append({m_parentColumn, m_parentValue()});
    for (const auto &k : keys) {
        if (!IsSqlIdentifier(k.first))
            return false;
        where += QStringLiteral(" and `%1` = ?").arg(k.first);
        values << k.second;
    }
    return IsSqlIdentifier(m_table) && IsSqlIdentifier(m_numberColumn);
}

bool TStripList::write(const QString &iid) const
{
    QString where;
    QVariantList keys;
    if (!keyWhere(iid, where, keys)
        || !DMOD->Exec(QStringLiteral("delete from `%1` where %2").arg(m_table.toLower(), where), keys))
        return false;
    // Consecutive rows with the same columns go to the server as one statement.
    QStringList columns;
    QList<QVariantList> rows;
    const auto flush = [&] {
        const bool ok = rows.isEmpty() || DMOD->InsertRows(m_table, columns, rows);
        if (!ok)
            qWarning("insert into %s: %s", qPrintable(m_table), qPrintable(DMOD->LastError()));
        rows.clear();
        return ok;
    };
    int number = 0;
    for (TRowStrip *s : m_strips) {
        const bool hasData = s->RowHasData();
        if (hasData || m_countBlanks)
            ++number;
        if (!hasData)
            continue;
        TFieldList row = {{QStringLiteral("iid"), QStringLiteral("S"), iid}};
        for (const auto &f : m_fixed + m_groups.at(s->group()).fixed)
            row.append({f.first, QStringLiteral("S"), f.second});
        if (!m_parentColumn.isEmpty())
            row.append({m_parentColumn, QStringLiteral("S"), m_parentValue()});
        row.append({m_numberColumn, QStringLiteral("I"), QString::number(number)});
        s->fields().fill(row);
        QStringList rowColumns;
        QVariantList values;
        for (const TFieldRec &f : std::as_const(row)) {
            rowColumns << f.FieldName;
            values << (f.FieldValue.isNull() ? QStringLiteral("") : f.FieldValue);
        }
        if (rowColumns != columns) {
            if (!flush())
                return false;
            columns = rowColumns;
        }
        rows << values;
    }
    return flush();
}

void TStripList::load(const QString &iid)
{
    batched([this, &iid] { loadRows(iid); });
}

void TStripList::loadRows(const QString &iid)
{
    clear();
    QString where;
    QVariantList keys;
    if (!keyWhere(iid, where, keys))
        return;
    QSqlQuery q = DMOD->Select(QStringLiteral("select * from `%1` where %2 order by `%3` + 0")
                                   .arg(m_table.toLower(), where, m_numberColumn),
                               keys);
    while (q.isActive() && q.next()) {
        const QSqlRecord record = q.record();
        // A row goes to the group whose own columns it matches; with groups added,
        // a row that matches none is not shown.
        int group = m_groups.size() == 1 ? 0 : -1;
        for (int g = 1; g < m_groups.size() && group < 0; ++g) {
            bool match = true;
            for (const auto &f : m_groups.at(g).fixed)
                match = match && FieldText(record, f.first).trimmed() == f.second;
            if (match)
                group = g;
        }
        if (group >= 0)
            addStrip(group)->loadRow(record);
    }
}

QWidget *TStripList::makeHeadings(QWidget *parent, int group, const QList<QPair<QString, int>> &leading) const
{
    // The headings come from a strip of the kind, made for the purpose and dropped.
    TRowStrip *sample = m_factory(nullptr, group);
    const QList<QPair<QString, int>> columns = leading + sample->headings();
    delete sample;
    return MakeHeadings(parent, columns);
}
