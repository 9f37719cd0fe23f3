#pragma once
// What tables four and six share: read-only lists built from the stored
// hazardous-chemical sheets (tb_dj_06), in sections each headed by its row count,
// with "刷新" and "打印".

#include "EntryForm.h"
#include "FormParts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQuery;
class QVBoxLayout;

// A display-only row: every box is read-only, filled from one stored sheet.
class TSummaryStrip : public TRowStrip
{
    Q_OBJECT
public:
    explicit TSummaryStrip(QWidget *parent);

protected:
    // A read-only box showing `column` of the row; quantities stand on the right.
    QLineEdit *addShown(const QString &name, const QString &heading, int width, const QString &column,
                        bool quantity = false);
    // A check box that shows a "1" column as ticked and cannot be changed.
    QCheckBox *addShownFlag(QWidget *parent, const QString &name, const QString &text, const QString &column);
};

class TChemicalSummaryForm : public TEntryForm
{
    Q_OBJECT
public:
    // Empties every section and fills them again from the sheets of iid.
    void LoadRecord(const QString &iid) override;
    void LoadSummary(const QString &iid) { LoadRecord(iid); }

    // The section's number of rows, as its count box shows it.
    int count(int section) const;
    QLineEdit *countBox(int section) const { return m_sections.at(section).count; }
    QList<TRowStrip *> strips(int section) const;
    QPushButton *btn_refresh = nullptr;
    QPushButton *btn_print = nullptr;

protected:
    TChemicalSummaryForm(const QString &title, const QString &printTemplate, QWidget *parent);
    // A section headed "<before>（共 [count] 种）": `heading` is the whole heading text,
    // whose run of blanks is where the count box stands.
    int addSection(const QString &heading, const QString &countName, TStripList::Factory factory);
    // Lays the sections out (call after adding them).
    void finishSections();
    // Runs the statement over the sheets of iid (bound once for each "?") and gives
    // each row a strip in the section that `sectionOf` names (-1: none).
    void fillFrom(const QString &sql, const std::function<int(const QSqlRecord &)> &sectionOf);
    // Fills the sections.
    virtual void fill() = 0;

private:
    struct Section {
        QLineEdit *count = nullptr;
        TStripList *list = nullptr;
    };
    QVBoxLayout *m_page = nullptr;
    QList<Section> m_sections;
};

// The uses text of a raw material: each named use followed by ";", then the other
// use as "其他：…;".
QString UsesText(const QSqlRecord &record);
