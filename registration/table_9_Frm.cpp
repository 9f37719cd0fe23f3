/*
 * Edits table five, one hazardous chemical per sheet. Each sheet is a tb_dj_06 row chosen by the
 * registration's iid and the sheet number hx. Its components, storage places and risk measures are
 * strip lists in tb_dj_06_zf, tb_dj_06_zc and tb_dj_06_fx under the same hx. The constructor
 * builds the sections, binds the row's columns to the boxes through the field set, wires the input
 * rules and clears the form. The TSheetForm overrides then handle clearing, loading, checking,
 * writing the strips and reloading after a save. The pickers for uses, hazard classes, lines and
 * CAS numbers are created on first use and kept.
 */
#include "table_9_Frm.h"
#include "AttachForm.h"
#include "ChemSearch.h"
#include "DataModule.h"
#include "Pickers.h"
#include "RegistrationStatus.h"
#include "ShareCommon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Serves both as the attach button's caption and as the title of the attachment window it opens.
const QString kAttachTitle = QStringLiteral("附化学品安全技术说明书和标签复印件");
// Labels for the five use slots, turned into text with fromUtf8 when the grid is built.
const char *const kUseMarks[5] = {"①", "②", "③", "④", "⑤"};

QRadioButton *radio(QWidget *parent, QButtonGroup *group, const QString &name, const QString &text)
{
    auto *b = new QRadioButton(text, parent);
    b->setObjectName(name);
    // Joining a group makes the button exclusive with the group's other buttons. Each choice has
    // its own group, so picking a class does not clear the state.
    group->addButton(b);
    return b;
}

QWidget *row(QWidget *parent, const QList<QWidget *> &widgets, bool stretch = true)
{
    return MakeRow(parent, widgets, stretch, 12);
}

// A stored value replaces the box's text only when there is one.
void keepUnlessStored(TFieldBinding &binding, QLineEdit *box)
{
    // Replaces the binding's setter. An empty or blank stored value leaves the box alone, so the
    // default years from showYears stay. Example: a stored cl_year_1 of "" keeps the shown default
    // year, while "2019" replaces it.
    binding.set = [box](const QString &v) {
        if (!v.trimmed().isEmpty())
            box->setText(v);
    };
}

// A choice nobody made is written as "0".
void zeroWhenNone(TFieldBinding &binding)
{
    // The previous getter is copied into the new lambda by value, so the wrapper calls the
    // original getter and not itself.
    const auto get = binding.get;
    binding.get = [get] {
        const QString v = get();
        return v.isEmpty() ? QStringLiteral("0") : v;
    };
}

} // namespace

Ttable_9_Form::Ttable_9_Form(QWidget *parent)
    : TSheetForm(parent)
{
    setObjectName(QStringLiteral("table_9_Form"));
    TFormOpening opening = RegistrationPage(QStringLiteral("tb_dj_06"), 0, TMarkMode::Never, QStringLiteral("dj31"));
    opening.printOkCancel = true;
    opening.makesRecordId = false;
    open(opening);
    // Sheets are told apart by hx inside one registration. The strip lists use the same hx as
    // their parent key, which bindColumns sets up.
    setSheetKey(QStringLiteral("hx"));
    setDeleteQuestion(QStringLiteral("是否要删除该危险化学品？"));
    // Attachments are filed in tb_attachment under "09", the same code the attach button passes
    // with the sheet number.
    setSheetAttachments(QStringLiteral("tb_attachment"), QStringLiteral("09"));
    setDeleteFailedMessage(QStringLiteral("删除数据失败！"));
    setFixedWidth(kRegistrationFormWidth);

    auto *page = new QVBoxLayout(this);
    // SetMinimumSize keeps the window from shrinking below what the sections need. setDesignHeight
    // later records that height.
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("表五  危险化学品信息")));
    auto *note = new QLabel(QStringLiteral("（每种危险化学品填写一份表，按照顺序生成表四的内容）"), this);
    note->setAlignment(Qt::AlignCenter);
    page->addWidget(note);
    page->addWidget(buildNavigation());
    // Every editable section lives in m_body, so setLocked can disable them all at once while the
    // navigation bar stays usable.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("sheet_body"));
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(buildIdentity());
    body->addWidget(buildUses());
    body->addWidget(buildHazards());
    body->addWidget(buildComponents());
    body->addWidget(buildActivity());
    body->addWidget(buildStorage());
    body->addWidget(buildRisks());
    btn_attach = MakeButton(m_body, QStringLiteral("btn_attach"), kAttachTitle);
    body->addWidget(row(m_body, {btn_attach}));
    page->addWidget(m_body);
    QWidget *saves = MakeSaveButtons(this);
    // The save bar's buttons are found by object name and kept, so setLocked can switch them
    // together with the body.
    btn_draft = saves->findChild<QPushButton *>(QStringLiteral("btn_draft"));
    btn_save = saves->findChild<QPushButton *>(QStringLiteral("btn_save"));
    btn_print = saves->findChild<QPushButton *>(QStringLiteral("btn_print"));
    page->addWidget(saves);
    page->addStretch();

    // Runs only after every section exists, because the bindings and connections refer to the
    // boxes built above. Modified is reset afterwards so the setup itself is not taken for an
    // edit.
    bindColumns();
    wireInputRules();
    ClearRecord();
    finishSetup();
    setModified(false);
    setDesignHeight(sizeHint().height());
}

// The pickers are windows of their own, not children: clearing the sheet must not
// clear their boxes.
Ttable_9_Form::~Ttable_9_Form() = default;

// ---------------------------------------------------------------- building

QWidget *Ttable_9_Form::buildNavigation()
{
    // %1 is the number of sheets and %2 the current one. noSheets writes the zero case into the
    // heading directly.
    const SheetBar bar = makeSheetBar(QStringLiteral("共%1个产品 ，当前第%2个产品"),
                                      {QStringLiteral("btn_new"), QStringLiteral("btn_del"),
                                       QStringLiteral("btn_prior"), QStringLiteral("btn_next")});
    info_Label = bar.heading;
    btn_new = bar.add;
    btn_del = bar.remove;
    btn_prior = bar.prior;
    btn_next = bar.next;
    return bar.widget;
}

QWidget *Ttable_9_Form::buildIdentity()
{
    QGroupBox *box = MakeSection(m_body, QStringLiteral("危险化学品基本信息"));
    QGridLayout *g = MakeFieldGrid(box);
    ed_whpmc = MakeLine(box, QStringLiteral("ed_whpmc"));
    ED_sp_mc = MakeLine(box, QStringLiteral("ED_sp_mc"));
    ed_WH_CAS = MakeLine(box, QStringLiteral("ed_WH_CAS"));
    btn_cas = MakeSmallButton(box, QStringLiteral("btn_cas"), QStringLiteral("…"));
    connect(btn_cas, &QPushButton::clicked, this, &Ttable_9_Form::PickCas);
    auto *cas = row(box, {ed_WH_CAS, btn_cas}, false);
    cas->layout()->setSpacing(2);

    // Three separate groups keep class, physical state and management category independent
    // choices. runChecks requires one button in each.
    m_class = new QButtonGroup(box);
    r_whfl_1 = radio(box, m_class, QStringLiteral("r_whfl_1"), QStringLiteral("产品"));
    r_whfl_2 = radio(box, m_class, QStringLiteral("r_whfl_2"), QStringLiteral("中间产品"));
    r_whfl_3 = radio(box, m_class, QStringLiteral("r_whfl_3"), QStringLiteral("原辅料"));
    m_state = new QButtonGroup(box);
    r_wl_1 = radio(box, m_state, QStringLiteral("r_wl_1"), QStringLiteral("固态"));
    r_wl_2 = radio(box, m_state, QStringLiteral("r_wl_2"), QStringLiteral("液态"));
    r_wl_3 = radio(box, m_state, QStringLiteral("r_wl_3"), QStringLiteral("气态"));
    r_wl_4 = radio(box, m_state, QStringLiteral("r_wl_4"), QStringLiteral("其他"));
    // Shown only while r_wl_4 is checked: the m_state connection, afterClear and loadExtra all
    // keep this.
    ed_wlzt_qt = MakeLine(box, QStringLiteral("ed_wlzt_qt"));
    ed_wlzt_qt->setFixedWidth(300);
    m_category = new QButtonGroup(box);
    r_gl_1 = radio(box, m_category, QStringLiteral("r_gl_1"), QStringLiteral("重点环境管理危险化学品"));
    r_gl_2 = radio(box, m_category, QStringLiteral("r_gl_2"), QStringLiteral("其他危险化学品"));

    AddField(g, 0, 0, QStringLiteral("危险化学品品名"), ed_whpmc);
    AddField(g, 0, 2, QStringLiteral("商品名"), ED_sp_mc);
    AddField(g, 1, 0, QStringLiteral("CAS号"), cas);
    AddField(g, 2, 0, QStringLiteral("该危险化学品属于"), row(box, {r_whfl_1, r_whfl_2, r_whfl_3}), 3);
    AddField(g, 3, 0, QStringLiteral("物理状态"), row(box, {r_wl_1, r_wl_2, r_wl_3, r_wl_4, ed_wlzt_qt}), 3);
    AddField(g, 4, 0, QStringLiteral("管理类别"), row(box, {r_gl_1, r_gl_2}), 3);
    return box;
}

QWidget *Ttable_9_Form::buildUses()
{
    QGroupBox *box = MakeSection(m_body, QStringLiteral("预期用途代码"));
    auto *g = new QGridLayout(box);
    // Three uses per row, each taking three columns (mark, name, button). Example: i = 4 gives row
    // 1, column 3, so its name sits in column 4. That leaves columns 6–8 of row 1 for the
    // other-use box.
    for (int i = 0; i < 5; ++i) {
        ed_yt[i] = MakeLine(box, QStringLiteral("ed_yt_%1").arg(i + 1));
        // Names can only be set by the picker. The event filter catches Backspace to empty a name.
        // The code box stays hidden and only holds the code the picker returns.
        ed_yt[i]->setReadOnly(true);
        ed_yt[i]->installEventFilter(this);
        ed_yt_dm[i] = MakeLine(box, QStringLiteral("ed_yt_dm_%1").arg(i + 1));
        ed_yt_dm[i]->hide();
        btn_yt[i] = MakeSmallButton(box, QStringLiteral("btn_yt_%1").arg(i + 1), QStringLiteral("…"));
        // i is captured by value and passed as i + 1, because PickUse expects a use number from 1
        // to 5.
        connect(btn_yt[i], &QPushButton::clicked, this, [this, i] { PickUse(i + 1); });
        auto *mark = new QLabel(QString::fromUtf8(kUseMarks[i]), box);
        const int r = i / 3, c = (i % 3) * 3;
        g->addWidget(mark, r, c);
        g->addWidget(ed_yt[i], r, c + 1);
        g->addWidget(btn_yt[i], r, c + 2);
    }
    ck_qt = new QCheckBox(QStringLiteral("其他"), box);
    ck_qt->setObjectName(QStringLiteral("ck_qt"));
    ed_yt_qt = MakeLine(box, QStringLiteral("ed_yt_qt"));
    g->addWidget(row(box, {ck_qt, ed_yt_qt}), 1, 6, 1, 3);
    for (int c : {1, 4, 7})
        g->setColumnStretch(c, 1);
    return box;
}

QWidget *Ttable_9_Form::buildHazards()
{
    QGroupBox *box = MakeSection(m_body, QStringLiteral("危险性类别"));
    auto *g = new QGridLayout(box);
    // Each row holds addresses of the member pointers, so the loop below can fill Memo_hjwh,
    // btn_hjwh and the others in place.
    const struct {
        QPlainTextEdit **memo;
        QPushButton **button;
        const char *name, *button_name, *caption;
    } rows[] = {{&Memo_hjwh, &btn_hjwh, "Memo_hjwh", "btn_hjwh", "环境危害"},
                {&Memo_jkwh, &btn_jkwh, "Memo_jkwh", "btn_jkwh", "健康危害"},
                {&Memo_wlwh, &btn_wlwh, "Memo_wlwh", "btn_wlwh", "物理危险"}};
    int r = 0;
    for (const auto &x : rows) {
        *x.memo = MakeMemo(box, QLatin1String(x.name), 60);
        *x.button = MakeSmallButton(box, QLatin1String(x.button_name), QStringLiteral("增加分类"));
        QPlainTextEdit *memo = *x.memo;
        // The memo is captured after it has been created. PickHazardClass compares it with the
        // three members to choose which list to show.
        connect(*x.button, &QPushButton::clicked, this, [this, memo] { PickHazardClass(memo); });
        g->addWidget(MakeLabel(box, QString::fromUtf8(x.caption)), r, 0, Qt::AlignRight | Qt::AlignTop);
        g->addWidget(memo, r, 1);
        g->addWidget(*x.button, r, 2, Qt::AlignTop);
        ++r;
    }
    g->setColumnStretch(1, 1);
    return box;
}

QWidget *Ttable_9_Form::buildComponents()
{
    QGroupBox *box = MakeSection(m_body, QStringLiteral("组分信息"));
    auto *v = new QVBoxLayout(box);
    btn_add_zf = MakeButton(box, QStringLiteral("btn_add_zf"), QStringLiteral("添加"));
    v->addWidget(row(box, {btn_add_zf}));
    // The factory fixes the strip type for this list; addComponent's static_cast depends on it.
    m_components = new TStripList(QStringLiteral("tb_dj_06_zf"), [](QWidget *p) { return new TZF_9_EDIT_Form(p); }, box);
    m_components->setObjectName(QStringLiteral("zf_list"));
    v->addWidget(m_components->makeHeadings(box));
    v->addWidget(m_components);
    // A new strip is appended at the end and its first box takes the focus so the user can type at
    // once.
    connect(btn_add_zf, &QPushButton::clicked, this, [this] { addComponent()->focusFirstBox(); });
    return box;
}

QWidget *Ttable_9_Form::buildActivity()
{
    QGroupBox *box = MakeSection(m_body, QStringLiteral("生产使用情况"));
    auto *g = new QGridLayout(box);
    ck_sc = new QCheckBox(QStringLiteral("生产"), box);
    ck_sc->setObjectName(QStringLiteral("ck_sc"));
    ck_sy = new QCheckBox(QStringLiteral(" 使用"), box);
    ck_sy->setObjectName(QStringLiteral("ck_sy"));
    ed_scx = MakeLine(box, QStringLiteral("ed_scx"));
    btn_scx = MakeSmallButton(box, QStringLiteral("btn_scx"), QStringLiteral("…"));
    connect(btn_scx, &QPushButton::clicked, this, &Ttable_9_Form::PickLine);
    ed_scnl = MakeLine(box, QStringLiteral("ed_scnl"));
    ed_syl = MakeLine(box, QStringLiteral("ed_syl"));
    g->addWidget(MakeLabel(box, QStringLiteral("活动类型")), 0, 0);
    g->addWidget(row(box, {ck_sc, ck_sy}), 0, 1);
    g->addWidget(MakeLabel(box, QStringLiteral("所在生产线编号")), 0, 2);
    auto *line = row(box, {ed_scx, btn_scx}, false);
    line->layout()->setSpacing(2);
    g->addWidget(line, 0, 3, 1, 3);
    g->addWidget(MakeLabel(box, QStringLiteral("生产能力（吨/年）")), 1, 0);
    g->addWidget(ed_scnl, 1, 1);
    g->addWidget(MakeLabel(box, QStringLiteral("设计使用量（吨/年）")), 1, 2);
    g->addWidget(ed_syl, 1, 3, 1, 3);
    // For each of the three years, it lays a read-only year box over an editable value box, with
    // the caption spanning both rows. It is used for production (rows 2–3) and for use (rows 4–5).
    const auto figures = [&](int r, const QString &caption, QLineEdit **years, QLineEdit **values,
                             const QString &yearName, const QString &valueName) {
        g->addWidget(MakeLabel(box, caption), r, 0, 2, 1);
        for (int i = 0; i < 3; ++i) {
            years[i] = MakeLine(box, QStringLiteral("%1_%2").arg(yearName).arg(i + 1));
            years[i]->setReadOnly(true);
            years[i]->setFocusPolicy(Qt::NoFocus);
            years[i]->setAlignment(Qt::AlignCenter);
            years[i]->setStyleSheet(QStringLiteral("background: #eef1f5;"));
            values[i] = MakeLine(box, QStringLiteral("%1_%2").arg(valueName).arg(i + 1));
            g->addWidget(years[i], r, 1 + i);
            g->addWidget(values[i], r + 1, 1 + i);
        }
    };
    figures(2, QStringLiteral("前三年产量（吨/年）"), ed_cl_year, ed_cl_value, QStringLiteral("ed_cl_year"),
            QStringLiteral("ed_cl_value"));
    figures(4, QStringLiteral("前三年用量（吨/年）"), ed_syl_year, ed_sy_value, QStringLiteral("ed_syl_year"),
            QStringLiteral("ed_sy_value"));
    for (int c : {1, 2, 3})
        g->setColumnStretch(c, 1);
    return box;
}

QWidget *Ttable_9_Form::buildStorage()
{
    QGroupBox *box = MakeSection(m_body, QStringLiteral("储存情况"));
    auto *v = new QVBoxLayout(box);
    btn_add_zc = MakeButton(box, QStringLiteral("btn_add_zc"), QStringLiteral("添加"));
    v->addWidget(row(box, {btn_add_zc}));
    m_storages = new TStripList(QStringLiteral("tb_dj_06_zc"), [](QWidget *p) { return new TZC_9_EDIT_Form(p); }, box);
    m_storages->setObjectName(QStringLiteral("zc_list"));
    v->addWidget(m_storages->makeHeadings(box));
    v->addWidget(m_storages);
    // The total row stands under the amounts column.
    auto *total = new QWidget(box);
    QHBoxLayout *tl = StripLayout(total);
    auto *caption = new QLabel(QStringLiteral("合计"), total);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFixedWidth(40 + 4 + 320);
    sum_zcl = MakeLine(total, QStringLiteral("sum_zcl"));
    // The total is never typed: RecalcStorageTotal writes it whenever a storage strip is edited
    // and after loading.
    sum_zcl->setReadOnly(true);
    sum_zcl->setFocusPolicy(Qt::NoFocus);
    sum_zcl->setFixedWidth(170);
    sum_zcl->setStyleSheet(QStringLiteral("background: #eef1f5; font-weight: bold;"));
    tl->addWidget(caption);
    tl->addWidget(sum_zcl);
    tl->addStretch();
    v->addWidget(total);
    connect(btn_add_zc, &QPushButton::clicked, this, [this] { addStorage()->focusFirstBox(); });
    return box;
}

QWidget *Ttable_9_Form::buildRisks()
{
    QGroupBox *box = MakeSection(m_body, QStringLiteral("环境风险分布、防控及应急措施"));
    auto *v = new QVBoxLayout(box);
    btn_add_fx = MakeButton(box, QStringLiteral("btn_add_fx"), QStringLiteral("添加"));
    v->addWidget(row(box, {btn_add_fx}));
    m_risks = new TStripList(QStringLiteral("tb_dj_06_fx"), [](QWidget *p) { return new TFX_9_EDIT_Form(p); }, box);
    m_risks->setObjectName(QStringLiteral("fx_list"));
    v->addWidget(m_risks->makeHeadings(box));
    v->addWidget(m_risks);
    connect(btn_add_fx, &QPushButton::clicked, this, [this] { addRisk()->focusFirstBox(); });
    return box;
}

void Ttable_9_Form::bindColumns()
{
    // Each child list numbers its rows in its own column (zf_hx, zc_hx, fx_hx) and stores the
    // parent's hx beside them.
    const QList<QPair<TStripList *, QString>> lists = {
        {m_components, QStringLiteral("zf_hx")}, {m_storages, QStringLiteral("zc_hx")}, {m_risks, QStringLiteral("fx_hx")}};
    for (const auto &l : lists) {
        l.first->setNumberColumn(l.second);
        // A lambda, so the current sheet number is read whenever the list needs it rather than
        // once at binding time.
        l.first->setParentKey(QStringLiteral("hx"), [this] { return sheetNo(); });
        l.first->setKeepNumbers(true);
        // Paging through the sheets refills the strips that exist.
        l.first->setReuseStrips(true);
    }

    TFieldSet &f = fields();
    f.text(QStringLiteral("whpmc"), ed_whpmc);
    f.text(QStringLiteral("sp_mc"), ED_sp_mc);
    f.text(QStringLiteral("WH_CAS"), ed_WH_CAS);
    // The description of another state goes only with that state.
    f.text(QStringLiteral("wl_zt_qt"), ed_wlzt_qt).include = [this] {
        // Written only while the "其他" state is checked and the description is not blank.
        return r_wl_4->isChecked() && !ed_wlzt_qt->text().trimmed().isEmpty();
    };
    // A stored value that no button stands for leaves the choice unmade.
    zeroWhenNone(f.choice(QStringLiteral("wh_FL"), {{r_whfl_1, QStringLiteral("1")}, {r_whfl_2, QStringLiteral("2")},
                                                    {r_whfl_3, QStringLiteral("3")}}));
    zeroWhenNone(f.choice(QStringLiteral("wl_zt"), {{r_wl_1, QStringLiteral("1")}, {r_wl_2, QStringLiteral("2")},
                                                    {r_wl_3, QStringLiteral("3")}, {r_wl_4, QStringLiteral("4")}}));
    // Unlike class and state, the category is not wrapped in zeroWhenNone, so an unmade choice is
    // not turned into "0".
    f.choice(QStringLiteral("gl_lb"), {{r_gl_1, QStringLiteral("1")}, {r_gl_2, QStringLiteral("2")}}, nullptr,
             TFieldBinding::WhenNotEmpty);
    for (int i = 0; i < 5; ++i) {
        QLineEdit *name = ed_yt[i];
        f.text(QStringLiteral("yqyt_mc_%1").arg(i + 1), name);
        // A use's code goes with its name only: emptying the name drops the use.
        TFieldBinding &code = f.text(QStringLiteral("yqyt_%1").arg(i + 1), ed_yt_dm[i]);
        QLineEdit *codeBox = ed_yt_dm[i];
        // Backspace empties only the name and leaves the hidden code behind. This rule keeps that
        // stale code out of the record: the code is included only while both the name and the code
        // are non-blank.
        code.include = [name, codeBox] {
            return !name->text().trimmed().isEmpty() && !codeBox->text().trimmed().isEmpty();
        };
    }
    f.text(QStringLiteral("yqyt_qt"), ed_yt_qt);
    f.memo(QStringLiteral("wx_hjwh"), Memo_hjwh);
    f.memo(QStringLiteral("wx_jkwh"), Memo_jkwh);
    f.memo(QStringLiteral("wx_wlwh"), Memo_wlwh);
    f.flag(QStringLiteral("hd_sc"), ck_sc);
    f.flag(QStringLiteral("hd_sy"), ck_sy);
    f.text(QStringLiteral("scx_id"), ed_scx);
    f.text(QStringLiteral("scnl"), ed_scnl);
    f.text(QStringLiteral("sj_syl"), ed_syl);
    // A sheet keeps the years its figures were given for; a new one shows the
    // three years before the work year.
    for (int i = 0; i < 3; ++i)
        keepUnlessStored(f.text(QStringLiteral("cl_year_%1").arg(i + 1), ed_cl_year[i]), ed_cl_year[i]);
    for (int i = 0; i < 3; ++i)
        f.text(QStringLiteral("cl_value_%1").arg(i + 1), ed_cl_value[i]);
    for (int i = 0; i < 3; ++i)
        keepUnlessStored(f.text(QStringLiteral("sy_year_%1").arg(i + 1), ed_syl_year[i]), ed_syl_year[i]);
    for (int i = 0; i < 3; ++i)
        f.text(QStringLiteral("sy_value_%1").arg(i + 1), ed_sy_value[i]);
    // An empty total is written as "0". Reading a stored value sets the box directly, and
    // loadExtra then recomputes it from the strips.
    f.value(QStringLiteral("sum_zcl"), [this] { return sum_zcl->text().isEmpty() ? QStringLiteral("0") : sum_zcl->text(); },
            [this](const QString &v) { sum_zcl->setText(v); });
}

void Ttable_9_Form::wireInputRules()
{
    for (QLineEdit *box : {ed_scnl, ed_syl}) {
        // Capacity and designed use get the leave-box rule named FewDecimalsOnLeave. The six
        // yearly figures below get the three-decimal one, which matches the FormatNumber3 applied
        // to stored figures in loadExtra.
        AllowQuantity(box);
        FewDecimalsOnLeave(box);
    }
    for (int i = 0; i < 3; ++i)
        for (QLineEdit *box : {ed_cl_value[i], ed_sy_value[i]}) {
            AllowQuantity(box);
            ThreeDecimalsOnLeave(box);
        }
    // Either activity box toggling re-runs applyActivity, which enables or clears the matching
    // three figures.
    connect(ck_sc, &QCheckBox::toggled, this, &Ttable_9_Form::applyActivity);
    connect(ck_sy, &QCheckBox::toggled, this, &Ttable_9_Form::applyActivity);
    connect(m_state, &QButtonGroup::buttonToggled, this, [this] { ed_wlzt_qt->setVisible(r_wl_4->isChecked()); });
    connect(ck_qt, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking clears the other-use text before hiding it, so hidden text is neither saved
        // nor counted as a use in runChecks.
        if (!on)
            ed_yt_qt->clear();
        ed_yt_qt->setVisible(on);
    });
    connect(m_storages, &TStripList::edited, this, &Ttable_9_Form::RecalcStorageTotal);
    connect(btn_attach, &QPushButton::clicked, this, [this] {
        // Attachments need both a registration and a saved sheet number. Otherwise the click does
        // nothing.
        if (!sheetNo().isEmpty() && !iid().isEmpty())
            Tsel_attach_Form::Open(this, kAttachTitle, iid(), QStringLiteral("09"), sheetNo());
    });
}

void Ttable_9_Form::applyActivity()
{
    const QList<QPair<QCheckBox *, QLineEdit **>> groups = {{ck_sc, ed_cl_value}, {ck_sy, ed_sy_value}};
    for (const auto &g : groups)
        for (int i = 0; i < 3; ++i) {
            // Figures of an activity that is not ticked are disabled and emptied. Example:
            // unticking 生产 clears cl_value_1 to cl_value_3, so they are not saved and not checked.
            g.second[i]->setEnabled(g.first->isChecked());
            if (!g.first->isChecked())
                g.second[i]->clear();
        }
}

// ---------------------------------------------------------------- strips

TZF_9_EDIT_Form *Ttable_9_Form::addComponent()
{
    // The cast holds only because the component list's factory makes TZF_9_EDIT_Form strips. The
    // same goes for addStorage and addRisk below.
    return static_cast<TZF_9_EDIT_Form *>(m_components->addStrip());
}

TZC_9_EDIT_Form *Ttable_9_Form::addStorage()
{
    return static_cast<TZC_9_EDIT_Form *>(m_storages->addStrip());
}

TFX_9_EDIT_Form *Ttable_9_Form::addRisk()
{
    return static_cast<TFX_9_EDIT_Form *>(m_risks->addStrip());
}

void Ttable_9_Form::RecalcStorageTotal()
{
    // Adds up every storage strip's RowAmount and shows the sum with three decimals. Example: 1.5
    // and 2.25 give "3.750". With no strips, it shows "0.000".
    double sum = 0;
    for (TZC_9_EDIT_Form *s : storages())
        sum += s->RowAmount();
    sum_zcl->setText(QString::asprintf("%.3f", sum));
}

// ---------------------------------------------------------------- pickers

void Ttable_9_Form::PickUse(int use)
{
    // Use numbers run from 1 to 5 and index the arrays as use - 1. Anything outside that range is
    // ignored.
    if (use < 1 || use > 5)
        return;
    // Created once and owned through unique_ptr. It has no parent, so clearing the sheet leaves it
    // alone.
    if (!m_usePicker)
        m_usePicker = std::make_unique<Tsel_cpyt_Form>();
    const QString code = ed_yt_dm[use - 1]->text();
    // An existing code is located first so the picker opens on the current choice.
    if (!code.isEmpty())
        m_usePicker->LocateCode(code);
    // A picker that is already open is not entered a second time.
    if (m_usePicker->isVisible())
        return;
    if (m_usePicker->exec() == Tsel_cpyt_Form::AcceptResult) {
        ed_yt_dm[use - 1]->setText(m_usePicker->GetSelCode());
        ed_yt[use - 1]->setText(m_usePicker->GetSelName());
        setModified(true);
    }
}

void Ttable_9_Form::PickHazardClass(QPlainTextEdit *memo)
{
    if (!m_hazardPicker)
        m_hazardPicker = std::make_unique<Tsel_wxfl_Form>();
    // Memo_hjwh gets list 3, Memo_jkwh list 2 and any other memo list 1.
    m_hazardPicker->LoadList(memo == Memo_hjwh ? 3 : memo == Memo_jkwh ? 2 : 1);
    if (m_hazardPicker->exec() != m_hazardPicker->AcceptResult())
        return;
    const QString text = memo->toPlainText();
    const QString line = m_hazardPicker->GetSelName();
    // A chosen class is appended on a new line; an empty memo gets only the line, without a
    // leading newline.
    memo->setPlainText(text.isEmpty() ? line : text + QLatin1Char('\n') + line);
}

void Ttable_9_Form::PickLine()
{
    if (!m_linePicker)
        m_linePicker = std::make_unique<Tsel_SCX_Form>();
    // Reloaded each time, so the list shows the lines of the current registration.
    m_linePicker->LoadList(iid());
    if (m_linePicker->exec() != m_linePicker->AcceptResult())
        return;
    ed_scx->setText(m_linePicker->GetSelCode());
    setModified(true);
}

void Ttable_9_Form::PickCas()
{
    if (!m_casSearch)
        m_casSearch = std::make_unique<Tsel_hxwz_Form>();
    if (m_casSearch->exec() == Tsel_hxwz_Form::ChosenResult)
        ed_WH_CAS->setText(m_casSearch->SelectedCas());
    setModified(true);
}

bool Ttable_9_Form::eventFilter(QObject *watched, QEvent *event)
{
    // A use's name comes from the picker only; Backspace takes the use away.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace)
        for (QLineEdit *name : ed_yt)
            if (watched == name) {
                name->clear();
                setModified(true);
                // Returning true consumes the key after the name has been cleared. The matching
                // code is then dropped by the include rule in bindColumns.
                return true;
            }
    // All other events and watched objects go on to the base filter.
    return TSheetForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- sheets

void Ttable_9_Form::showYears()
{
    // The work year is used when DMOD exists and gives a positive number; otherwise the current
    // year. Example: a work year of 2024 shows 2021, 2022 and 2023 over both the production and
    // use figures.
    int year = DMOD ? DMOD->WorkYear.trimmed().toInt() : 0;
    if (year <= 0)
        year = QDate::currentDate().year();
    for (int i = 0; i < 3; ++i) {
        const QString y = QString::number(year - 3 + i);
        ed_cl_year[i]->setText(y);
        ed_syl_year[i]->setText(y);
    }
}

void Ttable_9_Form::afterClear()
{
    // After clearing, the optional boxes are hidden, the figure boxes follow the cleared activity
    // boxes, and the default years are shown.
    ed_wlzt_qt->hide();
    ed_yt_qt->hide();
    applyActivity();
    showYears();
}

void Ttable_9_Form::loadExtra(const QSqlRecord &)
{
    // The strip lists load their own rows for the registration, using the current sheet number
    // from the parent key.
    m_components->load(iid());
    m_storages->load(iid());
    m_risks->load(iid());
    // The other-use check box follows whether stored text exists, since only the text is stored.
    ck_qt->setChecked(!ed_yt_qt->text().isEmpty());
    ed_yt_qt->setVisible(ck_qt->isChecked());
    ed_wlzt_qt->setVisible(r_wl_4->isChecked());
    for (int i = 0; i < 3; ++i) {
        // Figure boxes are enabled from the stored activity without clearing them, unlike
        // applyActivity, so stored figures are kept on screen.
        ed_cl_value[i]->setEnabled(ck_sc->isChecked());
        ed_sy_value[i]->setEnabled(ck_sy->isChecked());
        // Stored figures look as typed ones do after leaving their box.
        for (QLineEdit *figure : {ed_cl_value[i], ed_sy_value[i]})
            if (HoldsNumber(figure))
                figure->setText(FormatNumber3(figure->text()));
    }
    // The total is recomputed from the loaded storage rows, so it always matches them.
    RecalcStorageTotal();
    setLocked(false);
}

void Ttable_9_Form::setLocked(bool locked)
{
    m_body->setEnabled(!locked);
    for (QPushButton *b : {btn_draft, btn_save, btn_print})
        b->setEnabled(!locked);
}

void Ttable_9_Form::sheetStarted(bool)
{
    for (TStripList *list : {m_components, m_storages, m_risks})
        list->ensureOneStrip();
    // A sheet with no number is locked until one exists. Each list keeps at least one strip, so a
    // blank row is ready to fill.
    setLocked(sheetNo().isEmpty());
    // A blank sheet holds nothing to lose.
    setModified(false);
}

void Ttable_9_Form::noSheets()
{
    // With no sheets at all, the lists still keep one strip each and the whole body and save bar
    // are locked until 新建.
    for (TStripList *list : {m_components, m_storages, m_risks})
        list->ensureOneStrip();
    info_Label->setText(QStringLiteral("共0个产品 ，当前第0个产品"));
    setLocked(true);
}

QStringList Ttable_9_Form::extraTables() const
{
    // The child tables of the sheet, the same ones the three strip lists read and write.
    return {QStringLiteral("tb_dj_06_fx"), QStringLiteral("tb_dj_06_zc"), QStringLiteral("tb_dj_06_zf")};
}

bool Ttable_9_Form::writeSubRows()
{
    // The && stops at the first list that fails to write and returns false, and the lists after it
    // are not written.
    return m_components->write(iid()) && m_storages->write(iid()) && m_risks->write(iid());
}

void Ttable_9_Form::afterSaved(bool)
{
    // Reloads from the database after every save, draft or not, so the form shows what was stored.
    LoadRecord(iid());
}

// ---------------------------------------------------------------- checks

QList<QAbstractButton *> Ttable_9_Form::buttonsOf(QButtonGroup *group) const
{
    return group->buttons();
}

QString Ttable_9_Form::checkFigures(QLineEdit *const boxes[3], const QString &emptyMessage, const QString &badMessage)
{
    // Checks the three boxes in order and fails on the first one that is blank or not a number,
    // with focus on that box.
    for (int i = 0; i < 3; ++i) {
        if (boxes[i]->text().trimmed().isEmpty())
            return fail(boxes[i], emptyMessage);
        if (!HoldsNumber(boxes[i]))
            return fail(boxes[i], badMessage);
    }
    return QString();
}

// Checks run in page order and stop at the first failure, returning its message; an empty string
// means the sheet may be saved.
QString Ttable_9_Form::runChecks()
{
    const auto empty = [](const QLineEdit *box) { return box->text().trimmed().isEmpty(); };
    const auto emptyMemo = [](const QPlainTextEdit *memo) { return memo->toPlainText().trimmed().isEmpty(); };
    if (empty(ed_whpmc))
        return fail(ed_whpmc, QStringLiteral("危险化学品品名不能为空！"));
    if (empty(ED_sp_mc))
        return fail(ED_sp_mc, QStringLiteral("商品名不能为空！"));
    if (empty(ed_WH_CAS))
        return fail(ed_WH_CAS, QStringLiteral("CAS号不能为空！"));
    if (!m_class->checkedButton())
        return failChoice(buttonsOf(m_class), QStringLiteral("危险化学品属于类型不能为空！"), r_whfl_1);
    if (!m_state->checkedButton())
        return failChoice(buttonsOf(m_state), QStringLiteral("物理状态不能为空！"), r_wl_1);
    if (r_wl_4->isChecked() && empty(ed_wlzt_qt))
        return fail(ed_wlzt_qt, QStringLiteral("物理状态其他描述不能为空！"));
    if (!m_category->checkedButton())
        return failChoice(buttonsOf(m_category), QStringLiteral("管理类别不能为空！"), r_gl_1);
    // At least one use is required: any of the five names or the other-use text.
    bool anyUse = !empty(ed_yt_qt);
    for (QLineEdit *name : ed_yt)
        anyUse = anyUse || !empty(name);
    if (!anyUse) {
        ed_yt[0]->setFocus(Qt::OtherFocusReason);
        return QStringLiteral("预期用途代码至少填写一项！");
    }
    if (emptyMemo(Memo_hjwh))
        return fail(Memo_hjwh, QStringLiteral("环境危害不能为空！"));
    if (emptyMemo(Memo_jkwh))
        return fail(Memo_jkwh, QStringLiteral("健康危害不能为空！"));
    if (emptyMemo(Memo_wlwh))
        return fail(Memo_wlwh, QStringLiteral("物理危险不能为空！"));
    // The list needs at least one strip, and each strip must then pass its own check.
    if (m_components->count() == 0)
        return QStringLiteral("组分信息至少填写一项！");
    if (const QString m = m_components->check(); !m.isEmpty())
        return m;
    if (!ck_sc->isChecked() && !ck_sy->isChecked())
        return failChoice({ck_sc, ck_sy}, QStringLiteral("活动类型不能为空！"), ck_sc);
    if (empty(ed_scx))
        return fail(ed_scx, QStringLiteral("生产线不能为空！"));
    // A quantity that is no number would be stored as 0.
    if (empty(ed_scnl))
        return fail(ed_scnl, QStringLiteral("生产能力不能为空！"));
    if (!HoldsNumber(ed_scnl))
        return fail(ed_scnl, QStringLiteral("生产能力输入的数据格式不正确！"));
    if (empty(ed_syl))
        return fail(ed_syl, QStringLiteral("设计使用量不能为空！"));
    if (!HoldsNumber(ed_syl))
        return fail(ed_syl, QStringLiteral("设计使用量输入的数据格式不正确！"));
    // Yearly figures are required only for a ticked activity, matching applyActivity, which
    // disables and clears the others.
    if (ck_sc->isChecked())
        if (const QString m = checkFigures(ed_cl_value, QStringLiteral("前三年产量不能为空！"),
                                           QStringLiteral("前三年产量输入的数据格式不正确！"));
            !m.isEmpty())
            return m;
    if (ck_sy->isChecked())
        if (const QString m = checkFigures(ed_sy_value, QStringLiteral("前三年用量不能为空！"),
                                           QStringLiteral("前三年用量输入的数据格式不正确！"));
            !m.isEmpty())
            return m;
    if (m_storages->count() == 0)
        return QStringLiteral("储存情况信息至少填写一项！");
    if (const QString m = m_storages->check(); !m.isEmpty())
        return m;
    if (m_risks->count() == 0)
        return QStringLiteral("环境风险分布、防控及应急措施至少填写一项！");
    // The risk list's own message is the last check; empty means every check passed.
    return m_risks->check();
}

// ---------------------------------------------------------------- print

TPrintData Ttable_9_Form::printData()
{
    // The marks of the three choices and the storage total as the sheet shows it
    // come with the sheet's columns.
    TPrintData data;
    // The sheet's row and its child rows are picked by registration and sheet number.
    const QVariantList key = {iid(), sheetNo()};
    // Each comparison yields a flag per choice button for the template. The total is cast to
    // decimal(20,3) and then to text, so it prints with three decimals.
    data.setDataSet(QStringLiteral("DJ_31"),
                    TDataSet::FromQuery(QStringLiteral("select *, wh_FL = '1' as fl_1, wh_FL = '2' as fl_2, "
                                                       "wh_FL = '3' as fl_3, wl_zt = '1' as zt_1, wl_zt = '2' as zt_2, "
                                                       "wl_zt = '3' as zt_3, wl_zt = '4' as zt_4, gl_lb = '1' as lb_1, "
                                                       "gl_lb = '2' as lb_2, cast(cast(sum_zcl as decimal(20,3)) as char) as total "
                                                       "from tb_dj_06 where iid = ? and hx = ?"),
                                        key));
    const struct {
        const char *set, *table, *number;
    } subs[] = {{"DJ_31_ZF", "tb_dj_06_zf", "zf_hx"}, {"DJ_31_ZC", "tb_dj_06_zc", "zc_hx"}, {"DJ_31_FX", "tb_dj_06_fx", "fx_hx"}};
    for (const auto &s : subs)
        data.setDataSet(QLatin1String(s.set),
                        TDataSet::FromQuery(QStringLiteral("select * from %1 where iid = ? and hx = ? order by %2 + 0")
                                                .arg(QLatin1String(s.table), QLatin1String(s.number)),
                                            key));
    return data;
}
