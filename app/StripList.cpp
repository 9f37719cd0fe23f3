#include "StripList.h"
#include "DataModule.h"

#include <QLabel>
#include <QSqlQuery>
#include <QVBoxLayout>

// ---------------------------------------------------------------- strips

TRowStrip::TRowStrip(QWidget *parent)
    : QWidget(parent)
{
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("lb_xh"));
    m_numberLabel->setMinimumWidth(28);
    m_numberLabel->setAlignment(Qt::AlignCenter);
}

bool TRowStrip::isEmpty() const
{
    for (const TFieldBinding &b : m_fields.bindings()) {
        const QString v = b.get ? b.get() : QString();
        if (!v.trimmed().isEmpty() && v != QLatin1String("0"))
            return false;
    }
    return true;
}

void TRowStrip::setNumber(int n)
{
    m_number = n;
    m_numberLabel->setText(QString::number(n));
}

TStripList::TStripList(const QString &table, Factory factory, QWidget *parent)
    : QWidget(parent), m_table(table), m_factory(std::move(factory))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    m_layout->addStretch();
}

TRowStrip *TStripList::addStrip()
{
    TRowStrip *s = m_factory(this);
    s->fields().setTable(m_table);
    m_layout->insertWidget(m_layout->count() - 1, s);
    m_strips.append(s);
    TrackEdits(s, this, [this] { emit edited(); });
    connect(s, &TRowStrip::edited, this, &TStripList::edited);
    connect(s, &TRowStrip::removeRequested, this, [this](TRowStrip *strip) {
        removeStrip(strip);
        emit stripRemoved();
        emit edited();
    });
    emit stripAdded(s);
    s->show();
    if (m_keepNumbers)
        s->setNumber(int(m_strips.size()));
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
    for (TRowStrip *s : std::as_const(m_strips)) {
        s->hide();
        s->deleteLater();
    }
    m_strips.clear();
}

void TStripList::renumber()
{
    for (int i = 0; i < m_strips.size(); ++i)
        m_strips[i]->setNumber(i + 1);
}

QString TStripList::check() const
{
    for (TRowStrip *s : m_strips) {
        const QString m = s->check();
        if (!m.isEmpty())
            return m;
    }
    return QString();
}

bool TStripList::insertRow(const QString &table, const QString &iid, TRowStrip *strip, int number,
                           const QList<QPair<QString, QString>> &fixed, const QString &numberColumn)
{
    TFieldList row = {{QStringLiteral("iid"), QStringLiteral("S"), iid}};
    for (const auto &f : fixed)
        row.append({f.first, QStringLiteral("S"), f.second});
    row.append({numberColumn, QStringLiteral("I"), QString::number(number)});
    strip->fields().fill(row);
    return InsertRow(table, row);
}

bool TStripList::write(const QString &iid) const
{
    QString where = QStringLiteral("iid = ?");
    QVariantList keys = {iid};
    for (const auto &f : m_fixed) {
        if (!IsSqlIdentifier(f.first))
            return false;
        where += QStringLiteral(" and `%1` = ?").arg(f.first);
        keys << f.second;
    }
    if (!DMOD->Exec(QStringLiteral("delete from `%1` where %2").arg(m_table.toLower(), where), keys))
        return false;
    for (int i = 0; i < m_strips.size(); ++i)
        if (!m_strips[i]->isEmpty() && !insertRow(m_table, iid, m_strips[i], i + 1, m_fixed, m_numberColumn))
            return false;
    return true;
}

void TStripList::load(const QString &iid)
{
    clear();
    if (!IsSqlIdentifier(m_numberColumn))
        return;
    QString where = QStringLiteral("iid = ?");
    QVariantList keys = {iid};
    for (const auto &f : m_fixed) {
        if (!IsSqlIdentifier(f.first))
            return;
        where += QStringLiteral(" and `%1` = ?").arg(f.first);
        keys << f.second;
    }
    QSqlQuery q = DMOD->Select(QStringLiteral("select * from `%1` where %2 order by `%3` + 0")
                                   .arg(m_table.toLower(), where, m_numberColumn),
                               keys);
    while (q.isActive() && q.next())
        addStrip()->loadRow(q.record());
}
