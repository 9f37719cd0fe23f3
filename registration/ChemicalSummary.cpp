/*
 * Shows read-only summaries of stored hazardous-chemical sheets in sections, each a count box over
 * a TStripList. A subclass constructor calls addSection for each section and then finishSections.
 * LoadRecord empties the form, sets the record id and calls the subclass's fill(). fill() runs
 * fillFrom with its statement and a sectionOf that routes each row to a section index. LoadRecord
 * then writes each list's strip count into its box, which count() reads back.
 */
#include "ChemicalSummary.h"
#include "DataModule.h"
#include "RegistrationStatus.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

// Joins the five named uses and then the other use, each ended by ";" and skipping empty ones.
// Uses 1 "A" and 3 "B" with other "C" give "A;B;其他：C;"; when nothing is filled the result is an
// empty string.
QString UsesText(const QSqlRecord &record)
{
    QString text;
    for (int i = 1; i <= 5; ++i) {
        const QString use = FieldText(record, QStringLiteral("yqyt_mc_%1").arg(i));
        if (!use.isEmpty())
            text += use + QLatin1Char(';');
    }
    const QString other = FieldText(record, QStringLiteral("yqyt_qt"));
    if (!other.isEmpty())
        text += QStringLiteral("其他：") + other + QLatin1Char(';');
    return text;
}

// ---------------------------------------------------------------- strip

TSummaryStrip::TSummaryStrip(QWidget *parent)
    : TRowStrip(parent)
{
    numberLabel()->setObjectName(QStringLiteral("lable_NO"));
    addNumberColumn(QStringLiteral("序号"), 40);
}

QLineEdit *TSummaryStrip::addShown(const QString &name, const QString &heading, int width, const QString &column,
                                   bool quantity)
{
    QLineEdit *box = MakeLine(this, name);
    box->setReadOnly(true);
    if (quantity)
        box->setAlignment(Qt::AlignRight);
    addColumn(box, heading, width);
    // With an empty column the box is left unbound, for a subclass to fill itself.
    if (!column.isEmpty())
        fields().text(column, box);
    return box;
}

QCheckBox *TSummaryStrip::addShownFlag(QWidget *parent, const QString &name, const QString &text, const QString &column)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // Ignoring the mouse and taking no focus keep the box from being toggled by click or keyboard,
    // while it still shows the bound value.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    fields().flag(column, box);
    return box;
}

// ---------------------------------------------------------------- form

TChemicalSummaryForm::TChemicalSummaryForm(const QString &title, const QString &printTemplate, QWidget *parent)
    : TEntryForm(parent)
{
    TFormOpening opening = RegistrationPage(QStringLiteral("tb_dj_06"), 0, TMarkMode::Never, printTemplate);
    // Changed on the opening before open() receives it.
    opening.makesRecordId = false;
    open(opening);
    setFixedWidth(kRegistrationFormWidth);
    m_page = new QVBoxLayout(this);
    m_page->setSizeConstraint(QLayout::SetMinimumSize);
    m_page->addWidget(MakeTitle(this, title));
}

int TChemicalSummaryForm::addSection(const QString &heading, const QString &countName, TStripList::Factory factory)
{
    QGroupBox *box = MakeSection(this, QString());
    auto *v = new QVBoxLayout(box);
    auto *head = new QHBoxLayout;
    // The heading is split at its first blank: "原料（共 种）" puts "原料（共" before the count box and the
    // trimmed rest, "种）", after it.
    const int blanks = int(heading.indexOf(QLatin1Char(' ')));
    const QString before = heading.left(blanks);
    const QString after = heading.mid(blanks).trimmed();
    auto *title = new QLabel(before, box);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Section s;
    s.count = MakeLine(box, countName);
    s.count->setReadOnly(true);
    s.count->setFocusPolicy(Qt::NoFocus);
    s.count->setFixedWidth(60);
    s.count->setAlignment(Qt::AlignCenter);
    auto *tail = new QLabel(after, box);
    tail->setStyleSheet(QStringLiteral("font-weight: bold;"));
    head->addWidget(title);
    head->addWidget(s.count);
    head->addWidget(tail);
    head->addStretch();
    v->addLayout(head);
    s.list = new TStripList(QStringLiteral("tb_dj_06"), std::move(factory), box);
    s.list->setKeepNumbers(false);
    // "刷新" refills the strips that exist.
    s.list->setReuseStrips(true);
    v->addWidget(s.list->makeHeadings(box));
    v->addWidget(s.list);
    m_page->addWidget(box);
    m_sections.append(s);
    // The returned index is what sectionOf must answer in fill() and what count() and strips()
    // take.
    return int(m_sections.size()) - 1;
}

void TChemicalSummaryForm::finishSections()
{
    auto *buttons = new QWidget(this);
    auto *l = new QHBoxLayout(buttons);
    l->setContentsMargins(0, 6, 0, 6);
    l->addStretch();
    btn_refresh = MakeButton(buttons, QStringLiteral("btn_refresh"), QStringLiteral("刷新"));
    btn_print = MakeButton(buttons, QStringLiteral("btn_print"), QStringLiteral("打印"));
    for (QPushButton *b : {btn_refresh, btn_print}) {
        b->setMinimumWidth(96);
        l->addWidget(b);
    }
    connect(btn_refresh, &QPushButton::clicked, this, [this] { LoadRecord(iid()); });
    connect(btn_print, &QPushButton::clicked, this, [this] { PrintRecord(); });
    m_page->addWidget(buttons);
    m_page->addStretch();
    // Each count shows 0 until the first load. The design height is measured only now, after every
    // section and the buttons are in the layout.
    for (const Section &s : std::as_const(m_sections))
        s.count->setText(QStringLiteral("0"));
    setDesignHeight(sizeHint().height());
}

void TChemicalSummaryForm::LoadRecord(const QString &iid)
{
    ClearRecord();
    // The id is set before fill(), which reads it through iid() in fillFrom. The counts are
    // written only after all rows are added, and the form is marked unmodified because loading is
    // no edit.
    setIid(iid);
    fill();
    for (const Section &s : std::as_const(m_sections))
        s.count->setText(QString::number(s.list->count()));
    setModified(false);
}

void TChemicalSummaryForm::fillFrom(const QString &sql, const std::function<int(const QSqlRecord &)> &sectionOf)
{
    QSqlQuery q = DMOD->Select(sql, {iid()});
    // An inactive query yields no rows and leaves the sections empty.
    while (q.isActive() && q.next()) {
        const QSqlRecord record = q.record();
        const int section = sectionOf(record);
        // A row whose section is -1 or past the last section is dropped.
        if (section >= 0 && section < m_sections.size())
            m_sections.at(section).list->addRow(record);
    }
}

int TChemicalSummaryForm::count(int section) const
{
    // Reads the box rather than the list, so it gives 0 before any load, when the box holds "0".
    return countBox(section)->text().toInt();
}

QList<TRowStrip *> TChemicalSummaryForm::strips(int section) const
{
    return m_sections.at(section).list->strips();
}
