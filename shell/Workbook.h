#pragma once
// TWorkbook: one workflow's data-entry pages. It builds the tree of tab pages
// from a plan, docks each entry form into its page's scroll box on first need,
// knows the head form (the one that starts a record and hands its data to the
// others) and the status string of the open record, and loads forms when the
// user turns to a page. The registration and the report are two plans of it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class QTabWidget;
class QWidget;
class TEntryForm;

// Runs fn with `flag` set, and puts the flag back however fn ends.
void WhileSet(bool &flag, const std::function<void()> &fn);

using TEntryFormFactory = std::function<TEntryForm *(QWidget *parent)>;

// One tab page: either a form's page (its scroll box) or a page holding a
// control of sub-pages.
struct TWorkbookPage {
    QString page;      // objectName of the tab page
    QString caption;
    QString scrollBox; // empty for a page of sub-pages
    bool readOnly = false;
    QString subControl; // objectName of the sub-page control
    std::vector<TWorkbookPage> children;
};

struct TWorkbookPlan {
    QString controlName; // the page control's objectName
    QString headBox;     // the head form's scroll box
    QString blankStatus; // the status of a record never saved ("0000000")
    // The open record's working copy of its status string (a program-wide value).
    std::function<QString &()> workingStatus;
    std::vector<TWorkbookPage> pages;
    // Registration: a page keeps a "loaded" mark until a record is opened, and a
    // marked page is not reloaded. Report: every turn to a page reloads its form.
    bool marks = true;
    QStringList keepOnReturn;    // forms never reloaded when their page is turned to again
    QStringList keepScrollUnder; // sub-page controls whose turns keep the scroll position
    QStringList wholeWheel;      // scroll boxes a wheel notch scrolls by its whole amount
};

class TWorkbook : public QObject
{
    Q_OBJECT
public:
    // `factory` gives the registered form of a scroll box (or none).
    TWorkbook(TWorkbookPlan plan, std::function<TEntryFormFactory(const QString &)> factory, QWidget *parent);
    ~TWorkbook() override;

    QTabWidget *control() const { return m_control; }
    TEntryForm *entryForm(const QString &scrollBox) const;
    // Makes and docks the form of a scroll box when it does not exist yet.
    TEntryForm *ensureForm(const QString &scrollBox);
    TEntryForm *headForm() const { return entryForm(m_plan.headBox); }
    // The id of the open record: the head form's.
    QString recordId() const;

    // The form of the page shown, whether that page is read-only.
    TEntryForm *activeForm() const;
    bool activeIsReadOnly() const;
    bool hasActivePage() const;

    // A new record: every mark cleared, only the head page offered, the head form
    // starts a record with the work region.
    void startNew(const QString &regionCode);
    // A stored record: marks cleared, the head form loaded; every page offered
    // unless the status marks the record a draft.
    void open(const QString &iid, const QString &regionCode);
    // Every page offered (the head form was saved).
    void offerAllPages();
    // Shows the page of `scrollBox` (and its parents) and loads its form for the open record.
    void turnTo(const QString &scrollBox);

signals:
    // A form was made and docked.
    void formCreated(TEntryForm *form);
    // The page shown changed (by the user or the window).
    void pageShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot {
        QString scrollBox;
        QWidget *page = nullptr;
        QScrollArea *box = nullptr;
        QPointer<TEntryForm> form;
        bool readOnly = false;
        bool mark = false;           // the page's form is loaded for this record
        bool firstOfControl = false; // first page of its page control: keeps its mark
    };

    void build(QTabWidget *control, const std::vector<TWorkbookPage> &pages);
    Slot *slotOf(const QString &scrollBox) const;
    Slot *slotOfPage(QWidget *page) const;
    const Slot *activeSlot() const;
    void load(const QString &scrollBox);
    void clearMarks();
    void resetSubPages();
    void offerOnlyFirstPage();
    void scrollToTop(QWidget *page);
    void pageChanged(QTabWidget *control);
    void showOpenRecord();
    void switching(const std::function<void()> &fn);

    TWorkbookPlan m_plan;
    std::function<TEntryFormFactory(const QString &)> m_factory;
    QTabWidget *m_control = nullptr;
    std::vector<std::unique_ptr<Slot>> m_slots;
    bool m_switching = false;
};
