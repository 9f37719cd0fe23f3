#pragma once
// Checking a whole stored registration or report at once: every page's final-save
// checks and every strip's row checks, run by the pages' own forms on the stored
// data, without the user opening each page.
//
// A workflow's pages take part by being declared once (the main window does it
// from its form registry, see RegisterCheckedForm); the checker makes each form
// off screen, loads the record (each sheet of a sheet form in turn), asks the form
// for its save's checks and each strip for its row's, and lists what fails.

#include <QList>
#include <QString>
#include <functional>

class QWidget;
class TEntryForm;

struct TCheckProblem {
    enum Kind {
        Fault,    // a check fails
        Draft,    // the page was saved only as a draft
        NotSaved, // the page was never saved
    };
    Kind kind = Fault;
    QString page;    // the page's caption
    QString form;    // the scroll box its form docks into
    QString sheet;   // the sheet's number on a sheet page
    QString field;   // what the user reads beside the failing control
    QString control; // where that control is in its form (FindCheckedControl)
    QString message;
};
using TCheckProblems = QList<TCheckProblem>;

struct TCheckedPage {
    QString caption;
    QString form; // scroll box
    std::function<TEntryForm *(QWidget *parent)> make;
};

// The workflows' names in the declarations.
inline const char kRegistrationChecks[] = "registration";
inline const char kReportChecks[] = "report";

// Declares a workflow's checked pages in the order of its pages; the first is its
// head form (the application form, the report cover), which the other forms read
// their head data from. A page declared again replaces its earlier declaration.
void DeclareCheckedPage(const QString &workflow, int order, const TCheckedPage &page);
QList<TCheckedPage> CheckedPages(const QString &workflow);

// Runs every declared page's checks on the stored record `iid`, in page order.
// The program-wide values a head form sets while loading (work year, status
// strings) are put back afterwards.
TCheckProblems CheckStoredRecord(const QString &workflow, const QString &iid);

// The control of a problem in a form showing the same record (and sheet); null
// when the form holds no such control.
QWidget *FindCheckedControl(TEntryForm *form, const QString &control);

// One line of text per problem: "page [sheet] field: message".
QString ProblemLine(const TCheckProblem &problem);

// Before records leave the program (package exports): checks them and, when any
// problem is found, asks "有N处问题，仍然导出？". True when nothing was found or the
// user answered yes.
bool ConfirmDespiteProblems(const QString &workflow, const QStringList &iids, QWidget *parent);
