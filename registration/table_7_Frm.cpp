/*
 * Edits table three, one production line at a time: the line's header row in tb_dj_05 plus seven
 * strip lists (products, raw and auxiliary materials, waste water, waste gas, hazardous waste,
 * pollutants). Each list is stored in its own sub-table under the iid and the line number scxhx.
 * TSheetForm pages between lines and calls the hooks defined here. afterClear and loadExtra fill
 * the form, runChecks validates it, and writeSubRows saves the lists after the header row. The
 * first three lists also show three read-only year boxes, saved as header columns. A group of
 * process radio buttons turns its follow-up answers on or off through processAnswered and
 * applyProcessRules.
 */
#include "table_7_Frm.h"
#include "AttachForm.h"
#include "DataModule.h"
#include "RegistrationStatus.h"
#include "RegistrationTables.h"
#include "ShareCommon.h"

#include <QButtonGroup>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// What each list is: its table, its strip kind, its heading over the year columns.
struct ListKind {
    // The sub-table name, also passed to TStripList and extraTables.
    const char *table;
    const char *name; // objectName of the list
    // Builds one empty strip of this list's kind.
    TStripList::Factory factory;
    // Set only for the three material lists; the rest have no year columns.
    const char *yearTitle;
};

// Indexed by the List values, so entries must stay in the same order as the enum.
const ListKind kLists[Ttable_7_Form::ListCount] = {
    {"tb_dj_05_cp", "cp_list", [](QWidget *p) -> TRowStrip * { return new TSC_1_EDIT_Form(p); }, "前三年产量（吨/年）"},
    {"tb_dj_05_yl", "yl_list", [](QWidget *p) -> TRowStrip * { return new TYL_1_EDIT_Form(p); }, "前三年用量（吨/年）"},
    {"tb_dj_05_fl", "fl_list", [](QWidget *p) -> TRowStrip * { return new TFL_1_EDIT_Form(p); }, "前三年用量（吨/年）"},
    {"tb_dj_05_fs", "fs_list", [](QWidget *p) -> TRowStrip * { return new TFS_1_EDIT_Form(p); }, nullptr},
    {"tb_dj_05_fq", "fq_list", [](QWidget *p) -> TRowStrip * { return new TFQ_1_EDIT_Form(p); }, nullptr},
    {"tb_dj_05_gf", "gf_list", [](QWidget *p) -> TRowStrip * { return new TFW_1_EDIT_Form(p); }, nullptr},
    {"tb_dj_05_tz", "tz_list", [](QWidget *p) -> TRowStrip * { return new TTZ_1_EDIT_Form(p); }, nullptr},
};

// Prefix of the year-box object names and stored columns for the three material lists, in list
// order, such as cp_year_1.
const char *const kYearPrefix[3] = {"cp", "yl", "fl"};

const char *const kHeadingStyle = "QLabel { background: #e8eef6; border: 1px solid #b8c4d4; padding: 3px; }";

// The heading row of a list whose strips end in three year columns (their headings
// left empty): the year title stands over the three read-only year boxes.
QWidget *YearHeadings(QWidget *parent, const QList<QPair<QString, int>> &columns, const QString &yearTitle,
                      QLineEdit *const years[3])
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("headings"));
    row->setStyleSheet(QLatin1String(kHeadingStyle));
    // Columns with an empty heading are year columns. Only the first of them builds the shared
    // year cell; the later ones are skipped, because that cell already covers all three.
    QHBoxLayout *layout = StripLayout(row);
    int yearsPlaced = 0;
    for (const auto &c : columns) {
        if (c.first.isEmpty()) {
            if (yearsPlaced++ > 0)
                continue;
            auto *cell = new QWidget(row);
            auto *v = new QVBoxLayout(cell);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(1);
            auto *title = new QLabel(yearTitle, cell);
            title->setAlignment(Qt::AlignCenter);
            v->addWidget(title);
            auto *h = new QHBoxLayout;
            h->setSpacing(layout->spacing());
            for (int i = 0; i < 3; ++i) {
                // The year boxes are reparented into this cell, so the heading row owns them from
                // here on.
                years[i]->setParent(cell);
                years[i]->setFixedWidth(c.second);
                h->addWidget(years[i]);
            }
            v->addLayout(h);
            // The cell spans three year columns plus the two gaps between them. For example, width
            // 80 and spacing 6 give 3 × 80 + 2 × 6 = 252.
            cell->setFixedWidth(3 * c.second + 2 * layout->spacing());
            layout->addWidget(cell);
            continue;
        }
        auto *label = new QLabel(c.first, row);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFixedWidth(c.second);
        // Fixed width keeps each heading over its column in the strips below; Expanding lets
        // wrapped headings grow taller.
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(label);
    }
    layout->addStretch();
    return row;
}

QList<QPair<QAbstractButton *, QString>> Choices(QRadioButton *const *buttons, int count)
{
    QList<QPair<QAbstractButton *, QString>> out;
    // The i-th button stores "i+1", so the first choice is "1".
    for (int i = 0; i < count; ++i)
        out.append({buttons[i], QString::number(i + 1)});
    return out;
}

QList<QAbstractButton *> Buttons(QRadioButton *const *buttons, int count)
{
    QList<QAbstractButton *> out;
    for (int i = 0; i < count; ++i)
        out << buttons[i];
    return out;
}

bool AnyChecked(QRadioButton *const *buttons, int count)
{
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked())
            return true;
    return false;
}

// A choice with nothing chosen is stored as "0", which reads back as no choice.
void ZeroWhenNone(TFieldBinding &binding)
{
    // The original getter is captured by value, so the wrapper still calls it after binding.get is
    // replaced.
    binding.get = [get = binding.get] {
        const QString v = get();
        return v.isEmpty() ? QStringLiteral("0") : v;
    };
}

// Check marks of a printed choice: `c_1` … `c_n` for the column's values "1" … "n".
QString ChoiceMarks(const QString &column, int count)
{
    QString out;
    for (int i = 1; i <= count; ++i)
        out += QStringLiteral(", (`%1` = '%2') as `%1_%2`").arg(column).arg(i);
    return out;
}

QRadioButton *Radio(QWidget *parent, QButtonGroup *group, const QString &name, const QString &text)
{
    auto *b = new QRadioButton(text, parent);
    b->setObjectName(name);
    group->addButton(b);
    return b;
}

} // namespace

Ttable_7_Form::Ttable_7_Form(QWidget *parent)
    : TSheetForm(parent)
{
    setObjectName(QStringLiteral("table_7_Form"));
    // A line's save sets its mark in reg_status itself, after the write.
    open(RegistrationPage(QStringLiteral("tb_dj_05"), 6, TMarkMode::Never, QStringLiteral("dj21")));
    // The limit 199 matches the message NewLine shows when no line number is left.
    setSheetKey(QStringLiteral("scxhx"), 3, 199);
    setDeleteQuestion(QStringLiteral("是否要删除该生产线？"));
    setDeleteFailedMessage(QStringLiteral("删除数据失败！"));
    setSheetAttachments(AttachmentTable(RegistrationDeclaration()), QStringLiteral("06"));
    setFixedWidth(kRegistrationFormWidth);

    for (int i = 0; i < ListCount; ++i) {
        m_lists[i] = new TStripList(QLatin1String(kLists[i].table), kLists[i].factory, this);
        m_lists[i]->setObjectName(QLatin1String(kLists[i].name));
        m_lists[i]->setNumberColumn(QStringLiteral("xh"));
        // Strips are read and written under the line on show, because sheetNo is asked at each
        // call.
        m_lists[i]->setParentKey(QStringLiteral("scxhx"), [this] { return sheetNo(); });
        // Each new strip is labelled the count plus one; labels stay when others go.
        m_lists[i]->setKeepNumbers(true);
        // Paging from line to line refills the strips of the line before.
        m_lists[i]->setReuseStrips(true);
        // The button name takes the first two letters of the list name, such as btn_add_cp.
        m_addButtons[i] = MakeButton(this, QStringLiteral("btn_add_%1").arg(QLatin1String(kLists[i].name).left(2)),
                                     QStringLiteral("添加"));
        connect(m_addButtons[i], &QPushButton::clicked, this, [this, i] { addRow(List(i)); });
    }
    // The year boxes are made before the layout because YearHeadings, called from buildList,
    // places them.
    for (int l = 0; l < 3; ++l)
        for (int y = 0; y < 3; ++y) {
            m_yearBoxes[l][y] = MakeLine(this, QStringLiteral("ed_%1_year_%2").arg(QLatin1String(kYearPrefix[l])).arg(y + 1));
            m_yearBoxes[l][y]->setReadOnly(true);
            m_yearBoxes[l][y]->setAlignment(Qt::AlignCenter);
        }

    auto *page = new QVBoxLayout(this);
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("表三  涉及危险化学品的生产线信息")));
    page->addWidget(buildSheetBar());
    page->addWidget(buildName());
    page->addWidget(buildList(Products, QStringLiteral("一、产品信息（包括所有产品，不限于危险化学品）")));
    page->addWidget(buildList(RawMaterials, QStringLiteral("二、原料信息")));
    page->addWidget(buildList(AuxMaterials, QStringLiteral("三、辅料信息")));
    page->addWidget(buildProcess());
    auto *waste = MakeSection(this, QStringLiteral("五、废水、工艺废气、危险废物去向"));
    auto *wl = new QVBoxLayout(waste);
    wl->addWidget(buildList(WasteWater, QStringLiteral("（一）废水")));
    wl->addWidget(buildList(WasteGas, QStringLiteral("（二）工艺废气")));
    wl->addWidget(buildList(HazardousWaste, QStringLiteral("（三）危险废物")));
    page->addWidget(waste);
    page->addWidget(buildList(Pollutants, QStringLiteral("六、特征化学污染物信息")));
    m_saveButtons = MakeSaveButtons(this);
    page->addWidget(m_saveButtons);
    page->addStretch();

    // Binding comes after the build, since it needs every edit and radio button to exist.
    bindColumns();
    connect(btn_flowchart, &QPushButton::clicked, this, [this] {
        if (!sheetNo().isEmpty())
            Tsel_attach_Form::Open(this, QStringLiteral("附工艺流程图"), iid(), QStringLiteral("06"), sheetNo());
    });
    for (int i = 0; i < 4; ++i)
        connect(r_gy[i], &QRadioButton::clicked, this, [this, i] { processAnswered(i + 1); });
    for (QRadioButton *b : r_czfs)
        connect(b, &QRadioButton::clicked, this, &Ttable_7_Form::operationModeChosen);

    // ClearRecord runs afterClear, which fills the year boxes with default years before the form
    // is first shown.
    ClearRecord();
    finishSetup();
    setModified(false);
    setDesignHeight(sizeHint().height());
}

// Adding a line goes through NewLine, so the out-of-numbers check runs before a sheet is started.
QWidget *Ttable_7_Form::buildSheetBar()
{
    const SheetBar bar = makeSheetBar(QStringLiteral("共%1条生产线 ，当前第%2条生产线"),
                                      {QStringLiteral("btn_new"), QStringLiteral("btn_delete"),
                                       QStringLiteral("btn_prior"), QStringLiteral("btn_next")},
                                      [this] { NewLine(); });
    info_Label = bar.heading;
    btn_new = bar.add;
    btn_delete = bar.remove;
    btn_prior = bar.prior;
    btn_next = bar.next;
    return bar.widget;
}

QWidget *Ttable_7_Form::buildName()
{
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    ED_scxhx = MakeLine(row, QStringLiteral("ED_scxhx"));
    // The number is set by the form, never typed: showNumber writes sheetNo into it.
    ED_scxhx->setEnabled(false);
    ED_scxhx->setFixedWidth(60);
    ed_scxMc = MakeLine(row, QStringLiteral("ed_scxMc"));
    h->addWidget(MakeLabel(row, QStringLiteral("生产线编号：")));
    h->addWidget(MakeLabel(row, QStringLiteral("SCX-")));
    h->addWidget(ED_scxhx);
    h->addSpacing(24);
    h->addWidget(MakeLabel(row, QStringLiteral("生产线名称：")));
    h->addWidget(ed_scxMc, 1);
    return row;
}

QWidget *Ttable_7_Form::buildList(List which, const QString &title)
{
    // The three material lists and the pollutant list each get their own framed section. The three
    // waste lists are plain widgets without margins, placed in the shared waste section by the
    // constructor.
    const bool section = which <= AuxMaterials || which == Pollutants;
    QWidget *box = section ? static_cast<QWidget *>(MakeSection(this, QString())) : new QWidget(this);
    auto *v = new QVBoxLayout(box);
    if (!section)
        v->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    auto *caption = new QLabel(title, box);
    caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    head->addWidget(caption);
    head->addStretch();
    m_addButtons[which]->setParent(box);
    head->addWidget(m_addButtons[which]);
    v->addLayout(head);
    TStripList *list = m_lists[which];
    list->setParent(box);
    if (which <= AuxMaterials) {
        // The sample strip exists only so its column headings can be read; it is deleted right
        // after.
        TRowStrip *sample = kLists[which].factory(nullptr);
        v->addWidget(YearHeadings(box, sample->headings(), QString::fromUtf8(kLists[which].yearTitle), m_yearBoxes[which]));
        delete sample;
    } else {
        v->addWidget(list->makeHeadings(box));
    }
    v->addWidget(list);
    return box;
}

QWidget *Ttable_7_Form::buildProcess()
{
    m_process = MakeSection(this, QStringLiteral("四、工艺情况"));
    QGridLayout *g = MakeFieldGrid(m_process);
    ed_gyff = MakeLine(m_process, QStringLiteral("ed_gyff"));
    AddField(g, 0, 0, QStringLiteral("工艺方法名称"), ed_gyff, 3);

    // Builds one row of radio buttons in a new exclusive group, named prefix plus 1, 2 and so on,
    // and returns the row and its layout so callers can add more.
    const auto radioRow = [this](QButtonGroup *&group, QRadioButton **buttons, const char *prefix,
                                 const QStringList &texts) {
        auto *row = new QWidget(m_process);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(18);
        group = new QButtonGroup(row);
        for (int i = 0; i < texts.size(); ++i) {
            buttons[i] = Radio(row, group, QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1), texts.at(i));
            h->addWidget(buttons[i]);
        }
        return std::make_pair(row, h);
    };
    QButtonGroup *group = nullptr;
    auto state = radioRow(group, r_sbzt, "r_sbzt_", {QStringLiteral("全密闭"), QStringLiteral("半封闭"), QStringLiteral("敞开式")});
    state.second->addStretch();
    AddField(g, 1, 0, QStringLiteral("设备状态"), state.first, 3);

    auto mode = radioRow(group, r_czfs, "r_czfs_",
                         {QStringLiteral("自动化"), QStringLiteral("机械化"), QStringLiteral("手工操作"), QStringLiteral("其他：")});
    // The free-text box for 其他 sits after the fourth mode and stays hidden until that mode is
    // chosen.
    ed_czfs_qt = MakeLine(mode.first, QStringLiteral("ed_czfs_qt"));
    ed_czfs_qt->setFixedWidth(160);
    ed_czfs_qt->hide();
    mode.second->addWidget(ed_czfs_qt);
    mode.second->addStretch();
    AddField(g, 2, 0, QStringLiteral("操作方式"), mode.first, 3);

    auto *since = new QWidget(m_process);
    auto *sh = new QHBoxLayout(since);
    sh->setContentsMargins(0, 0, 0, 0);
    ed_sy_year = MakeLine(since, QStringLiteral("ed_sy_year"), 4);
    ed_sy_mon = MakeLine(since, QStringLiteral("ed_sy_mon"), 2);
    ed_sy_year->setFixedWidth(60);
    ed_sy_mon->setFixedWidth(40);
    sh->addWidget(ed_sy_year);
    sh->addWidget(MakeLabel(since, QStringLiteral("年")));
    sh->addWidget(ed_sy_mon);
    sh->addWidget(MakeLabel(since, QStringLiteral("月")));
    sh->addStretch();
    AddField(g, 3, 0, QStringLiteral("设备投入使用时间"), since, 3);

    Memo_gyms = MakeMemo(m_process, QStringLiteral("Memo_gyms"), 90);
    btn_flowchart = MakeButton(m_process, QStringLiteral("btn_flowchart"), QStringLiteral("附工艺流程图"));
    auto *memoHead = new QWidget(m_process);
    auto *mh = new QHBoxLayout(memoHead);
    mh->setContentsMargins(0, 0, 0, 0);
    auto *memoCaption = MakeLabel(memoHead, QStringLiteral("工艺流程描述：内容须包括工艺名称、原辅料名称、产品名称、反应条件、"
                                                           "生产单元名称等关键信息。（附工艺流程图）"));
    memoCaption->setWordWrap(true);
    mh->addWidget(memoCaption, 1);
    mh->addWidget(btn_flowchart);
    g->addWidget(memoHead, 4, 0, 1, 4);
    g->addWidget(Memo_gyms, 5, 0, 1, 4);

    auto *question = MakeLabel(m_process, QStringLiteral("该生产线的工艺、设施或产品是否属于国家鼓励、限制或者淘汰对象"));
    question->setStyleSheet(QStringLiteral("font-weight: bold;"));
    g->addWidget(question, 6, 0, 1, 4);
    auto *answers = new QWidget(m_process);
    auto *av = new QVBoxLayout(answers);
    av->setContentsMargins(12, 0, 0, 0);
    auto *gyGroup = new QButtonGroup(answers);
    // Answers two and three each have their own button group on the same row, so choosing what is
    // restricted or eliminated does not clear the main answer.
    const QStringList gyTexts = {QStringLiteral("鼓励"), QStringLiteral("限制，限制对象："), QStringLiteral("淘汰，淘汰对象："),
                                 QStringLiteral("不属于上述情况")};
    QHBoxLayout *rows[4];
    for (int i = 0; i < 4; ++i) {
        rows[i] = new QHBoxLayout;
        rows[i]->setSpacing(14);
        r_gy[i] = Radio(answers, gyGroup, QStringLiteral("r_gy_%1").arg(i + 1), gyTexts.at(i));
        rows[i]->addWidget(r_gy[i]);
    }
    auto *xzGroup = new QButtonGroup(answers);
    auto *ttGroup = new QButtonGroup(answers);
    const QStringList kinds = {QStringLiteral("工艺"), QStringLiteral("设施"), QStringLiteral("产品")};
    for (int i = 0; i < 3; ++i) {
        r_xz[i] = Radio(answers, xzGroup, QStringLiteral("r_xz_%1").arg(i + 1), kinds.at(i));
        rows[1]->addWidget(r_xz[i]);
        r_tt[i] = Radio(answers, ttGroup, QStringLiteral("r_tt_%1").arg(i + 1),
                        i == 2 ? QStringLiteral("产品，淘汰时间：") : kinds.at(i));
        rows[2]->addWidget(r_tt[i]);
    }
    ed_tt_year = MakeLine(answers, QStringLiteral("ed_tt_year"), 4);
    ed_tt_mon = MakeLine(answers, QStringLiteral("ed_tt_mon"), 2);
    ed_tt_year->setFixedWidth(60);
    ed_tt_mon->setFixedWidth(40);
    rows[2]->addWidget(ed_tt_year);
    rows[2]->addWidget(MakeLabel(answers, QStringLiteral("年")));
    rows[2]->addWidget(ed_tt_mon);
    rows[2]->addWidget(MakeLabel(answers, QStringLiteral("月")));
    for (QHBoxLayout *r : rows) {
        r->addStretch();
        av->addLayout(r);
    }
    g->addWidget(answers, 7, 0, 1, 4);
    // Only digits can be typed; checkYearMonth still checks the length and range.
    for (QLineEdit *digits : {ed_sy_year, ed_sy_mon, ed_tt_year, ed_tt_mon})
        AllowOnly(digits, QStringLiteral("0-9"));
    return m_process;
}

void Ttable_7_Form::bindColumns()
{
    TFieldSet &f = fields();
    f.text(QStringLiteral("scxmc"), ed_scxMc);
    // A stored year wins over the one the work year gives; an empty one does not.
    for (int l = 0; l < 3; ++l)
        for (int y = 0; y < 3; ++y) {
            QLineEdit *box = m_yearBoxes[l][y];
            f.text(QStringLiteral("%1_year_%2").arg(QLatin1String(kYearPrefix[l])).arg(y + 1), box).set =
                [box](const QString &v) {
                    if (!v.trimmed().isEmpty())
                        box->setText(v);
                };
        }
    f.text(QStringLiteral("gyff"), ed_gyff);
    // Without a choice, sbzt is stored as "0". sbczfs is not wrapped this way.
    ZeroWhenNone(f.choice(QStringLiteral("sbzt"), Choices(r_sbzt, 3)));
    f.choice(QStringLiteral("sbczfs"), Choices(r_czfs, 4));
    // The other-mode text is written only when the fourth mode is chosen and the text is not
    // blank.
    f.text(QStringLiteral("sbczfs_qt"), ed_czfs_qt).include = [this] {
        return r_czfs[3]->isChecked() && !ed_czfs_qt->text().trimmed().isEmpty();
    };
    f.memo(QStringLiteral("gyms"), Memo_gyms);
    f.text(QStringLiteral("sbsysj_year"), ed_sy_year);
    f.text(QStringLiteral("sbsysj_mon"), ed_sy_mon);
    ZeroWhenNone(f.choice(QStringLiteral("gylx"), Choices(r_gy, 4)));
    ZeroWhenNone(f.choice(QStringLiteral("gylx_xz"), Choices(r_xz, 3)));
    ZeroWhenNone(f.choice(QStringLiteral("gylx_tt"), Choices(r_tt, 3)));
    f.text(QStringLiteral("gylx_ttsj_year"), ed_tt_year);
    f.text(QStringLiteral("gylx_ttsj_mon"), ed_tt_mon);
}

// ---------------------------------------------------------------- lines

void Ttable_7_Form::LoadLine(const QString &iid, const QString &number)
{
    setIid(iid);
    LoadSheet(number);
}

void Ttable_7_Form::NewLine()
{
    // An empty number means all line numbers are taken, so no sheet is started.
    if (NextFreeNumber().isEmpty()) {
        Share().InfoBox(QStringLiteral("生产线编号已用完（最多199条），不能再新建生产线！"), QStringLiteral("提示"), this);
        return;
    }
    NewSheet();
}

TRowStrip *Ttable_7_Form::addRow(List which)
{
    // The new strip takes focus so typing can start at once.
    TRowStrip *strip = m_lists[which]->addStrip();
    strip->focusFirstBox();
    return strip;
}

QStringList Ttable_7_Form::years(List which) const
{
    QStringList out;
    // Only the material lists have years; any other list gives an empty list.
    if (which <= AuxMaterials)
        for (QLineEdit *box : m_yearBoxes[which])
            out << box->text();
    return out;
}

void Ttable_7_Form::showNumber()
{
    ED_scxhx->setText(sheetNo());
}

void Ttable_7_Form::setLocked(bool locked)
{
    m_locked = locked;
    // Locking covers the name, the add buttons, the whole process section, the year boxes and the
    // save buttons. The number box is always disabled.
    ed_scxMc->setEnabled(!locked);
    for (QPushButton *add : m_addButtons)
        add->setEnabled(!locked);
    m_process->setEnabled(!locked);
    for (auto &boxes : m_yearBoxes)
        for (QLineEdit *box : boxes)
            box->setEnabled(!locked);
    m_saveButtons->setEnabled(!locked);
}

void Ttable_7_Form::afterClear()
{
    // The three years before the work year (or this year when none is set).
    int year = DMOD ? DMOD->WorkYear.trimmed().toInt() : 0;
    if (year <= 0)
        year = QDate::currentDate().year();
    for (auto &boxes : m_yearBoxes)
        for (int y = 0; y < 3; ++y)
            boxes[y]->setText(QString::number(year - 3 + y));
    // The form has just been cleared, so no mode is chosen and the other-mode box is hidden.
    ed_czfs_qt->hide();
    // Running the rules on a cleared form turns off the restriction and elimination follow-ups.
    applyProcessRules();
}

void Ttable_7_Form::loadExtra(const QSqlRecord &)
{
    for (TStripList *list : m_lists) {
        // Each list reads the rows of the line on show, because the parent key is taken from
        // sheetNo.
        list->load(iid());
        // Every list shows at least one strip, even when nothing is stored.
        list->ensureOneStrip();
    }
    // The other-mode box is shown from the stored choice, since bindings fill the buttons without
    // clicked signals.
    ed_czfs_qt->setVisible(r_czfs[3]->isChecked());
    applyProcessRules();
    showNumber();
    // A line on show can always be edited, whatever registration was open before.
    setLocked(false);
}

void Ttable_7_Form::sheetStarted(bool byUser)
{
    showNumber();
    setLocked(false);
    // Only a sheet started by the user gets blank strips; other starts leave the lists as they
    // are.
    if (byUser)
        for (TStripList *list : m_lists)
            list->ensureOneStrip();
    setModified(false);
}

void Ttable_7_Form::noSheets()
{
    // With no line to show, nothing can be edited until a new line is started.
    setLocked(true);
}

void Ttable_7_Form::processAnswered(int answer)
{
    const QList<QAbstractButton *> restriction = Buttons(r_xz, 3);
    const QList<QAbstractButton *> elimination = Buttons(r_tt, 3);
    // A sub-answer that does not belong to the chosen answer is cleared. Answer 2 keeps the
    // restricted kind; answer 3 keeps the eliminated kind and date. This way no stale sub-answer
    // is saved.
    if (answer != 2) {
        ClearChoice(restriction);
    }
    if (answer != 3) {
        ClearChoice(elimination);
        ed_tt_year->clear();
        ed_tt_mon->clear();
    }
    applyProcessRules();
}

void Ttable_7_Form::applyProcessRules()
{
    // The restricted kinds can be chosen only while answer 2 is checked, and the eliminated kinds
    // and date only while answer 3 is checked.
    for (QRadioButton *b : r_xz)
        b->setEnabled(r_gy[1]->isChecked());
    const bool eliminated = r_gy[2]->isChecked();
    for (QRadioButton *b : r_tt)
        b->setEnabled(eliminated);
    ed_tt_year->setEnabled(eliminated);
    ed_tt_mon->setEnabled(eliminated);
}

void Ttable_7_Form::operationModeChosen()
{
    const bool other = r_czfs[3]->isChecked();
    ed_czfs_qt->setVisible(other);
    // Leaving "other" clears its text, so an old value is not kept while the box is hidden.
    if (!other)
        ed_czfs_qt->clear();
}

// ---------------------------------------------------------------- checks

QString Ttable_7_Form::runChecks()
{
    // The first failing check returns its message, so checks run in form order from top to bottom.
    if (ed_scxMc->text().trimmed().isEmpty())
        return fail(ed_scxMc, QStringLiteral("生产线名称不能为空！"));
    const QList<QPair<List, QString>> materials = {{Products, QStringLiteral("产品信息至少填写一项！")},
                                                   {RawMaterials, QStringLiteral("原料信息至少填写一项！")},
                                                   {AuxMaterials, QStringLiteral("辅料信息至少填写一项！")}};
    for (const auto &m : materials) {
        // For each material list, its own strip check comes first, then the rule that it has at
        // least one row.
        if (const QString message = m_lists[m.first]->check(); !message.isEmpty())
            return message;
        if (m_lists[m.first]->count() == 0)
            return m.second;
    }
    if (const QString message = checkProcess(); !message.isEmpty())
        return message;
    for (List l : {WasteWater, WasteGas, HazardousWaste, Pollutants})
        if (const QString message = m_lists[l]->check(); !message.isEmpty())
            return message;
    return QString();
}

QString Ttable_7_Form::checkYearMonth(QLineEdit *yearBox, QLineEdit *monthBox, const QString &what)
{
    // The year and month of putting into use and of elimination share their rules;
    // their messages differ only in what they name.
    const QString year = yearBox->text().trimmed();
    const QString month = monthBox->text().trimmed();
    // The error goes to whichever box is empty, the year box first.
    if (year.isEmpty() || month.isEmpty())
        return fail(year.isEmpty() ? yearBox : monthBox, what + QStringLiteral("时间不能为空！"));
    if (year.size() != 4)
        return fail(yearBox, what + QStringLiteral("时间格式不对！"));
    // For example, 1899 and 2101 are rejected; 1900 and 2100 are accepted.
    if (year.toInt() > 2100 || year.toInt() < 1900)
        return fail(yearBox, what + QStringLiteral("年度格式不对！"));
    if (month.toInt() > 12 || month.toInt() < 0)
        return fail(monthBox, what + QStringLiteral("月份格式不对！"));
    return QString();
}

QString Ttable_7_Form::checkProcess()
{
    if (ed_gyff->text().trimmed().isEmpty())
        return fail(ed_gyff, QStringLiteral("工艺方法名称不能为空！"));
    if (!AnyChecked(r_sbzt, 3))
        return failChoice(Buttons(r_sbzt, 3), QStringLiteral("设备状态不能为空！"), r_sbzt[0]);
    if (!AnyChecked(r_czfs, 4))
        return failChoice(Buttons(r_czfs, 4), QStringLiteral("操作方式不能为空！"), r_czfs[0]);
    if (const QString message = checkYearMonth(ed_sy_year, ed_sy_mon, QStringLiteral("设备投入使用")); !message.isEmpty())
        return message;
    if (Memo_gyms->toPlainText().trimmed().isEmpty())
        return fail(Memo_gyms, QStringLiteral("工艺流程描述不能为空！"));
    if (!AnyChecked(r_gy, 4))
        return failChoice(Buttons(r_gy, 4),
                          QStringLiteral("该生产线的工艺、设施或产品是否属于国家鼓励、限制或者淘汰对象 不能为空！"), r_gy[0]);
    // The restricted kind is required only when answer 2 is chosen.
    if (r_gy[1]->isChecked() && !AnyChecked(r_xz, 3))
        return failChoice(Buttons(r_xz, 3), QStringLiteral("限制对象的 种类不能为空！"), r_xz[0]);
    if (r_gy[2]->isChecked()) {
        if (!AnyChecked(r_tt, 3))
            return failChoice(Buttons(r_tt, 3), QStringLiteral("淘汰对象的 种类不能为空！"), r_tt[0]);
        // Under answer 3 the elimination date is checked last, and its result is returned as it
        // is.
        return checkYearMonth(ed_tt_year, ed_tt_mon, QStringLiteral("淘汰"));
    }
    return QString();
}

// ---------------------------------------------------------------- save, print

QStringList Ttable_7_Form::extraTables() const
{
    QStringList tables;
    // The seven sub-tables, in the same order as kLists.
    for (const ListKind &k : kLists)
        tables << QLatin1String(k.table);
    return tables;
}

bool Ttable_7_Form::writeSubRows()
{
    // Writing stops at the first list that fails, and the later lists are not written.
    for (TStripList *list : m_lists)
        if (!list->write(iid()))
            return false;
    return true;
}

void Ttable_7_Form::afterSaved(bool)
{
    // After a save the registration's first line is shown again.
    LoadRecord(iid());
}

void Ttable_7_Form::print(const QString &templatePath)
{
    // Printing needs a line on show; with none, the call does nothing.
    if (!sheetNo().isEmpty())
        TSheetForm::print(templatePath);
}

TPrintData Ttable_7_Form::printData()
{
    TPrintData data;
    const QVariantList key = {iid(), sheetNo()};
    // The header row is selected with one check-mark column per choice value, such as sbzt_1 to
    // sbzt_3, so the template can mark the chosen box.
    data.setDataSet(QStringLiteral("DJ_21"),
                    TDataSet::FromQuery(QStringLiteral("select *%1%2%3%4%5 from tb_dj_05 where iid = ? and scxhx = ?")
                                            .arg(ChoiceMarks(QStringLiteral("sbzt"), 3),
                                                 ChoiceMarks(QStringLiteral("sbczfs"), 4),
                                                 ChoiceMarks(QStringLiteral("gylx"), 4),
                                                 ChoiceMarks(QStringLiteral("gylx_xz"), 3),
                                                 ChoiceMarks(QStringLiteral("gylx_tt"), 3)),
                                        key));
    // The first three sets (products and the two material lists) also get WH_MC: '是' when IS_WH is
    // '1', and '否' otherwise.
    const QString hazard = QStringLiteral(", case when IS_WH = '1' then '是' else '否' end as WH_MC");
    const QList<QPair<const char *, QString>> sets = {
        {"DJ_21_CP", QStringLiteral("tb_dj_05_cp")}, {"DJ_21_y", QStringLiteral("tb_dj_05_yl")},
        {"DJ_21_f", QStringLiteral("tb_dj_05_fl")},  {"DJ_21_fs", QStringLiteral("tb_dj_05_fs")},
        {"DJ_21_fq", QStringLiteral("tb_dj_05_fq")}, {"DJ_21_gf", QStringLiteral("tb_dj_05_gf")},
        {"DJ_21_tz", QStringLiteral("tb_dj_05_tz")}};
    for (int i = 0; i < sets.size(); ++i)
        data.setDataSet(QLatin1String(sets.at(i).first),
                        TDataSet::FromQuery(QStringLiteral("select *%1 from %2 where iid = ? and scxhx = ? order by xh asc")
                                                .arg(i < 3 ? hazard : QString(), sets.at(i).second),
                                            key));
    return data;
}
