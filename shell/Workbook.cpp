/*
 * Builds a tabbed workbook from a plan: pages that have a scroll box become leaf tabs, each with a
 * slot, and pages without one become tabs that hold a nested tab widget. An entry form is docked
 * into a slot only when it is first needed, made by the factory that the factory source returns
 * for that box. The head form holds the record id, and every other form loads that id and reads
 * the head form's data. startNew, open and turnTo change pages with the switching flag set, so
 * pageChanged does not treat those changes as the user's. When the user turns pages, pageChanged
 * uses the marks and the plan's lists to decide what to reload.
 */
#include "Workbook.h"
#include "EntryForm.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

// The flag stays set while fn runs and then goes back to its earlier value, not to false. A
// destructor restores it, so a nested call leaves an outer true in place, and an exception thrown
// by fn still restores the flag.
void WhileSet(bool &flag, const std::function<void()> &fn)
{
    const bool was = flag;
    flag = true;
    struct Reset {
        bool &flag;
        bool value;
        ~Reset() { flag = value; }
    } reset{flag, was};
    fn();
}

TWorkbook::TWorkbook(TWorkbookPlan plan, std::function<TEntryFormFactory(const QString &)> factory, QWidget *parent)
    : QObject(parent)
    , m_plan(std::move(plan))
    , m_factory(std::move(factory))
{
    // The tab widget is parented to the given widget rather than to the workbook, and it is built
    // with the switching flag set.
    m_control = new QTabWidget(parent);
    m_control->setObjectName(m_plan.controlName);
    switching([this] { build(m_control, m_plan.pages); });
}

TWorkbook::~TWorkbook() = default;

// Recursive. A page without a scroll box gets a nested tab widget built from its children; its
// currentChanged connection is made only after the children are built. Leaf slots are appended to
// m_slots in plan order.
void TWorkbook::build(QTabWidget *control, const std::vector<TWorkbookPage> &pages)
{
    for (const TWorkbookPage &p : pages) {
        auto *page = new QWidget;
        page->setObjectName(p.page);
        auto *layout = new QVBoxLayout(page);
        if (p.scrollBox.isEmpty()) {
            layout->setContentsMargins(0, 4, 0, 0);
            auto *sub = new QTabWidget(page);
            sub->setObjectName(p.subControl);
            sub->setDocumentMode(true);
            layout->addWidget(sub);
            control->addTab(page, p.caption);
            build(sub, p.children);
            connect(sub, &QTabWidget::currentChanged, this, [this, sub] { pageChanged(sub); });
            continue;
        }
        layout->setContentsMargins(0, 0, 0, 0);
        auto *box = new QScrollArea(page);
        box->setObjectName(p.scrollBox);
        box->setWidgetResizable(true);
        box->setFrameShape(QFrame::NoFrame);
        // Wheel events on the box's viewport reach eventFilter below.
        box->viewport()->installEventFilter(this);
        layout->addWidget(box);
        control->addTab(page, p.caption);

        auto slot = std::make_unique<Slot>();
        slot->scrollBox = p.scrollBox;
        slot->page = page;
        slot->box = box;
        slot->readOnly = p.readOnly;
        // This is true for the first tab of each tab widget, because count is 1 just after the
        // first addTab; clearMarks leaves those marks untouched.
        slot->firstOfControl = control->count() == 1;
        m_slots.push_back(std::move(slot));
    }
    // Only the top control is connected here; each nested control was connected in its parent's
    // loop.
    if (control == m_control)
        connect(control, &QTabWidget::currentChanged, this, [this] { pageChanged(m_control); });
}

TWorkbook::Slot *TWorkbook::slotOf(const QString &scrollBox) const
{
    for (const auto &s : m_slots)
        if (s->scrollBox == scrollBox)
            return s.get();
    return nullptr;
}

TWorkbook::Slot *TWorkbook::slotOfPage(QWidget *page) const
{
    for (const auto &s : m_slots)
        if (s->page == page)
            return s.get();
    return nullptr;
}

TEntryForm *TWorkbook::entryForm(const QString &scrollBox) const
{
    const Slot *slot = slotOf(scrollBox);
    return slot ? slot->form.data() : nullptr;
}

// Returns the docked form if there is one; otherwise it makes the form inside the scroll box.
// Returns null for an unknown box, or when no factory is found or the factory makes nothing. A new
// form is marked, shown and announced with formCreated.
TEntryForm *TWorkbook::ensureForm(const QString &scrollBox)
{
    Slot *slot = slotOf(scrollBox);
    if (!slot)
        return nullptr;
    if (slot->form)
        return slot->form;
    const TEntryFormFactory make = m_factory ? m_factory(scrollBox) : TEntryFormFactory();
    TEntryForm *form = make ? make(slot->box) : nullptr;
    if (!form)
        return nullptr;
    slot->form = form;
    // Every other form of the workflow reads the head form's data as it stands.
    if (scrollBox != m_plan.headBox)
        form->setHeadSource([this] {
            // The head form is looked up on each call, so the source still works when the head
            // form is made after this form.
            const TEntryForm *head = headForm();
            return head ? head->headData() : THeadData();
        });
    slot->box->setWidget(form);
    slot->mark = true;
    form->show();
    emit formCreated(form);
    return form;
}

// The id is empty while there is no head form, or while the head form holds no id, as happens
// after startNew.
QString TWorkbook::recordId() const
{
    const TEntryForm *head = headForm();
    return head ? head->iid() : QString();
}

// A page that holds a nested tab widget stands for that widget's current sub-page. The result is
// null when the current page is not a leaf slot.
const TWorkbook::Slot *TWorkbook::activeSlot() const
{
    QWidget *page = m_control->currentWidget();
    if (auto *sub = page ? page->findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        page = sub->currentWidget();
    return slotOfPage(page);
}

TEntryForm *TWorkbook::activeForm() const
{
    const Slot *slot = activeSlot();
    return slot ? slot->form.data() : nullptr;
}

bool TWorkbook::activeIsReadOnly() const
{
    const Slot *slot = activeSlot();
    return slot && slot->readOnly;
}

bool TWorkbook::hasActivePage() const
{
    return activeSlot() != nullptr;
}

void TWorkbook::switching(const std::function<void()> &fn)
{
    // The workbook's own page changes must not look like the user's: the flag is
    // cleared again however fn ends.
    WhileSet(m_switching, fn);
}

// Clearing a mark makes pageChanged reload that page when the user next turns to it.
void TWorkbook::clearMarks()
{
    for (auto &s : m_slots)
        if (!s->firstOfControl)
            s->mark = false;
}

void TWorkbook::resetSubPages()
{
    // A record opens on the first sub-page of every page.
    for (QTabWidget *sub : m_control->findChildren<QTabWidget *>())
        sub->setCurrentIndex(0);
}

void TWorkbook::offerOnlyFirstPage()
{
    m_control->setCurrentIndex(0);
    for (int i = 1; i < m_control->count(); ++i)
        m_control->setTabVisible(i, false);
}

void TWorkbook::offerAllPages()
{
    // The head box is marked and every top-level tab is shown again.
    if (Slot *head = slotOf(m_plan.headBox))
        head->mark = true;
    for (int i = 0; i < m_control->count(); ++i)
        m_control->setTabVisible(i, true);
}

void TWorkbook::scrollToTop(QWidget *page)
{
    if (Slot *slot = slotOfPage(page))
        slot->box->verticalScrollBar()->setValue(0);
}

void TWorkbook::load(const QString &scrollBox)
{
    if (TEntryForm *form = ensureForm(scrollBox))
        form->LoadRecord(recordId());
}

void TWorkbook::startNew(const QString &regionCode)
{
    // The order matters: marks and sub-pages are reset before the head form is made and blanked.
    // When the plan gives a working status, that status is a reference that is set to blankStatus.
    // pageShown is emitted once, after the flag is cleared.
    switching([this, &regionCode] {
        clearMarks();
        resetSubPages();
        offerOnlyFirstPage();
        if (TEntryForm *head = ensureForm(m_plan.headBox)) {
            head->setRegionCode(regionCode);
            head->setIid(QString());
            head->NewRecord();
        }
        if (m_plan.workingStatus)
            m_plan.workingStatus() = m_plan.blankStatus;
        scrollToTop(m_control->widget(0));
    });
    emit pageShown();
}

void TWorkbook::open(const QString &iid, const QString &regionCode)
{
    switching([this, &iid, &regionCode] {
        clearMarks();
        resetSubPages();
        m_control->setCurrentIndex(0);
        if (TEntryForm *head = ensureForm(m_plan.headBox)) {
            head->setRegionCode(regionCode);
            head->setIid(iid);
            head->LoadRecord(iid);
        }
        // A record whose head form was only saved as a draft offers nothing else.
        if (m_plan.workingStatus && m_plan.workingStatus().startsWith(QLatin1Char('2')))
            offerOnlyFirstPage();
        else
            offerAllPages();
        m_control->setCurrentIndex(0);
        scrollToTop(m_control->widget(0));
    });
    emit pageShown();
}

void TWorkbook::turnTo(const QString &scrollBox)
{
    switching([this, &scrollBox] {
        TEntryForm *form = ensureForm(scrollBox);
        Slot *slot = slotOf(scrollBox);
        if (!slot)
            return;
        // Walk up from the page: each page control shows the page that leads to it.
        for (QWidget *page = slot->page; page;) {
            // A tab widget keeps its pages in an inner stack, so the widget that owns the tabs is
            // the page's grandparent. The walk stops at the top control, or at a page that sits in
            // no tab widget.
            auto *control = qobject_cast<QTabWidget *>(page->parentWidget() ? page->parentWidget()->parentWidget()
                                                                            : nullptr);
            if (!control)
                break;
            control->setCurrentWidget(page);
            if (control == m_control)
                break;
            page = control->parentWidget();
        }
        // Unlike pageChanged, turnTo always reloads the form, whatever its mark says.
        if (form)
            form->LoadRecord(recordId());
        scrollToTop(slot->page);
    });
    emit pageShown();
}

// What each page loads when the user turns to it.
void TWorkbook::pageChanged(QTabWidget *control)
{
    // During the workbook's own switching nothing is loaded, but pageShown is still emitted.
    if (m_switching) {
        emit pageShown();
        return;
    }
    QWidget *page = control->currentWidget();
    if (!page)
        return;
    if (auto *sub = page->findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A page of sub-pages carries no mark: its first form is always reloaded.
        if (Slot *first = slotOfPage(sub->widget(0)))
            load(first->scrollBox);
        scrollToTop(sub->currentWidget());
    } else if (Slot *slot = slotOfPage(page)) {
        // The head box and the boxes in keepOnReturn never reload here. With marks on, any other
        // box reloads only while its mark is false, for example after clearMarks; with marks off,
        // it reloads on every turn.
        const bool reload = slot->scrollBox != m_plan.headBox && !m_plan.keepOnReturn.contains(slot->scrollBox)
                            && (!m_plan.marks || !slot->mark);
        if (reload)
            load(slot->scrollBox);
        // The page is scrolled to the top unless its tab widget's name is listed in
        // keepScrollUnder.
        if (m_plan.marks && !m_plan.keepScrollUnder.contains(control->objectName()))
            scrollToTop(page);
    }
    showOpenRecord();
    emit pageShown();
}

void TWorkbook::showOpenRecord()
{
    // Whatever the marks say, the form on screen edits the record that is open:
    // one still holding another record's id is loaded afresh, so that nothing is
    // shown, printed or saved under the wrong id.
    const Slot *slot = activeSlot();
    if (!slot || !slot->form || slot->scrollBox == m_plan.headBox)
        return;
    const QString iid = recordId();
    if (slot->form->iid() != iid)
        slot->form->LoadRecord(iid);
}

bool TWorkbook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        for (const auto &s : m_slots) {
            if (watched != s->box->viewport())
                continue;
            // A notch scrolls a tenth of its amount, unless the page scrolls by whole notches.
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            // Example: one standard notch has a delta of 120, which moves the bar by 12, or by 120
            // for a box listed in wholeWheel. Turning the wheel forward gives a positive delta and
            // lowers the value.
            const int step = m_plan.wholeWheel.contains(s->scrollBox) ? delta : delta / 10;
            QScrollBar *bar = s->box->verticalScrollBar();
            bar->setValue(bar->value() - step);
            // The event is consumed, so the scroll area does not scroll a second time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
