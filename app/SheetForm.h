#pragma once
// Forms that hold many numbered sheets of one registration or report (production
// lines, chemical sheets, substance sheets): each sheet is one row keyed by iid
// and its number, with its sub-rows (strip lists keyed by the same number) and
// attachments. The user steps through the sheets, starts new ones and deletes
// them; one sheet is on show at a time.

#include "EntryForm.h"

#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

class TSheetForm : public TEntryForm
{
    Q_OBJECT
public:
    explicit TSheetForm(QWidget *parent = nullptr);

    // The number of the sheet on show; empty when none is.
    QString sheetNo() const { return m_sheetNo; }
    // The numbers of the stored sheets, in ascending order as read, then any saved since.
    QStringList sheets() const { return m_sheets; }

    // Reads the sheet numbers of iid and opens the first sheet; without sheets the
    // form shows an empty sheet without a number (noSheets()).
    void LoadRecord(const QString &iid) override;
    // Opens one sheet: its row, then the form's own loading (loadExtra) such as
    // its strip lists.
    void LoadSheet(const QString &number);
    // Starts a new sheet with the smallest free number; it exists only on screen
    // until it is saved. No number is left when every number is taken.
    void NewSheet();
    // "前一张" and "下一张".
    void PriorSheet();
    void NextSheet();
    // "删除": asks, then deletes the sheet with all its sub-rows and attachments in
    // one transaction and shows the neighbouring sheet. False when nothing was deleted.
    bool DeleteSheet();
    bool SaveRecord(bool draft) override;

    // Gives the sheet on show the smallest free number when it has none yet (what a
    // save does first; also before anything is stored under the number). False
    // when every number is taken.
    bool ensureSheetNo();

    // The smallest number from 1 to the highest allowed that no sheet uses, as the
    // form writes it; empty when all are taken.
    QString NextFreeNumber() const;

protected:
    // Set up by the form's constructor.
    // The key column of the sheet in its table and sub-tables (call before binding
    // the form's columns: it binds the key column); numbers written with
    // `digits` places (leading zeros; 0: as they are), from 1 to `highest`.
    void setSheetKey(const QString &column, int digits = 0, int highest = 199);
    // The bar above the sheet: the heading line ("%1" is replaced by the number of
    // sheets, "%2" by the position of the sheet on show) and the buttons "新建",
    // "删除", "前一张", "下一张" with the object names the form gives, in that order.
    // "新建" and "删除" do what the form passes (by default NewSheet and DeleteSheet);
    // the other two step through the sheets.
    struct SheetBar
    {
        QWidget *widget = nullptr;
        QLabel *heading = nullptr;
        QPushButton *add = nullptr, *remove = nullptr, *prior = nullptr, *next = nullptr;
    };
    SheetBar makeSheetBar(const QString &headingFormat, const QStringList &buttonNames,
                          std::function<void()> onNew = {}, std::function<void()> onDelete = {});
    // The question "删除" asks (caption "询问").
    void setDeleteQuestion(const QString &question) { m_deleteQuestion = question; }
    // What a delete that failed (and so kept every row) tells the user (caption
    // "提示", warning icon); without it the failure is only returned.
    void setDeleteFailedMessage(const QString &message) { m_deleteFailedMessage = message; }
    // Attachments of the sheet (keyed by kind and the sheet's number) deleted with it;
    // an empty kind takes the sheet's attachments of every kind.
    void setSheetAttachments(const QString &table, const QString &kind)
    { m_attachTable = table; m_attachKind = kind; }
    // After a delete the last sheet of the list is shown, or the first.
    void setDeleteShowsFirst(bool first) { m_deleteShowsFirst = first; }

    // Hooks.
    // A new sheet is on screen (after NewSheet, or after deleting the last sheet when
    // `byUser` is false): forms add their blank strips, unlock their controls.
    virtual void sheetStarted(bool byUser) { Q_UNUSED(byUser) }
    // The registration has no sheet: forms lock their controls.
    virtual void noSheets() {}

    QList<QPair<QString, QString>> recordKey() const override;
    bool hasPrintableRecord() const override { return TEntryForm::hasPrintableRecord() && !m_sheetNo.isEmpty(); }

private:
    QString format(int n) const;
    void showHeading();
    void startSheet(bool byUser);

    QString m_keyColumn;
    int m_digits = 0;
    int m_highest = 199;
    QString m_sheetNo;
    QStringList m_sheets;
    QLabel *m_heading = nullptr;
    QString m_headingFormat;
    QString m_deleteQuestion;
    QString m_deleteFailedMessage;
    QString m_attachTable;
    QString m_attachKind;
    bool m_deleteShowsFirst = false;
};
