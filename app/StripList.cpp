#include "StripList.h"

#include <QAbstractButton>
#include "DataModule.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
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

void TRowStrip::resetRow()
{
    clearMarks();
    for (auto *w : findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(w->parentWidget()))
            w->clear();
    for (auto *w : findChildren<QPlainTextEdit *>())
        w->clear();
    for (auto *w : findChildren<QComboBox *>()) {
        w->setCurrentIndex(-1);
        if (w->isEditable())
            w->clearEditText();
    }
    for (auto *w : findChildren<QAbstractButton *>()) {
        if (!w->isCheckable() || !w->isChecked())
            continue;
        // An exclusive choice lets go of its button only while not exclusive.
        QButtonGroup *group = w->group();
        const bool groupExclusive = group && group->exclusive();
        const bool autoExclusive = w->autoExclusive();
        if (group)
            group->setExclusive(false);
        w->setAutoExclusive(false);
        w->setChecked(false);
        w->setAutoExclusive(autoExclusive);
        if (group)
            group->setExclusive(groupExclusive);
    }
}

void TRowStrip::setNumber(int n)
{
    m_number = n;
    m_numberLabel->setText(m_numberPrefix + QString::number(n));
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

TRowStrip *TStripList::takeSpare(int group)
{
    for (int i = 0; i < m_spare.size(); ++i)
        if (m_spare.at(i)->group() == group)
            return m_spare.takeAt(i);
    return nullptr;
}

TRowStrip *TStripList::addStrip(int group)
{
    const Group &g = m_groups.at(group);
    TRowStrip *s = takeSpare(group);
    if (s) {
        // A reused strip goes to the end of its group like a new one (where it
        // mostly stands already).
        s->resetRow();
        const QList<TRowStrip *> before = strips(group);
        int at = before.isEmpty() ? 0 : g.layout->indexOf(before.last()) + 1;
        const int now = g.layout->indexOf(s);
        if (now != at) {
            if (now < at)
                --at; // the strip's own place closes up
            g.layout->removeWidget(s);
            g.layout->insertWidget(at, s);
        }
        m_strips.append(s);
    } else {
        s = m_factory(g.panel, group);
        s->m_group = group;
        s->setNumberPrefix(m_numberPrefix);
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
    }
    s->show();
    if (m_keepNumbers)
        s->setNumber(int(strips(group).size()));
    else
        renumber();
    emit edited();
    return s;
}

void TStripList::release(TRowStrip *strip)
{
    strip->hide();
    if (m_reuse) {
        strip->clearMarks();
        m_spare.append(strip);
    } else {
        strip->deleteLater();
    }
}

void TStripList::removeStrip(TRowStrip *strip)
{
    if (!m_strips.removeOne(strip))
        return;
    release(strip);
    if (!m_keepNumbers)
        renumber();
}

namespace {
// Hides the visible panels for as long as it lives: a strip shown in a visible
// panel lays out the whole window at once; hidden, the window is laid out once,
// when the panels show again.
class PanelsHidden
{
public:
    explicit PanelsHidden(const QList<QWidget *> &panels)
    {
        for (QWidget *panel : panels)
            if (panel->isVisible()) {
                panel->hide();
                m_hidden << panel;
            }
    }
    ~PanelsHidden()
    {
        for (QWidget *panel : std::as_const(m_hidden))
            panel->show();
    }

private:
    QList<QWidget *> m_hidden;
};
} // namespace

void TStripList::clear()
{
    if (!m_reuse) {
        QList<QWidget *> panels;
        for (const Group &g : std::as_const(m_groups))
            panels << g.panel;
        const PanelsHidden hidden(panels);
        for (TRowStrip *s : std::as_const(m_strips))
            release(s);
        m_strips.clear();
        return;
    }
    // The strips stay on show for the moment: a load that follows at once takes
    // them again in their places, and only the ones it leaves over are hidden.
    for (TRowStrip *s : std::as_const(m_strips))
        s->clearMarks();
    m_spare = m_strips + m_spare;
    m_strips.clear();
    QTimer::singleShot(0, this, &TStripList::hideSpares);
}

void TStripList::hideSpares()
{
    for (TRowStrip *s : std::as_const(m_spare))
        if (!s->isHidden())
            s->hide();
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
    QStringList columns;
    QList<QVariantList> batch;
    const auto flush = [&] {
        if (batch.isEmpty())
            return true;
        const bool ok = DMOD->InsertRows(m_table, columns, batch);
        if (!ok)
            qWarning("insert into %s: %s", qPrintable(m_table), qPrintable(DMOD->LastError()));
        batch.clear();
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
        // Rows with the same columns one after the other go in as one statement.
        QStringList names;
        QVariantList values;
        for (const TFieldRec &f : std::as_const(row)) {
            names << f.FieldName;
            values << (f.FieldValue.isNull() ? QStringLiteral("") : f.FieldValue);
        }
        if (names != columns && !flush())
            return false;
        columns = names;
        batch << values;
    }
    return flush();
}

void TStripList::load(const QString &iid)
{
    QList<QWidget *> panels;
    for (const Group &g : std::as_const(m_groups))
        panels << g.panel;
    const PanelsHidden hidden(panels);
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
    hideSpares();
}

QWidget *TStripList::makeHeadings(QWidget *parent, int group, const QList<QPair<QString, int>> &leading) const
{
    // The headings come from a strip of the kind, made for the purpose and dropped.
    TRowStrip *sample = m_factory(nullptr, group);
    const QList<QPair<QString, int>> columns = leading + sample->headings();
    delete sample;
    return MakeHeadings(parent, columns);
}
