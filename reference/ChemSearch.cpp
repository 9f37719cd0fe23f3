/*
 * A modal picker searches the d_xhwz catalogue. RunSearch splits the key into words, runs the
 * exact statement on the server, then gets the partial matches from ChemCatalogue in memory, or
 * from the server statement when the catalogue cannot answer the words. Rows are appended to one
 * grid, exact ones first and coloured. The dialog switches between a short query layout and a
 * taller result layout. FrozenFirstColumn keeps the CAS column in view, and Thxwz_Info_Form shows
 * one row's texts read-only.
 */
#include "ChemSearch.h"
#include "ChemCatalogue.h"

#include "DataModule.h"
#include "PickerParts.h"
#include "ShareCommon.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The source lists: check box, caption and its position in fenlei.
struct SourceList {
    // Object name given to the list's check box; the caption is shown beside it.
    const char *box;
    const char *caption;
    // One-based character index into fenlei, used by the SQL SUBSTR test and by
    // ChemCatalogue::PartialMatches alike.
    int position;
};
// The constructor appends a box to m_lists in this order, so m_lists.at(i) always belongs to
// kLists[i]; BuildCategoryClause and CategoryPositions rely on that pairing.
const SourceList kLists[] = {
    {"ck_1", "2002版危化品目录", 5}, {"ck_2", "农药目录", 6},     {"ck_3", "中华人民共和国药典", 4},
    {"ck_4", "中华人民共和国兽药典", 3}, {"ck_5", "饲料添加剂", 2}, {"ck_6", "食品添加剂", 1},
    {"ck_7", "其他名单", 7},
};

// Same order as the grid's columns and the cells ChemCatalogue returns, so rows from either source
// land in the same columns; iswx is column 5, kept but hidden.
const char *const kResultColumns[] = {"cas", "cname", "oname", "ename", "mf", "iswx"};

// Keeps the first column of a table in view while the table scrolls sideways: a
// second view over the same model and selection shows only that column on top.
class FrozenFirstColumn : public QObject
{
public:
    // Parented to the table, so it and its view go away with it; sharing the selection model makes
    // a row picked in either view selected in both.
    explicit FrozenFirstColumn(QTableWidget *table)
        : QObject(table)
        , m_table(table)
        , m_view(new QTableView(table))
    {
        m_view->setObjectName(QStringLiteral("tsGrid_frozen"));
        m_view->setModel(table->model());
        m_view->setSelectionModel(table->selectionModel());
        m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view->setFocusPolicy(Qt::NoFocus);
        m_view->setWordWrap(false);
        m_view->verticalHeader()->hide();
        m_view->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
        m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setVerticalScrollMode(table->verticalScrollMode());
        // Only column 0 stays visible; the view's geometry (place) is exactly that column's width.
        for (int c = 1; c < table->columnCount(); ++c)
            m_view->setColumnHidden(c, true);
        // Lowers the table's viewport beneath the copy, so the copy is painted over the real first
        // column.
        table->viewport()->stackUnder(m_view);
        // Widening column 0 in the table widens the copy and moves its edge with it.
        connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            if (column == 0) {
                m_view->setColumnWidth(0, size);
                place();
            }
        });
        // The row header's width can change (for example when more rows need wider numbers), which
        // moves where column 0 starts.
        connect(table->verticalHeader(), &QHeaderView::geometriesChanged, this, &FrozenFirstColumn::place);
        // Scrolling is mirrored both ways; a slider only signals when its value actually changes,
        // so the pair does not loop.
        connect(m_view->verticalScrollBar(), &QAbstractSlider::valueChanged, table->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(table->verticalScrollBar(), &QAbstractSlider::valueChanged, m_view->verticalScrollBar(),
                &QAbstractSlider::setValue);
        // A double-click on the copy is passed on as the table's own cellDoubleClicked, so it
        // chooses a row like a click on the table does.
        connect(m_view, &QTableView::doubleClicked, table,
                [table](const QModelIndex &index) { emit table->cellDoubleClicked(index.row(), index.column()); });
        table->installEventFilter(this);
        m_view->setColumnWidth(0, table->columnWidth(0));
        place();
        m_view->show();
    }

    // Returns false so the table still handles its own resize and show events.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_table && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return false;
    }

private:
    // x starts after the row header and the frame; the height covers the column header and the
    // viewport, so the copy shows its own header cell for column 0.
    void place()
    {
        const int frame = m_table->frameWidth();
        m_view->setGeometry(m_table->verticalHeader()->width() + frame, frame, m_table->columnWidth(0),
                            m_table->viewport()->height() + m_table->horizontalHeader()->height());
    }

    QTableWidget *m_table;
    QTableView *m_view;
};
// Background of rows from the exact statement.
const QColor kExactColour(181, 217, 238);

} // namespace

// ---------------------------------------------------------------------------

Thxwz_Info_Form::Thxwz_Info_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("hxwz_Info_Form"));
    setWindowTitle(QStringLiteral("查看详情"));
    setModal(true);
    auto *layout = new QGridLayout(this);
    static const char *const boxes[][2] = {{"mem_cas", "CAS/流水号："}, {"mem_cname", "中文名称："},
                                           {"mem_oname", "其他名称："}, {"mem_Ename", "英文名称："},
                                           {"mem_fenzi", "分子式："}};
    int row = 0;
    for (const auto &b : boxes) {
        auto *label = new QLabel(QString::fromUtf8(b[1]), this);
        auto *memo = new QPlainTextEdit(this);
        memo->setObjectName(QLatin1String(b[0]));
        memo->setReadOnly(true);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Rows 2 and 3 (other names, English name) get 90 pixels; the others get 50.
        memo->setFixedHeight(row == 2 || row == 3 ? 90 : 50);
        layout->addWidget(label, row, 0, Qt::AlignTop | Qt::AlignRight);
        layout->addWidget(memo, row, 1);
        m_boxes << memo;
        ++row;
    }
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, row, 1, Qt::AlignRight);
    resize(520, 420);
}

// cells.value(i) gives an empty text for a missing cell, so a short list leaves the remaining
// boxes empty.
void Thxwz_Info_Form::ShowRow(const QStringList &cells)
{
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setPlainText(cells.value(i));
}

// ---------------------------------------------------------------------------

Tsel_hxwz_Form::Tsel_hxwz_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("sel_hxwz_Form"));
    setWindowTitle(QStringLiteral("参考名单检索"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Query panel: the key, the source lists and the two buttons.
    query_Panel = new QWidget(this);
    query_Panel->setObjectName(QStringLiteral("query_Panel"));
    auto *panelLayout = new QVBoxLayout(query_Panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    query_Content = new QWidget(query_Panel);
    panelLayout->addWidget(query_Content);
    auto *q = new QGridLayout(query_Content);
    q->setContentsMargins(10, 6, 10, 6);
    q->setVerticalSpacing(4);
    q->addWidget(new QLabel(QStringLiteral("请输入检索关键字："), query_Content), 0, 0);
    Ed_key = new QLineEdit(query_Content);
    Ed_key->setObjectName(QStringLiteral("Ed_key"));
    q->addWidget(Ed_key, 0, 1, 1, 4);
    q->addWidget(new QLabel(QStringLiteral("请选择参考名单来源："), query_Content), 1, 0, 1, 6);
    ck_all = new QCheckBox(QStringLiteral("全部"), query_Content);
    ck_all->setObjectName(QStringLiteral("ck_all"));
    q->addWidget(ck_all, 2, 0);
    int cell = 1;
    for (const SourceList &l : kLists) {
        auto *box = new QCheckBox(QString::fromUtf8(l.caption), query_Content);
        box->setObjectName(QLatin1String(l.box));
        // cell runs from 1 to 7: 1–3 fill row 2, columns 1–3, and 4–7 fill row 3, columns 0–3; for
        // example cell 5 goes to row 3, column 1. Column 4 is left free for the buttons.
        q->addWidget(box, 2 + cell / 4, cell % 4);
        m_lists << box;
        connect(box, &QCheckBox::toggled, this, &Tsel_hxwz_Form::ListBoxToggled);
        ++cell;
    }
    // Checking or unchecking 全部 sets every list box alike; each box's toggled signal then runs
    // ListBoxToggled.
    connect(ck_all, &QCheckBox::toggled, this, [this](bool checked) {
        for (QCheckBox *box : std::as_const(m_lists))
            box->setChecked(checked);
    });
    auto *search = new QPushButton(QStringLiteral("检索"), query_Content);
    search->setObjectName(QStringLiteral("RzBitBtn1"));
    search->setDefault(true);
    auto *exitQuery = new QPushButton(QStringLiteral("退出"), query_Content);
    exitQuery->setObjectName(QStringLiteral("RzBitBtn2"));
    exitQuery->setAutoDefault(false);
    q->addWidget(search, 2, 4);
    q->addWidget(exitQuery, 3, 4);
    connect(search, &QPushButton::clicked, this, &Tsel_hxwz_Form::RunSearch);
    // ExitResult and ChosenResult let the caller tell leaving from choosing; SelectedCas gives the
    // choice.
    connect(exitQuery, &QPushButton::clicked, this, [this] { done(ExitResult); });
    layout->addWidget(query_Panel);

    // Result list.
    tsGrid = new QTableWidget(0, 6, this);
    tsGrid->setObjectName(QStringLiteral("tsGrid"));
    tsGrid->setHorizontalHeaderLabels({QStringLiteral("CAS/流水号"), QStringLiteral("中文名称"),
                                       QStringLiteral("其他名称"), QStringLiteral("英文名称"),
                                       QStringLiteral("分子式"), QStringLiteral("是否是化学品")});
    tsGrid->setColumnHidden(5, true);
    tsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    tsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    tsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tsGrid->setWordWrap(false);
    // Must be set before FrozenFirstColumn is made, since that copies this default row height.
    tsGrid->verticalHeader()->setDefaultSectionSize(tsGrid->fontMetrics().height() + 6);
    const int widths[] = {110, 220, 220, 260, 120};
    for (int c = 0; c < 5; ++c)
        tsGrid->setColumnWidth(c, widths[c]);
    tsGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Owned by tsGrid through its QObject parent.
    new FrozenFirstColumn(tsGrid);
    connect(tsGrid, &QTableWidget::cellDoubleClicked, this, &Tsel_hxwz_Form::Choose);
    layout->addWidget(tsGrid, 1);

    // Bottom bar of the result panel.
    bottom_Bar = new QWidget(this);
    bottom_Bar->setObjectName(QStringLiteral("bottom_Bar"));
    auto *bar = new QHBoxLayout(bottom_Bar);
    bar->setContentsMargins(10, 4, 10, 6);
    queryinfoLab = new QLabel(QStringLiteral("共检索到0条记录，其中精确匹配0条"), bottom_Bar);
    queryinfoLab->setObjectName(QStringLiteral("queryinfoLab"));
    bar->addWidget(queryinfoLab, 1);
    const struct {
        const char *name;
        const char *text;
    } barButtons[] = {{"RzBitBtn6", "查看详情"}, {"RzBitBtn3", "确认返回"}, {"RzBitBtn5", "重新检索"}, {"RzBitBtn4", "退出"}};
    QList<QPushButton *> made;
    for (const auto &b : barButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), bottom_Bar);
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        bar->addWidget(button);
        made << button;
    }
    // made follows the order of barButtons: details, confirm, search again, exit.
    connect(made[0], &QPushButton::clicked, this, &Tsel_hxwz_Form::ShowDetails);
    connect(made[1], &QPushButton::clicked, this, &Tsel_hxwz_Form::Choose);
    connect(made[2], &QPushButton::clicked, this, &Tsel_hxwz_Form::ShowQueryLayout);
    connect(made[3], &QPushButton::clicked, this, [this] { done(ExitResult); });
    layout->addWidget(bottom_Bar);

    resize(760, 156);
    ShowQueryLayout();
}

// Unchecking any list clears 全部; once all seven are checked, 全部 is checked too.
void Tsel_hxwz_Form::ListBoxToggled(bool checked)
{
    if (!checked)
        ck_all->setChecked(false);
    bool all = true;
    for (QCheckBox *box : std::as_const(m_lists))
        all = all && box->isChecked();
    if (all)
        ck_all->setChecked(true);
}

// Each time the dialog opens it starts over: empty key, no lists, query layout.
void Tsel_hxwz_Form::showEvent(QShowEvent *event)
{
    Ed_key->clear();
    ck_all->setChecked(false);
    for (QCheckBox *box : std::as_const(m_lists))
        box->setChecked(false);
    ShowQueryLayout();
    QDialog::showEvent(event);
    Ed_key->setFocus();
}

// setFixedHeight pins both the minimum and maximum height to 156, so ShowResultLayout must lift
// the maximum before it can grow.
void Tsel_hxwz_Form::ShowQueryLayout()
{
    setWindowState(Qt::WindowNoState);
    m_resultLayout = false;
    tsGrid->hide();
    bottom_Bar->hide();
    query_Content->show();
    query_Panel->setFixedHeight(155);
    setMinimumHeight(0);
    resize(width(), 156);
    setFixedHeight(156);
}

void Tsel_hxwz_Form::ShowResultLayout()
{
    setWindowState(Qt::WindowNoState);
    m_resultLayout = true;
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    // The result layout opens at y = 90 and is resized to 500 pixels tall.
    move(x(), 90);
    query_Content->hide();
    query_Panel->setFixedHeight(16);
    tsGrid->show();
    bottom_Bar->show();
    resize(width(), 500);
}

// True when the word holds only ASCII digits, blanks and '-': "7732-18-5" is CAS-like, but a
// full-width digit is not. An empty word also passes.
bool Tsel_hxwz_Form::IsCasLike(const QString &word)
{
    for (const QChar c : word)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return false;
    return true;
}

// Blanks are code points up to 32. After a closing quote, the following non-blank characters join
// the same word: `"a b"c d` gives "a bc" and "d". An unclosed quote runs to the end of the key,
// and an empty word (`""` alone) is dropped.
QStringList Tsel_hxwz_Form::SplitWords(const QString &key)
{
    QStringList words;
    const int n = key.size();
    int i = 0;
    auto isBlank = [&](int at) { return key.at(at).unicode() <= 32; };
    while (i < n) {
        while (i < n && isBlank(i))
            ++i;
        if (i >= n)
            break;
        QString word;
        if (key.at(i) == QLatin1Char('"')) {
            // A quoted part; "" inside it stands for one quote.
            ++i;
            while (i < n) {
                if (key.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && key.at(i + 1) == QLatin1Char('"')) {
                        word += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += key.at(i++);
            }
        }
        while (i < n && !isBlank(i))
            word += key.at(i++);
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

// Empty when 全部 or no list is checked, meaning no filter. The tests are joined by "or", and
// SearchStatements wraps them in parentheses so the "or" cannot capture the "and" conditions that
// follow.
QString Tsel_hxwz_Form::BuildCategoryClause() const
{
    if (ck_all->isChecked())
        return QString();
    QStringList tests;
    for (int i = 0; i < m_lists.size(); ++i)
        if (m_lists.at(i)->isChecked())
            tests << QStringLiteral("SUBSTR(fenlei FROM %1 FOR 1) = 1").arg(kLists[i].position);
    return tests.join(QStringLiteral(" or "));
}

// Words are bound as parameters, never spliced into the text. For the words 苯 and 酸, exact is base
// plus "(cname=? or oname=?)" twice, with the values 苯, 苯, 酸, 酸. partial puts all the like tests
// before all the <> tests, and its values follow that order, so each placeholder gets its value.
void Tsel_hxwz_Form::SearchStatements(const QStringList &words, const QString &category, Condition &exact,
                                      Condition &partial)
{
    QString base = QStringLiteral("select * from d_xhwz  where 1=1 ");
    if (!category.isEmpty())
        base += QStringLiteral(" and (") + category + QLatin1Char(')');

    Condition notExact;
    exact = partial = Condition();
    // A CAS search only when there is exactly one CAS-like word; RunSearch passes the same test to
    // ChemCatalogue, and both must agree.
    const bool byCas = words.size() == 1 && IsCasLike(words.first());
    for (const QString &w : words) {
        const QString like = QLatin1Char('%') + w + QLatin1Char('%');
        if (byCas) {
            exact.sql += QStringLiteral(" and cas =?");
            exact.values << w;
            partial.sql += QStringLiteral(" and cas like ?");
            partial.values << like;
            notExact.sql += QStringLiteral(" and cas <>?");
            notExact.values << w;
        } else {
            exact.sql += QStringLiteral(" and (cname=? or oname=?) ");
            exact.values << w << w;
            partial.sql += QStringLiteral(" and (cname like ? or oname like ?) ");
            partial.values << like << like;
            notExact.sql += QStringLiteral(" and cname<>? and oname<>? ");
            notExact.values << w << w;
        }
    }
    exact.sql.prepend(base);
    partial.sql = base + partial.sql + notExact.sql;
    partial.values += notExact.values;
}

// The in-memory twin of BuildCategoryClause: an empty list means all lists.
QList<int> Tsel_hxwz_Form::CategoryPositions() const
{
    QList<int> positions;
    if (!ck_all->isChecked())
        for (int i = 0; i < m_lists.size(); ++i)
            if (m_lists.at(i)->isChecked())
                positions << kLists[i].position;
    return positions;
}

void Tsel_hxwz_Form::RunSearch()
{
    if (Ed_key->text().isEmpty())
        return;
    const QStringList words = SplitWords(Ed_key->text());
    // A key of blanks alone holds no word: searching with no condition would list the
    // whole catalogue, so nothing happens.
    if (words.isEmpty())
        return;
    m_words = words;
    tsGrid->setRowCount(0);

    Condition exact, partial;
    SearchStatements(words, BuildCategoryClause(), exact, partial);
    // Exact rows go first, so they head the grid. A failed statement returns -1, which skips the
    // partial search and is shown as 0 exact matches.
    const int exactCount = AppendResults(exact.sql, exact.values, true);
    if (exactCount >= 0) {
        QList<QStringList> rows;
        // The catalogue answers in memory when it can; NeedsServer falls back to the same partial
        // statement run on the server.
        switch (ChemCatalogue::PartialMatches(words, words.size() == 1 && IsCasLike(words.first()),
                                              CategoryPositions(), rows)) {
        case ChemCatalogue::Answered:
            AppendRows(rows, false);
            break;
        case ChemCatalogue::NeedsServer:
            AppendResults(partial.sql, partial.values, false);
            break;
        case ChemCatalogue::Failed:
            Share().ErrorBox(DMOD->LastError(), QStringLiteral("错误"), this);
            break;
        }
    }
    queryinfoLab->setText(QStringLiteral("共检索到%1条记录，其中精确匹配 %2条")
                              .arg(tsGrid->rowCount())
                              .arg(qMax(exactCount, 0)));
    if (tsGrid->rowCount() > 0)
        tsGrid->setCurrentCell(0, 0);
    ShowResultLayout();
}

// Fields are matched to kResultColumns without regard to case; a column the result lacks gives
// empty cells. The return value is the number of rows added, or -1 when the statement fails.
int Tsel_hxwz_Form::AppendResults(const QString &sql, const QVariantList &values, bool exact)
{
    QSqlQuery q;
    if (!PickerParts::Select(sql, values, this, &q))
        return -1;
    QList<QStringList> rows;
    int index[6] = {-1, -1, -1, -1, -1, -1};
    const QSqlRecord r = q.record();
    for (int c = 0; c < 6; ++c)
        for (int f = 0; f < r.count(); ++f)
            if (r.fieldName(f).compare(QLatin1String(kResultColumns[c]), Qt::CaseInsensitive) == 0)
                index[c] = f;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << (index[c] < 0 ? QString() : q.value(index[c]).toString());
        rows << cells;
    }
    AppendRows(rows, exact);
    return rows.size();
}

// Appends after the rows already there; every row must hold at least six cells. Painting is paused
// while the items are made.
void Tsel_hxwz_Form::AppendRows(const QList<QStringList> &rows, bool exact)
{
    const int first = tsGrid->rowCount();
    tsGrid->setUpdatesEnabled(false);
    tsGrid->setRowCount(first + rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(rows.at(r).at(c));
            if (exact)
                item->setBackground(kExactColour);
            tsGrid->setItem(first + r, c, item);
        }
    }
    tsGrid->setUpdatesEnabled(true);
}

QString Tsel_hxwz_Form::SelectedCas() const
{
    if (tsGrid->rowCount() == 0)
        return QString();
    // With no current row (-1), the first row is taken.
    const QTableWidgetItem *item = tsGrid->item(qMax(0, tsGrid->currentRow()), 0);
    return item ? item->text() : QString();
}

void Tsel_hxwz_Form::Choose()
{
    if (tsGrid->rowCount() > 0)
        done(ChosenResult);
}

// The details form is made once and closed with the rows it is shown; only the five visible
// columns are passed, not iswx, and exec blocks until it closes.
void Tsel_hxwz_Form::ShowDetails()
{
    if (tsGrid->rowCount() == 0)
        return;
    if (!hxwz_Info_Form) {
        hxwz_Info_Form = new Thxwz_Info_Form(this);
        hxwz_Info_Form->setAttribute(Qt::WA_DeleteOnClose);
    }
    const int row = qMax(0, tsGrid->currentRow());
    QStringList cells;
    for (int c = 0; c < 5; ++c)
        cells << (tsGrid->item(row, c) ? tsGrid->item(row, c)->text() : QString());
    hxwz_Info_Form->ShowRow(cells);
    hxwz_Info_Form->exec();
}
