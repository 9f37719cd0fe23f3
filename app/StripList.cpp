/*
 * Shows the rows of a database sub-table as row strips, small forms laid out like a table row, and
 * keeps them in a list that numbers, checks, writes and loads them. A loaded row waits in its slot
 * as a stored record. Each group's panel keeps room for every slot and makes, fills and shows only
 * the strips in or near the scroll view. Asking for the strips, for a check or for a write makes
 * every remaining one first. All of this works on the list's shared slot list and spare pool, and
 * a filling counter keeps the change signals raised while a stored row is put into its strip from
 * counting as user edits.
 */
#include "StripList.h"

#include "DataModule.h"

#include <QAbstractButton>
#include <QApplication>

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

// Tight margins and spacing shared by strips and heading rows, so that columns of equal width line
// up one above the other.
QHBoxLayout *StripLayout(QWidget *strip)
{
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(4);
    return layout;
}

// A positive width fixes the heading's width; zero gives it stretch 1, so it takes the leftover
// room. Example: {("No.",30),("Name",0)} gives a 30-pixel cell and a Name cell filling the rest.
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
    // The label exists from the start so setNumber can always write to it; it enters the row only
    // through addNumberColumn.
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("lb_xh"));
    m_numberLabel->setMinimumWidth(28);
    m_numberLabel->setAlignment(Qt::AlignCenter);
}

QHBoxLayout *TRowStrip::rowLayout()
{
    // Made on first use; the trailing stretch keeps the declared columns packed to the left.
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
    // Inserting just before the stretch keeps the columns in declaration order. Example: with two
    // columns added, count() is 3 and the new control goes in at index 2.
    row->insertWidget(row->count() - 1, control, 0, align);
    // The heading is recorded with the width so makeHeadings can rebuild a matching heading row.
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
    // The strip passes itself along; the list's handler removes it from its slot.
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
    // Only a QLineEdit or QPlainTextEdit can hold text for this test; holdsText returns false for
    // any other widget, so such a rule always fails.
    m_rules.append({box, hint, [box] { return holdsText(box); }});
}

void TRowStrip::rule(QWidget *box, const QString &hint, std::function<bool()> passes)
{
    m_rules.append({box, hint, std::move(passes)});
}

void TRowStrip::passWhen(std::function<bool()> condition)
{
    // A null box marks a pass condition: in CheckRow, a true result ends the checks with success.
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
    // Declared data boxes take precedence; the field bindings are read only when there are none.
    if (!m_dataBoxes.isEmpty()) {
        for (const auto &b : m_dataBoxes)
            if (b.second ? b.second() : holdsText(b.first))
                return true;
        return false;
    }
    for (const TFieldBinding &b : m_fields.bindings()) {
        const QString v = b.get ? b.get() : QString();
        // A value counts as data unless it is blank after trimming or is exactly "0".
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
    // Old marks go first, so a box that now passes loses the error look it got from an earlier
    // check.
    clearMarks();
    // A blank strip passes without running any rule while blank strips pass.
    if (m_blankPasses && !RowHasData())
        return QString();
    for (const Rule &r : std::as_const(m_rules)) {
        const bool passes = r.passes();
        // Pass condition: true stops all further checks; false moves on to the next rule.
        if (!r.box) {
            if (passes)
                return QString();
            continue;
        }
        if (passes)
            continue;
        MarkError(r.box, r.hint);
        // The strip may be hidden or not yet placed; revealing it first lets setFocus reach a
        // visible box.
        if (m_list)
            m_list->reveal(this);
        r.box->setFocus(Qt::OtherFocusReason);
        // The strip's own message, when set, replaces every rule's hint.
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
        // Index -1 leaves no item chosen.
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
        // Exclusivity is lifted just for the uncheck and then restored, because a checked
        // exclusive button cannot be unchecked directly.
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
    // For example, prefix "SZ-" and n = 3 give "SZ-3".
    m_numberLabel->setText(m_numberPrefix + QString::number(n));
}

// ---------------------------------------------------------------- panel

// The panel of one group: it keeps the room of every row of its group and shows
// only the strips that lie in or near the visible part of the scroll box around
// it, making them as they come into view; the others stay hidden (and unmade,
// while their rows have not been asked for). Every strip of a kind has the height
// of the first one made.
class TStripPanel : public QWidget
{
public:
    // Vertical gap in pixels between two rows of a group.
    static constexpr int Spacing = 1;

    TStripPanel(TStripList *list, int group, QWidget *parent)
        : QWidget(parent), m_list(list), m_group(group)
    {
        // A Minimum vertical policy keeps the panel at least as tall as all its rows, so the
        // scroll area scrolls over the room of unmade rows too.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

    // Width comes from the group's first strip; measuring can make that strip.
    QSize sizeHint() const override { return {measure() ? m_width : 0, totalHeight()}; }
    QSize minimumSizeHint() const override { return {measure() ? m_minWidth : 0, totalHeight()}; }

    // Shows the strips in view at their places and hides the others.
    void place()
    {
        // Materializing, setGeometry and show can send events that call place again; the flag
        // stops that re-entry.
        if (m_placing || !isVisible())
            return;
        m_placing = true;
        const QRect band = visibleBand();
        const QWidget *focus = window()->focusWidget();
        int y = 0;
        bool first = true;
        for (int i = 0; i < m_list->m_slots.size(); ++i) {
            if (m_list->m_slots.at(i).group != m_group)
                continue;
            if (!first)
                y += Spacing;
            first = false;
            TRowStrip *s = m_list->m_slots.at(i).strip;
            // An unmade row is assumed to have the height of the first strip made.
            int h = s ? rowHeight(s) : typicalHeight();
            // Overlap test with the band. Example: band 100..500, a row at y 480 with h 30
            // overlaps it and is shown.
            const bool inView = y < band.bottom() && y + h > band.top();
            // A strip that holds the focus stays shown even out of view, so the focus is not left
            // on a hidden widget.
            if (inView || (s && focus && s->isAncestorOf(focus))) {
                if (!s) {
                    s = m_list->materialize(i);
                    // The made strip's real height replaces the typical one for its place.
                    h = rowHeight(s);
                }
                const QRect r(0, y, width(), h);
                // Geometry is set only on change, to avoid needless relayouts.
                if (s->geometry() != r)
                    s->setGeometry(r);
                if (s->isHidden())
                    s->show();
            } else if (s && !s->isHidden()) {
                s->hide();
            }
            y += h;
        }
        m_placing = false;
        // A new total height makes the scroll area resize the panel.
        if (y != m_height) {
            m_height = y;
            updateGeometry();
        }
    }

    // Shows one strip at its place now, whatever the view.
    void reveal(TRowStrip *strip)
    {
        if (!isVisible())
            return;
        // Same offset walk as place, so the strip lands where place would put it; it stops at the
        // strip and shows it whatever the view.
        int y = 0;
        bool first = true;
        for (const TStripList::Slot &slot : std::as_const(m_list->m_slots)) {
            if (slot.group != m_group)
                continue;
            if (!first)
                y += Spacing;
            first = false;
            const int h = slot.strip ? rowHeight(slot.strip) : typicalHeight();
            if (slot.strip == strip) {
                strip->setGeometry(0, y, width(), h);
                strip->show();
                return;
            }
            y += h;
        }
    }

    void changed()
    {
        updateGeometry();
        place();
    }

protected:
    bool event(QEvent *e) override
    {
        // A strip's own size changed (a box shown or hidden in it).
        if (e->type() == QEvent::LayoutRequest)
            changed();
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    void moveEvent(QMoveEvent *) override { place(); }
    void showEvent(QShowEvent *) override
    {
        // The scroll box is looked up on every show, since the panel may have moved under another
        // one.
        watchScrollBox();
        place();
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // A resized viewport changes the band, so the strips are placed again.
        if (e->type() == QEvent::Resize && m_box && watched == m_box->viewport())
            place();
        // Returning false lets the viewport handle the event as usual.
        return false;
    }

private:
    // The part of the panel on show in its scroll box, with half a view more above
    // and below, so that a strip is there before the cursor or the view reaches it.
    QRect visibleBand() const
    {
        // Inside a scroll area, the viewport's origin is mapped into panel coordinates. Example:
        // scrolled 300 down with a 400-pixel viewport, seen is 300..700 and the band is 100..900.
        if (m_box && m_box->viewport()->isAncestorOf(this)) {
            const QWidget *view = m_box->viewport();
            const QRect seen(mapFrom(view, QPoint(0, 0)), view->size());
            const int more = view->height() / 2;
            return seen.adjusted(0, -more, 0, more);
        }
        // Without a scroll area, the whole window's area stands for the view.
        const QWidget *w = window();
        return QRect(mapFrom(w, QPoint(0, 0)), w->size());
    }

    void watchScrollBox()
    {
        QScrollArea *box = nullptr;
        // The nearest QScrollArea ancestor is the one watched.
        for (QWidget *p = parentWidget(); p && !box; p = p->parentWidget())
            box = qobject_cast<QScrollArea *>(p);
        if (box == m_box)
            return;
        if (m_box) {
            // The old box's scroll connection and viewport filter are dropped before the new ones
            // are set up.
            disconnect(m_scrolled);
            m_box->viewport()->removeEventFilter(this);
        }
        m_box = box;
        if (box) {
            m_scrolled = connect(box->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
            box->viewport()->installEventFilter(this);
        }
    }

    static int rowHeight(TRowStrip *s) { return s->sizeHint().height(); }

    // The measures of the kind, from its first strip made (the first row's strip is
    // made for it when none is).
    bool measure() const
    {
        // Measured once and kept for the panel's lifetime; -1 means not yet measured.
        if (m_rowHeight >= 0)
            return true;
        TRowStrip *sample = nullptr;
        // The sample is the group's first slot, made if it has no strip, so a const size query can
        // create a strip.
        for (int i = 0; i < m_list->m_slots.size() && !sample; ++i)
            if (m_list->m_slots.at(i).group == m_group)
                sample = m_list->m_slots.at(i).strip ? m_list->m_slots.at(i).strip : m_list->materialize(i);
        // A group without rows measures as 0 by 0.
        if (!sample)
            return false;
        m_rowHeight = sample->sizeHint().height();
        m_width = sample->sizeHint().width();
        m_minWidth = sample->minimumSizeHint().width();
        return true;
    }
    int typicalHeight() const { return measure() ? m_rowHeight : 0; }

    int totalHeight() const
    {
        // Sum of row heights plus one Spacing between neighbours. Example: three rows of 24 give
        // 24*3 + 2 = 74.
        int y = 0;
        bool first = true;
        for (const TStripList::Slot &slot : std::as_const(m_list->m_slots)) {
            if (slot.group != m_group)
                continue;
            if (!first)
                y += Spacing;
            first = false;
            y += slot.strip ? rowHeight(slot.strip) : typicalHeight();
        }
        return y;
    }

    TStripList *m_list;
    int m_group;
    QPointer<QScrollArea> m_box;
    QMetaObject::Connection m_scrolled;
    // Mutable because measure runs from the const size hints.
    mutable int m_rowHeight = -1;
    mutable int m_width = 0;
    mutable int m_minWidth = 0;
    // Starting at -1 makes the first place always call updateGeometry.
    int m_height = -1;
    bool m_placing = false;
};

// ---------------------------------------------------------------- list

TStripList::TStripList(const QString &table, Factory factory, QWidget *parent)
    : TStripList(table, GroupFactory([factory](QWidget *p, int) { return factory(p); }), parent)
{
}

TStripList::TStripList(const QString &table, GroupFactory factory, QWidget *parent)
    : QWidget(parent), m_table(table), m_factory(std::move(factory))
{
    // Group 0's panel fills the list widget itself and has no fixed columns.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *panel = new TStripPanel(this, 0, this);
    layout->addWidget(panel);
    m_groups.append(Group{{}, panel});
}

int TStripList::addGroup(const QList<QPair<QString, QString>> &fixed, QWidget *panelParent)
{
    // Further panels go under the given parent, where the form places them.
    auto *panel = new TStripPanel(this, int(m_groups.size()), panelParent);
    m_groups.append(Group{fixed, panel});
    return int(m_groups.size()) - 1;
}

QWidget *TStripList::groupPanel(int group) const
{
    return m_groups.at(group).panel;
}

QList<TRowStrip *> TStripList::strips() const
{
    // Every unmade row is made first; while a strip is being filled, that step is skipped and only
    // the made strips are returned.
    materializeAll();
    QList<TRowStrip *> out;
    for (const Slot &s : m_slots)
        if (s.strip)
            out << s.strip;
    return out;
}

QList<TRowStrip *> TStripList::strips(int group) const
{
    materializeAll(group);
    QList<TRowStrip *> out;
    for (const Slot &s : m_slots)
        if (s.group == group && s.strip)
            out << s.strip;
    return out;
}

int TStripList::count(int group) const
{
    int n = 0;
    for (const Slot &s : m_slots)
        n += s.group == group ? 1 : 0;
    return n;
}

int TStripList::slotOf(const TRowStrip *strip) const
{
    for (int i = 0; i < m_slots.size(); ++i)
        if (m_slots.at(i).strip == strip)
            return i;
    // -1 for a strip not in any slot, such as a spare.
    return -1;
}

void TRowStrip::focusFirstBox()
{
    // Revealed first so that isVisibleTo finds the boxes shown.
    if (m_list)
        m_list->reveal(this);
    for (QWidget *w : findChildren<QWidget *>()) {
        // The first child found that takes tab focus, is enabled and visible, has no focus proxy
        // and is not a button.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) && !w->focusProxy()
            && !qobject_cast<QAbstractButton *>(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

TRowStrip *TStripList::takeSpare(int group)
{
    // The first spare of the group is taken out of the pool.
    for (int i = 0; i < m_spare.size(); ++i)
        if (m_spare.at(i)->group() == group)
            return m_spare.takeAt(i);
    return nullptr;
}

TRowStrip *TStripList::makeStrip(int group)
{
    // The parent is the group's panel: the panel, not a layout, sets the strip's geometry.
    TRowStrip *s = m_factory(m_groups.at(group).panel, group);
    // Hidden until its panel places it (a panel shown later must not show it).
    s->hide();
    s->m_group = group;
    s->m_list = this;
    s->setNumberPrefix(m_numberPrefix);
    s->fields().setTable(m_table);
    // Both edit paths stay silent while m_filling is raised, so filling from a stored row is not
    // reported as an edit.
    TrackEdits(s, this, [this] {
        if (!m_filling)
            emit edited();
    });
    connect(s, &TRowStrip::edited, this, [this] {
        if (!m_filling)
            emit edited();
    });
    connect(s, &TRowStrip::removeRequested, this, [this](TRowStrip *strip) {
        const int group = strip->group();
        removeStrip(strip);
        // With keepOne, a group emptied by its own button gets a blank strip at once.
        if (m_keepOne && count(group) == 0)
            addStrip(group);
        emit stripRemoved();
        emit edited();
    });
    return s;
}

TRowStrip *TStripList::materialize(int slot)
{
    if (TRowStrip *made = m_slots.at(slot).strip)
        return made;
    const int group = m_slots.at(slot).group;
    // The rows before it come first, so that the strips stand in the focus chain
    // in the order of their rows.
    for (int i = 0; i < slot; ++i)
        if (m_slots.at(i).group == group && !m_slots.at(i).strip)
            materialize(i);
    TRowStrip *s = takeSpare(group);
    const bool made = !s;
    // Raised around reset, numbering and loading, so their change signals are not edits.
    ++m_filling;
    if (made)
        s = makeStrip(group);
    else
        s->resetRow();
    // The number first: a kind may show a stored number of its own instead.
    s->setNumber(m_slots.at(slot).number);
    const QSqlRecord record = m_slots.at(slot).record;
    if (!record.isEmpty())
        s->loadRow(record);
    --m_filling;
    m_slots[slot].strip = s;
    // Once loaded, the strip holds the data and the stored record is dropped.
    m_slots[slot].record = QSqlRecord();
    // stripAdded is only for newly made strips; a reused spare has been announced already.
    if (made)
        emit stripAdded(s);
    return s;
}

void TStripList::materializeAll(int group) const
{
    // A strip asked for while another is being filled is not made: its row stays.
    if (m_filling)
        return;
    // The const query calls make strips, which changes the slots.
    auto *self = const_cast<TStripList *>(this);
    for (int i = 0; i < m_slots.size(); ++i)
        if (!m_slots.at(i).strip && (group < 0 || m_slots.at(i).group == group))
            self->materialize(i);
}

void TStripList::placeAll()
{
    for (const Group &g : std::as_const(m_groups))
        g.panel->changed();
}

void TStripList::reveal(TRowStrip *strip)
{
    if (slotOf(strip) >= 0)
        m_groups.at(strip->group()).panel->reveal(strip);
}

TRowStrip *TStripList::addStrip(int group)
{
    TRowStrip *s = takeSpare(group);
    const bool made = !s;
    if (made) {
        s = makeStrip(group);
    } else {
        ++m_filling;
        s->resetRow();
        --m_filling;
    }
    Slot slot;
    slot.strip = s;
    slot.group = group;
    // Taken before the append: with two rows already in the group, the new one gets 3.
    slot.number = count(group) + 1;
    m_slots.append(slot);
    if (m_keepNumbers)
        s->setNumber(slot.number);
    else
        renumber();
    if (made)
        emit stripAdded(s);
    // Panels place the new strip before edited is emitted.
    placeAll();
    emit edited();
    return s;
}

void TStripList::addRow(const QSqlRecord &record, int group)
{
    Slot slot;
    slot.record = record;
    slot.group = group;
    // Same numbering rule as addStrip, but no strip is made yet.
    slot.number = count(group) + 1;
    m_slots.append(slot);
    if (!m_keepNumbers)
        renumber();
    // Rows come in many at a time: the panels place them once, after the last.
    if (!m_placeQueued) {
        m_placeQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_placeQueued = false;
            placeAll();
        }, Qt::QueuedConnection);
    }
}

bool TRowStrip::holdsRow() const
{
    // A strip counts as holding a row while it belongs to a list and is not among the spares.
    return m_list && !m_list->m_spare.contains(const_cast<TRowStrip *>(this));
}

void TStripList::release(TRowStrip *strip)
{
    // Hidden at once either way; a kept strip keeps its values until resetRow when taken again.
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
    const int slot = slotOf(strip);
    if (slot < 0)
        return;
    // The slot goes first, so renumbering and placing no longer see the strip.
    m_slots.removeAt(slot);
    release(strip);
    if (!m_keepNumbers)
        renumber();
    placeAll();
}

void TStripList::clear()
{
    // Without reuse, the strips are freed and the slots emptied.
    if (!m_reuse) {
        for (const Slot &s : std::as_const(m_slots))
            if (s.strip)
                release(s.strip);
        m_slots.clear();
        placeAll();
        return;
    }
    // The strips stay on show for the moment: a load that follows at once takes
    // them again in their places, and only the ones it leaves over are hidden.
    QList<TRowStrip *> spare;
    for (const Slot &s : std::as_const(m_slots))
        if (s.strip) {
            s.strip->clearMarks();
            spare << s.strip;
        }
    // The strips just cleared go before the older spares, in their row order, so a load that
    // follows takes them back for the same rows.
    m_spare = spare + m_spare;
    m_slots.clear();
    placeAll();
    // Deferred to the event loop, so any strips left over after a following load are hidden then.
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
        if (count(g) == 0 && (g > 0 || m_groups.size() == 1))
            addStrip(g);
}

void TStripList::renumber()
{
    // One counter per group, starting at 1. Example: slots in groups 1, 2, 1 get numbers 1, 1, 2.
    QList<int> next(m_groups.size(), 1);
    for (Slot &s : m_slots) {
        s.number = next[s.group]++;
        if (s.strip)
            s.strip->setNumber(s.number);
    }
}

QString TStripList::check(int skipLast) const
{
    // strips() makes every row first, so every row is checked as a filled strip.
    const QList<TRowStrip *> all = strips();
    // The last skipLast strips of the whole list, across groups, are skipped; a skipLast larger
    // than the count checks none.
    for (int i = 0; i < all.size() - skipLast; ++i) {
        const QString m = all[i]->CheckRow();
        if (!m.isEmpty())
            return m_checkMessage.isEmpty() ? m : m_checkMessage.arg(all[i]->numberLabel()->text());
    }
    return QString();
}

bool TStripList::keyWhere(const QString &iid, QString &where, QVariantList &values) const
{
    where = QStringLiteral("iid = ?");
    values = {iid};
    // Only the list's fixed columns and the parent key narrow the where clause, so delete and load
    // span every group.
    QList<QPair<QString, QString>> keys = m_fixed;
    if (!m_parentColumn.isEmpty())
        keys.append({m_parentColumn, m_parentValue()});
    for (const auto &k : keys) {
        // Names are spliced into the SQL and so are checked as identifiers; the values are bound
        // through "?".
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
    // The old rows are deleted first; on any failure the whole write returns false.
    if (!keyWhere(iid, where, keys)
        || !DMOD->Exec(QStringLiteral("delete from `%1` where %2").arg(m_table.toLower(), where), keys))
        return false;
    QStringList columns;
    QList<QVariantList> batch;
    // Inserts the pending rows sharing one column list; an empty batch counts as success.
    const auto flush = [&] {
        if (batch.isEmpty())
            return true;
        const bool ok = DMOD->InsertRows(m_table, columns, batch);
        if (!ok)
            qWarning("insert into %s: %s", qPrintable(m_table), qPrintable(DMOD->LastError()));
        batch.clear();
        return ok;
    };
    // Example: strips with data, blank, data are numbered 1 and 3 when blanks count, 1 and 2
    // otherwise.
    int number = 0;
    for (TRowStrip *s : strips()) {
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
        // The strip's own fields follow the key columns in the row.
        s->fields().fill(row);
        // Rows with the same columns one after the other go in as one statement.
        QStringList names;
        QVariantList values;
        for (const TFieldRec &f : std::as_const(row)) {
            names << f.FieldName;
            // A null value is written as an empty string.
            values << (f.FieldValue.isNull() ? QStringLiteral("") : f.FieldValue);
        }
        // A changed column list sends the rows gathered so far before a new batch starts.
        if (names != columns && !flush())
            return false;
        columns = names;
        batch << values;
    }
    return flush();
}

void TStripList::load(const QString &iid)
{
    // Clearing first puts the current strips among the spares for the new rows.
    clear();
    QString where;
    QVariantList keys;
    if (!keyWhere(iid, where, keys))
        return;
    // "+ 0" turns the number column into a number for sorting, so 10 follows 9.
    QSqlQuery q = DMOD->Select(QStringLiteral("select * from `%1` where %2 order by `%3` + 0")
                                   .arg(m_table.toLower(), where, m_numberColumn),
                               keys);
    QList<int> next(m_groups.size(), 1);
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
            m_slots.append(Slot{nullptr, record, group, next[group]++});
    }
    placeAll();
    // Spares that placing did not take are hidden now.
    hideSpares();
    if (!m_slots.isEmpty())
        emit edited();
}

QWidget *TStripList::makeHeadings(QWidget *parent, int group, const QList<QPair<QString, int>> &leading) const
{
    // The headings come from a strip of the kind, made for the purpose and dropped.
    TRowStrip *sample = m_factory(nullptr, group);
    const QList<QPair<QString, int>> columns = leading + sample->headings();
    delete sample;
    return MakeHeadings(parent, columns);
}
