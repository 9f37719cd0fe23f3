/*
 * Builds the legal-compliance part of the registration form and moves it to and from the main
 * table tb_dj_04 and two child tables. Taduit_EDIT_Form strips hold licence documents in
 * tb_dj_04_sub_xk, one group per licence kind 1 to 7. TSG_EDIT_Form strips hold accidents in
 * tb_dj_04_sub_sg. Ttable_5_Form builds the six sections, binds their boxes to main-table columns
 * and uses TGate objects so that boxes depending on a yes/no answer open only when the first
 * answer is chosen. Checks run licence strips first, then accident strips, then the sections top
 * to bottom, and stop at the first failure. printData feeds the main record, all seven licence
 * kinds and the accidents to the printout.
 */
#include "table_5_Frm.h"
#include "RegistrationStatus.h"
#include "DataModule.h"
#include "ShareCommon.h"

#include "DateBox.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Columns of the licence list, shared by its headings and its strips.
enum LicenceWidth { KindNoWidth = 36, KindNameWidth = 180, FileWidth = 210, AuthorityWidth = 200, DateWidth = 240, ActWidth = 56 };
// Columns of the accident list.
enum AccidentWidth { AccNoWidth = 36, AccDateWidth = 104, AccLevelWidth = 150, AccTextWidth = 190, AccActWidth = 56 };

// Licence document names indexed by kind minus one, so kind 1 is the first entry; the same text is
// shown in each kind panel and written to FL_MC.
const char *const kKindNames[7] = {"环境影响评价文件批复", "建设项目竣工环境保护验收审批文件", "污染物排放许可证",
                                   "危险废物经营许可证", "危险化学品安全生产许可证", "危险化学品安全使用许可证",
                                   "工业产品生产许可证"};

} // namespace

// ---------------------------------------------------------------- licence strip

QString Taduit_EDIT_Form::KindName(int kind)
{
    // Any kind outside 1..7, including 0 and negatives, yields an empty string rather than reading
    // past the table.
    return kind >= 1 && kind <= 7 ? QString::fromUtf8(kKindNames[kind - 1]) : QString();
}

QString Taduit_EDIT_Form::kindName() const
{
    return KindName(m_kind);
}

Taduit_EDIT_Form::Taduit_EDIT_Form(int kind, QWidget *parent)
    : TRowStrip(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("aduit_EDIT_Form"));
    numberLabel()->hide(); // the kind panel carries the number
    // Both memos are bound with TFieldBinding::Always further down, so their columns are written
    // even when blank.
    MeMo_file = MakeMemo(this, QStringLiteral("MeMo_file"), 46);
    addColumn(MeMo_file, QStringLiteral("文号/编号"), FileWidth);
    Memo_jg = MakeMemo(this, QStringLiteral("Memo_jg"), 46);
    addColumn(Memo_jg, QStringLiteral("审批/发证机关"), AuthorityWidth);

    // One column holds both date layouts, and only one of them is shown. In month mode the year
    // and month line edits are visible; otherwise the two date boxes are visible. The hidden pair
    // still exists, so every member pointer stays valid whatever the kind.
    auto *dates = new QWidget(this);
    auto *dl = new QHBoxLayout(dates);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(3);
    ed_year = MakeLine(dates, QStringLiteral("ed_year"), 4);
    ed_month = MakeLine(dates, QStringLiteral("ed_month"), 2);
    AllowOnly(ed_year, QStringLiteral("0-9"));
    AllowOnly(ed_month, QStringLiteral("0-9"));
    ed_year->setFixedWidth(60);
    ed_month->setFixedWidth(40);
    S_date = new TDateBox(dates);
    S_date->setObjectName(QStringLiteral("S_date"));
    E_date = new TDateBox(dates);
    E_date->setObjectName(QStringLiteral("E_date"));
    if (datedByMonth()) {
        dl->addWidget(ed_year);
        dl->addWidget(new QLabel(QStringLiteral("年"), dates));
        dl->addWidget(ed_month);
        dl->addWidget(new QLabel(QStringLiteral("月"), dates));
        S_date->hide();
        E_date->hide();
    } else {
        dl->addWidget(S_date, 1);
        dl->addWidget(new QLabel(QStringLiteral("至"), dates));
        dl->addWidget(E_date, 1);
        ed_year->hide();
        ed_month->hide();
    }
    dl->addStretch();
    addColumn(dates, QStringLiteral("批复时间/有效期限"), DateWidth);
    del_btn = addRemoveColumn(QStringLiteral("操作"), ActWidth);

    // S_Date and E_Date carry either the year and month texts or the start and end date texts,
    // depending on datedByMonth(). The print query's PERIOD column reads them the same way, as
    // year/month for kinds 1 and 2 and as a range for the rest.
    TFieldSet &f = fields();
    f.setTable(QStringLiteral("tb_dj_04_sub_xk"));
    // FL_MC is read-only: it is always taken from the strip's kind and never restored from the
    // record.
    f.value(QStringLiteral("FL_MC"), [this] { return kindName(); });
    f.memo(QStringLiteral("FILE_MC"), MeMo_file, TFieldBinding::Always);
    f.memo(QStringLiteral("AUDIT_JG"), Memo_jg, TFieldBinding::Always);
    f.value(QStringLiteral("S_Date"), [this] { return SqlText(startValue()); },
            [this](const QString &v) { setStartValue(v); });
    f.value(QStringLiteral("E_Date"), [this] { return SqlText(endValue()); },
            [this](const QString &v) { setEndValue(v); });

    // All six boxes are registered, including the hidden pair for this kind.
    for (QWidget *box : {static_cast<QWidget *>(MeMo_file), static_cast<QWidget *>(Memo_jg),
                         static_cast<QWidget *>(ed_year), static_cast<QWidget *>(ed_month),
                         static_cast<QWidget *>(S_date), static_cast<QWidget *>(E_date)})
        addDataBox(box);
    // Strip-level checks follow: both memos are always required, and passWhen lets a strip whose
    // document number is exactly one of the two literals (after trimming) skip the remaining
    // checks.
    setCheckMessage(QStringLiteral("获得的行政许可情况信息不能为空，或者日期前后不正确！"));
    require(MeMo_file, QStringLiteral("文件编号不能为空！"));
    require(Memo_jg, QStringLiteral("审批/发证机关不能为空！"));
    // A document the enterprise need not or does not hold has no date.
    passWhen([this] {
        const QString file = MeMo_file->toPlainText().trimmed();
        return file == QStringLiteral("无需申领") || file == QStringLiteral("无");
    });
    // The year must be above 1900. The month text must be 1 to 12, so "0", "00" and "13" fail; it
    // holds at most two digits because MakeLine caps it at 2.
    if (datedByMonth()) {
        require(ed_year, QString());
        require(ed_month, QString());
        rule(ed_year, QString(), [this] { return ed_year->text().toInt() > 1900; });
        rule(ed_month, QString(), [this] {
            const int month = ed_month->text().toInt();
            return month != 0 && month <= 12;
        });
    } else {
        // An empty date is earlier than every date: a start needs an end, an end alone passes.
        rule(S_date, QString(), [this] {
            const QDate start = S_date->date();
            const QDate end = E_date->date();
            // Example: a start of 2020-05-01 with an empty end fails, and an end of 2020-04-30
            // also fails. An empty start passes whatever the end holds.
            return !start.isValid() || (end.isValid() && end >= start);
        });
    }
}

// In month mode the year text stands in for the start value, so the S_Date column receives the
// year.
QString Taduit_EDIT_Form::startValue() const
{
    return datedByMonth() ? ed_year->text() : S_date->dateText();
}

QString Taduit_EDIT_Form::endValue() const
{
    return datedByMonth() ? ed_month->text() : E_date->dateText();
}

// Restores into whichever pair the constructor showed, so a record loads correctly only into a
// strip of the same kind.
void Taduit_EDIT_Form::setStartValue(const QString &value)
{
    if (datedByMonth())
        ed_year->setText(value);
    else
        S_date->setDateText(value);
}

void Taduit_EDIT_Form::setEndValue(const QString &value)
{
    if (datedByMonth())
        ed_month->setText(value);
    else
        E_date->setDateText(value);
}

// ---------------------------------------------------------------- accident strip

TSG_EDIT_Form::TSG_EDIT_Form(QWidget *parent)
    : TRowStrip(parent)
{
    setObjectName(QStringLiteral("SG_EDIT_Form"));
    // Unlike the licence strip, the accident strip shows its own running number in a first column.
    numberLabel()->setObjectName(QStringLiteral("lable_NO"));
    addNumberColumn(QStringLiteral("序号"), AccNoWidth);
    SG_Date = new TYearMonthEdit(this);
    SG_Date->setObjectName(QStringLiteral("SG_Date"));
    addColumn(SG_Date, QStringLiteral("发生时间"), AccDateWidth, Qt::AlignTop);
    SG_jb = MakeMemo(this, QStringLiteral("SG_jb"), 46);
    addColumn(SG_jb, QStringLiteral("事故级别"), AccLevelWidth);
    sg_nr = MakeMemo(this, QStringLiteral("sg_nr"), 46);
    addColumn(sg_nr, QStringLiteral("事故原因"), AccTextWidth);
    sg_yx = MakeMemo(this, QStringLiteral("sg_yx"), 46);
    addColumn(sg_yx, QStringLiteral("事故环境影响"), AccTextWidth);
    sg_cf = MakeMemo(this, QStringLiteral("sg_cf"), 46);
    addColumn(sg_cf, QStringLiteral("处罚情况"), AccTextWidth);
    del_btn = addRemoveColumn(QStringLiteral("操作"), AccActWidth);

    TFieldSet &f = fields();
    f.setTable(QStringLiteral("tb_dj_04_sub_sg"));
    // The occurrence time is stored as the year-month box's date text and read back with
    // setDateText.
    f.value(QStringLiteral("sg_sj"), [this] { return SqlText(SG_Date->dateText()); },
            [this](const QString &v) { SG_Date->setDateText(v); });
    f.memo(QStringLiteral("sgjb"), SG_jb, TFieldBinding::Always);
    f.memo(QStringLiteral("sgyy"), sg_nr, TFieldBinding::Always);
    f.memo(QStringLiteral("sghjyx"), sg_yx, TFieldBinding::Always);
    f.memo(QStringLiteral("sgcf"), sg_cf, TFieldBinding::Always);

    // The date counts as entered when either its year part or its month part has non-blank text. A
    // half-filled date therefore still marks the strip as holding data, and the rule below then
    // rejects it as incomplete.
    addDataBox(SG_Date, [this] {
        return !SG_Date->yearPart().trimmed().isEmpty() || !SG_Date->monthPart().trimmed().isEmpty();
    });
    for (QPlainTextEdit *m : {SG_jb, sg_nr, sg_yx, sg_cf})
        addDataBox(m);
    setCheckMessage(QStringLiteral("获得的事故描述信息不能为空！"));
    // The rules are checked in the order declared here: date completeness first, then the four
    // memos from left to right.
    rule(SG_Date, QStringLiteral("事故发生日期填写不完整！"), [this] { return !SG_Date->isIncomplete(); });
    require(SG_jb, QStringLiteral("事故级别不能为空！"));
    require(sg_nr, QString());
    require(sg_yx, QStringLiteral("事故环境影响不能为空！"));
    require(sg_cf, QStringLiteral("处罚情况不能为空！"));
}

// ---------------------------------------------------------------- form

static QLabel *sectionNote(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

Ttable_5_Form::Ttable_5_Form(QWidget *parent)
    : TEntryForm(parent)
{
    setObjectName(QStringLiteral("table_5_Form"));
    // The page's record is read from and written to tb_dj_04. Its details are passed as one
    // RegistrationPage value before any widget is built.
    open(RegistrationPage(QStringLiteral("tb_dj_04"), 5, TMarkMode::AfterWrite, QStringLiteral("dj14")));
    setFixedWidth(kRegistrationFormWidth);

    // Sections are stacked in paper order. Each build function also fills the member pointers and
    // btn_attach slots that bindColumns, declareGates and the attachment loop below rely on.
    auto *page = new QVBoxLayout(this);
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("第四部分  法律法规遵守情况")));
    page->addWidget(buildLicences());
    page->addWidget(buildDischarge());
    page->addWidget(buildAudit());
    page->addWidget(buildPlan());
    page->addWidget(buildAccidents());
    page->addWidget(buildDisclosure());
    page->addWidget(MakeSaveButtons(this));
    page->addStretch();

    // bindColumns must run after buildDischarge, because it reads m_discharge entries 0 to 2
    // directly.
    bindColumns();
    declareGates();
    // btn_attach slots 0 to 3 are filled by the licence, discharge, audit and plan sections in
    // that order, and kAttachKinds is indexed in the same order.
    for (int i = 0; i < 4; ++i)
        OpenAttachmentsOn(btn_attach[i], this, QLatin1String(kAttachKinds[i]));

    // Until a question is answered, the boxes that hang on it stay closed.
    for (QWidget *w : {static_cast<QWidget *>(ed_hjyj_bzsj), static_cast<QWidget *>(ED_ylcount),
                       static_cast<QWidget *>(ED_hjyj_badw), static_cast<QWidget *>(ED_hjyj_baCode),
                       static_cast<QWidget *>(ed_hjyj_basj), static_cast<QWidget *>(ed_sg_count),
                       static_cast<QWidget *>(btn_add_sg), static_cast<QWidget *>(xxgk_date),
                       static_cast<QWidget *>(ED_xxgkfs), static_cast<QWidget *>(xxgk_nr)})
        w->setEnabled(false);

    // The record is cleared and one licence strip is guaranteed before finishSetup. The
    // constructed page then counts as unmodified, and its design height is taken from the finished
    // layout.
    ClearRecord();
    m_licenceList->ensureOneStrip();
    finishSetup();
    setModified(false);
    setDesignHeight(sizeHint().height());
}

QWidget *Ttable_5_Form::buildLicences()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("一、获得的行政许可情况（附行政许可文件）"));
    auto *v = new QVBoxLayout(box);
    btn_attach[0] = MakeButton(box, QStringLiteral("btn_attach_xk"), QStringLiteral("附行政许可文件"));
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(btn_attach[0]);
    v->addLayout(top);
    // Each strip is created for a kind number passed by the group, so a strip always knows which
    // licence kind it belongs to.
    m_licenceList = new TStripList(
        QStringLiteral("tb_dj_04_sub_xk"),
        TStripList::GroupFactory([](QWidget *parent, int kind) { return new Taduit_EDIT_Form(kind, parent); }), this);
    m_licenceList->setObjectName(QStringLiteral("xk_list"));
    m_licenceList->hide(); // its strips stand in the kind panels
    // The headings begin with the two columns that the kind panels draw themselves, number and
    // name, using the same widths as those panels, so the strip columns line up beneath them.
    v->addWidget(m_licenceList->makeHeadings(box, 1, {{QStringLiteral("序号"), KindNoWidth},
                                                      {QStringLiteral("许可文件名称"), KindNameWidth}}));
    // One bordered panel per kind: number label, name with its own add button, then that kind's
    // group panel taken from the hidden list and stretched to fill the row.
    for (int kind = 1; kind <= 7; ++kind) {
        auto *panel = new QWidget(box);
        panel->setObjectName(QStringLiteral("kind_panel_%1").arg(kind));
        panel->setStyleSheet(QStringLiteral("#kind_panel_%1 { border-bottom: 1px solid #c8d0dc; }").arg(kind));
        QHBoxLayout *row = StripLayout(panel);
        auto *no = new QLabel(QString::number(kind), panel);
        no->setFixedWidth(KindNoWidth);
        no->setAlignment(Qt::AlignCenter);
        auto *nameBox = new QWidget(panel);
        nameBox->setFixedWidth(KindNameWidth);
        auto *nl = new QVBoxLayout(nameBox);
        nl->setContentsMargins(0, 0, 0, 0);
        auto *name = new QLabel(Taduit_EDIT_Form::KindName(kind), nameBox);
        name->setWordWrap(true);
        QPushButton *add = MakeSmallButton(nameBox, QStringLiteral("btn_add_xk_%1").arg(kind), QStringLiteral("添加"));
        add->setFixedWidth(ActWidth);
        nl->addWidget(name);
        nl->addWidget(add);
        nl->addStretch();
        // The group is keyed by FL set to the kind number as text, which is how the print query
        // later matches rows to kinds.
        const int group = m_licenceList->addGroup({{QStringLiteral("FL"), QString::number(kind)}}, panel);
        m_licenceList->groupPanel(group)->setObjectName(QStringLiteral("xk_list_%1").arg(kind));
        row->addWidget(no, 0, Qt::AlignTop);
        row->addWidget(nameBox);
        row->addWidget(m_licenceList->groupPanel(group), 1);
        // The kind is captured by value, so each add button adds a strip to its own group and
        // focuses its first box.
        connect(add, &QPushButton::clicked, this, [this, kind] { addLicence(kind)->focusFirstBox(); });
        v->addWidget(panel);
    }
    Memo_xk = AddMemoRow(v, box, QStringLiteral("Memo_xk"), QStringLiteral("备注"), 60);
    return box;
}

QWidget *Ttable_5_Form::buildDischarge()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("二、污染物达标排放情况（附一年内环境监测报告）"));
    auto *v = new QVBoxLayout(box);
    btn_attach[1] = MakeButton(box, QStringLiteral("btn_attach_jc"), QStringLiteral("附一年内环境监测报告"));
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(btn_attach[1]);
    v->addLayout(top);
    // Row 0 of the grid holds the headings, and rows 1 to 3 hold waste water, waste gas and noise.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    const QStringList headings = {QStringLiteral("项 目"), QStringLiteral("监测项目名称"), QStringLiteral("执行标准号"),
                                  QStringLiteral("执行级别"), QStringLiteral("达标情况")};
    for (int c = 0; c < headings.size(); ++c) {
        auto *h = new QLabel(headings.at(c), box);
        h->setAlignment(Qt::AlignCenter);
        h->setStyleSheet(QStringLiteral("background: #e8eef6; border: 1px solid #b8c4d4; padding: 3px;"));
        grid->addWidget(h, 0, c);
    }
    // The prefixes name both the widgets and the main-table columns, for example fs gives
    // ed_fs_jcmc and the column fs_jcmc.
    const QList<QPair<QString, QString>> rows = {{QStringLiteral("fs"), QStringLiteral("废水")},
                                                 {QStringLiteral("fq"), QStringLiteral("废气")},
                                                 {QStringLiteral("zs"), QStringLiteral("噪声")}};
    for (int r = 0; r < rows.size(); ++r) {
        Discharge d;
        d.prefix = rows.at(r).first;
        d.name = rows.at(r).second;
        d.jcmc = MakeLine(box, QStringLiteral("ed_%1_jcmc").arg(d.prefix));
        d.bzh = MakeLine(box, QStringLiteral("ed_%1_bzh").arg(d.prefix));
        d.jb = MakeLine(box, QStringLiteral("ed_%1_jb").arg(d.prefix));
        d.met = MakeRadioPair(box, QStringLiteral("ck_%1_Y").arg(d.prefix), QStringLiteral("达标"),
                              QStringLiteral("ck_%1_N").arg(d.prefix), QStringLiteral("不达标"));
        auto *name = new QLabel(d.name, box);
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, r + 1, 0);
        grid->addWidget(d.jcmc, r + 1, 1);
        grid->addWidget(d.bzh, r + 1, 2);
        grid->addWidget(d.jb, r + 1, 3);
        grid->addWidget(d.met.box, r + 1, 4);
        // The append order fixes m_discharge entries 0, 1 and 2 as water, gas and noise, which
        // bindColumns and runChecks depend on.
        m_discharge.append(d);
    }
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 1);
    v->addLayout(grid);
    memo_pf = AddMemoRow(v, box, QStringLiteral("memo_pf"), QStringLiteral("备注"), 60);
    return box;
}

QWidget *Ttable_5_Form::buildAudit()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("三、清洁生产审核情况（附相关证明文件）"));
    QGridLayout *g = MakeFieldGrid(box);
    btn_attach[2] = MakeButton(box, QStringLiteral("btn_attach_qjsc"), QStringLiteral("附清洁生产相关证明文件"));
    m_qjsc = MakeRadioPair(box, QStringLiteral("is_qjsc_Y"), QStringLiteral("是"), QStringLiteral("is_qjsc_N"),
                           QStringLiteral("否"));
    m_qjscDone = MakeRadioPair(box, QStringLiteral("qjsc_kz_Y"), QStringLiteral("开展"), QStringLiteral("qjsc_kz_N"),
                               QStringLiteral("未开展"));
    m_qjscAssessed = MakeRadioPair(box, QStringLiteral("qjsc_pg_Y"), QStringLiteral("已评估 "),
                                   QStringLiteral("qjsc_pg_N"), QStringLiteral("未评估"));
    m_qjscAccepted = MakeRadioPair(box, QStringLiteral("qjsc_ys_Y"), QStringLiteral("已验收"),
                                   QStringLiteral("qjsc_ys_N"), QStringLiteral("未验收"));
    // This date and the department line become required in runChecks only when the first answer of
    // the mandatory-audit question is chosen.
    qjsc_Date = new TYearMonthEdit(box);
    qjsc_Date->setObjectName(QStringLiteral("qjsc_Date"));
    qjsc_ysdw = MakeLine(box, QStringLiteral("qjsc_ysdw"));
    memo_qjsc = MakeMemo(box, QStringLiteral("memo_qjsc"), 60);
    AddField(g, 0, 0, QStringLiteral("是否属于强制清洁生产审核单位"), m_qjsc.box);
    g->addWidget(btn_attach[2], 0, 3, Qt::AlignRight);
    AddField(g, 1, 0, QStringLiteral("清洁生产审核开展情况"), m_qjscDone.box);
    AddField(g, 1, 2, QStringLiteral("清洁生产审核评估情况"), m_qjscAssessed.box);
    AddField(g, 2, 0, QStringLiteral("清洁生产审核验收情况"), m_qjscAccepted.box);
    AddField(g, 2, 2, QStringLiteral("最近一次清洁生产审核评估\n或验收时间"), qjsc_Date);
    AddField(g, 3, 0, QStringLiteral("清洁生产审核评估或验收部门"), qjsc_ysdw, 3);
    AddField(g, 4, 0, QStringLiteral("备   注"), memo_qjsc, 3);
    return box;
}

QWidget *Ttable_5_Form::buildPlan()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("四、突发环境事件应急预案情况（附环境应急预案）"));
    QGridLayout *g = MakeFieldGrid(box);
    btn_attach[3] = MakeButton(box, QStringLiteral("btn_attach_yj"), QStringLiteral("附环境应急预案"));
    m_plan = MakeRadioPair(box, QStringLiteral("hjyj_bz_y"), QStringLiteral("有"), QStringLiteral("hjyj_bz_N"),
                           QStringLiteral("无"));
    m_drill = MakeRadioPair(box, QStringLiteral("hjyj_yl_Y"), QStringLiteral("演练"), QStringLiteral("hjyj_yl_N"),
                            QStringLiteral("未演练"));
    m_filed = MakeRadioPair(box, QStringLiteral("hjyj_ba_y"), QStringLiteral("已备案"), QStringLiteral("hjyj_ba_N"),
                            QStringLiteral("未备案"));
    ed_hjyj_bzsj = new TYearMonthEdit(box);
    ed_hjyj_bzsj->setObjectName(QStringLiteral("ed_hjyj_bzsj"));
    // Drill count accepts digits only, up to eight characters, and is shown with a per-year suffix
    // label.
    ED_ylcount = MakeLine(box, QStringLiteral("ED_ylcount"), 8);
    ED_ylcount->setFixedWidth(80);
    AllowOnly(ED_ylcount, QStringLiteral("0-9"));
    ED_hjyj_badw = MakeLine(box, QStringLiteral("ED_hjyj_badw"));
    ED_hjyj_baCode = MakeLine(box, QStringLiteral("ED_hjyj_baCode"));
    ed_hjyj_basj = new TYearMonthEdit(box);
    ed_hjyj_basj->setObjectName(QStringLiteral("ed_hjyj_basj"));
    Memo_hjyj = MakeMemo(box, QStringLiteral("Memo_hjyj"), 60);
    auto *count = new QWidget(box);
    auto *cl = new QHBoxLayout(count);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(ED_ylcount);
    cl->addWidget(new QLabel(QStringLiteral("次/年"), count));
    cl->addStretch();
    AddField(g, 0, 0, QStringLiteral("环境应急预案编制情况"), m_plan.box);
    g->addWidget(btn_attach[3], 0, 3, Qt::AlignRight);
    AddField(g, 1, 0, QStringLiteral("环境应急预案编制时间"), ed_hjyj_bzsj);
    AddField(g, 2, 0, QStringLiteral("环境应急预案演练情况"), m_drill.box);
    AddField(g, 2, 2, QStringLiteral("环境应急预案演练次数"), count);
    AddField(g, 3, 0, QStringLiteral("环境应急预案备案情况"), m_filed.box);
    AddField(g, 3, 2, QStringLiteral("环境应急预案备案时间"), ed_hjyj_basj);
    AddField(g, 4, 0, QStringLiteral("环境应急预案备案单位"), ED_hjyj_badw, 3);
    AddField(g, 5, 0, QStringLiteral("环境应急预案备案文号"), ED_hjyj_baCode, 3);
    AddField(g, 6, 0, QStringLiteral("备   注"), Memo_hjyj, 3);
    return box;
}

QWidget *Ttable_5_Form::buildAccidents()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("五、环境污染事故情况"));
    auto *v = new QVBoxLayout(box);
    m_accident = MakeRadioPair(box, QStringLiteral("is_sg_Y"), QStringLiteral("有"), QStringLiteral("is_sg_N"),
                               QStringLiteral("无"));
    // The accident count is free digits. It is not compared with the number of accident strips.
    ed_sg_count = MakeLine(box, QStringLiteral("ed_sg_count"), 8);
    ed_sg_count->setFixedWidth(70);
    AllowOnly(ed_sg_count, QStringLiteral("0-9"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("三年内环境污染事故情况"), box));
    top->addWidget(m_accident.box);
    top->addSpacing(24);
    top->addWidget(new QLabel(QStringLiteral("发生次数："), box));
    top->addWidget(ed_sg_count);
    top->addWidget(new QLabel(QStringLiteral("次（填写下表）"), box));
    top->addStretch();
    v->addLayout(top);
    btn_add_sg = MakeButton(box, QStringLiteral("btn_add_sg"), QStringLiteral("添加"));
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("事故描述"), box);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    head->addWidget(title);
    head->addStretch();
    head->addWidget(btn_add_sg);
    v->addLayout(head);
    // This list has no groups; each strip is built by the factory, and the list itself is shown in
    // the section.
    m_accidentList = new TStripList(QStringLiteral("tb_dj_04_sub_sg"),
                                    [](QWidget *parent) { return new TSG_EDIT_Form(parent); }, box);
    m_accidentList->setObjectName(QStringLiteral("sg_list"));
    m_accidentList->setKeepNumbers(true);
    v->addWidget(m_accidentList->makeHeadings(box));
    v->addWidget(m_accidentList);
    // The add button is disabled at construction and opens only through the accident gate.
    connect(btn_add_sg, &QPushButton::clicked, this, [this] { addAccident()->focusFirstBox(); });
    return box;
}

QWidget *Ttable_5_Form::buildDisclosure()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("六、环境信息公开情况"));
    QGridLayout *g = MakeFieldGrid(box);
    m_disclosed = MakeRadioPair(box, QStringLiteral("xxgk_Y"), QStringLiteral("已公开(填写下项)"),
                                QStringLiteral("xxgk_N"), QStringLiteral("未公开"));
    xxgk_date = new TYearMonthEdit(box);
    xxgk_date->setObjectName(QStringLiteral("xxgk_date"));
    ED_xxgkfs = MakeLine(box, QStringLiteral("ED_xxgkfs"));
    xxgk_nr = MakeMemo(box, QStringLiteral("xxgk_nr"), 70);
    memo_xxgk = MakeMemo(box, QStringLiteral("memo_xxgk"), 60);
    AddField(g, 0, 0, QStringLiteral("信息公开情况"), m_disclosed.box);
    AddField(g, 0, 2, QStringLiteral("公开时间"), xxgk_date);
    AddField(g, 1, 0, QStringLiteral("公开方式"), ED_xxgkfs, 3);
    AddField(g, 2, 0, QStringLiteral("公开内容"), xxgk_nr, 3);
    AddField(g, 3, 0, QStringLiteral("备注"), memo_xxgk, 3);
    return box;
}

void Ttable_5_Form::bindColumns()
{
    TFieldSet &f = fields();
    // Year-month columns are stored as the box's date text wrapped by SqlText and restored with
    // setDateText.
    const auto date = [&f](const QString &column, TYearMonthEdit *box) {
        // The literals keep a date box's trimmed text from ever being empty.
        f.value(column, [box] { return SqlText(box->dateText()); }, [box](const QString &v) { box->setDateText(v); });
    };
    f.memo(QStringLiteral("memo_xk"), Memo_xk);
    // Columns are bound in three passes, all names, then all standard numbers, then all levels.
    // Note that the bzh box maps to the _zxbz column.
    for (const Discharge &d : std::as_const(m_discharge))
        f.text(d.prefix + QStringLiteral("_jcmc"), d.jcmc);
    for (const Discharge &d : std::as_const(m_discharge))
        f.text(d.prefix + QStringLiteral("_zxbz"), d.bzh);
    for (const Discharge &d : std::as_const(m_discharge))
        f.text(d.prefix + QStringLiteral("_jb"), d.jb);
    // Entries 0 to 2 are bound by position, so the order of rows in buildDischarge must not
    // change; the column names, including Zs_db, are used as they stand.
    BindPair(f, QStringLiteral("fs_db"), m_discharge.at(0).met);
    BindPair(f, QStringLiteral("fq_db"), m_discharge.at(1).met);
    BindPair(f, QStringLiteral("Zs_db"), m_discharge.at(2).met);
    // Remarks on discharge are written whenever the memo holds anything, blanks included.
    f.memo(QStringLiteral("memo_pf"), memo_pf).include = [this] { return !memo_pf->toPlainText().isEmpty(); };
    // The four audit answers are always required by runChecks, unlike the plan's drill and filing
    // answers.
    BindPair(f, QStringLiteral("is_qjsc"), m_qjsc);
    BindPair(f, QStringLiteral("qisc_kz"), m_qjscDone);
    BindPair(f, QStringLiteral("qjsc_pg"), m_qjscAssessed);
    BindPair(f, QStringLiteral("qjsc_ys"), m_qjscAccepted);
    date(QStringLiteral("qjsc_yssj"), qjsc_Date);
    f.text(QStringLiteral("qjscdw"), qjsc_ysdw);
    f.memo(QStringLiteral("memo_qjsc"), memo_qjsc);
    BindPair(f, QStringLiteral("is_hjyj"), m_plan);
    BindPair(f, QStringLiteral("hjyj_yl"), m_drill);
    BindPair(f, QStringLiteral("hjyj_ba"), m_filed);
    date(QStringLiteral("hjyj_bzsj"), ed_hjyj_bzsj);
    f.text(QStringLiteral("hjyj_ylcs"), ED_ylcount);
    f.text(QStringLiteral("hjyj_badw"), ED_hjyj_badw);
    f.text(QStringLiteral("hjyj_baCode"), ED_hjyj_baCode);
    date(QStringLiteral("hjyj_basj"), ed_hjyj_basj);
    f.memo(QStringLiteral("Memo_hjyj"), Memo_hjyj);
    f.text(QStringLiteral("sg_Count"), ed_sg_count);
    BindPair(f, QStringLiteral("is_sg"), m_accident);
    date(QStringLiteral("xxgk_date"), xxgk_date);
    BindPair(f, QStringLiteral("is_xxgk"), m_disclosed);
    f.text(QStringLiteral("xxgk_fs"), ED_xxgkfs);
    f.memo(QStringLiteral("xxgk_nr"), xxgk_nr);
    f.memo(QStringLiteral("memo_xxgk"), memo_xxgk);
    // The long remarks are TEXT columns in the schema; the form keeps them to their widths.
    for (QPlainTextEdit *m : {Memo_xk, memo_pf, memo_qjsc, Memo_hjyj})
        LimitTextWidth(m, 6000, true);
    // The disclosure content and its remark get the larger limit of 10000.
    for (QPlainTextEdit *m : {xxgk_nr, memo_xxgk})
        LimitTextWidth(m, 10000, true);
}

void Ttable_5_Form::declareGates()
{
    // When yes is chosen and the list is empty, one accident strip is added so there is a row to
    // fill. When no is chosen, existing strips are kept; if any strip holds data the user is only
    // warned to clear them.
    TGate *accident = new TGate(m_accident, {ed_sg_count, btn_add_sg}, this);
    accident->onClick([this](bool yes) {
        if (yes) {
            if (m_accidentList->count() == 0)
                addAccident();
            return;
        }
        const QList<TSG_EDIT_Form *> strips = accidents();
        if (std::any_of(strips.begin(), strips.end(), [](TSG_EDIT_Form *s) { return s->RowHasData(); }))
            Share().InfoBox(QStringLiteral("三年内环境污染事故情况，选无，则需要清除事故描述信息！"),
                            QStringLiteral("提示"), this);
    });
    // m_gates keeps all five gates in section order so that loadExtra can re-apply each of them
    // after a record arrives.
    m_gates = {new TGate(m_plan, {ed_hjyj_bzsj}, this),
               new TGate(m_drill, {ED_ylcount}, this),
               new TGate(m_filed, {ED_hjyj_badw, ED_hjyj_baCode, ed_hjyj_basj}, this),
               accident,
               new TGate(m_disclosed, {xxgk_date, ED_xxgkfs, xxgk_nr, memo_xxgk}, this)};
}

QList<Taduit_EDIT_Form *> Ttable_5_Form::licences(int kind) const
{
    // Only the strips of the given kind's group are returned, cast to the licence strip type.
    return m_licenceList->stripsAs<Taduit_EDIT_Form>(kind);
}

QList<Taduit_EDIT_Form *> Ttable_5_Form::licences() const
{
    return m_licenceList->stripsAs<Taduit_EDIT_Form>();
}

Taduit_EDIT_Form *Ttable_5_Form::addLicence(int kind)
{
    // The new strip goes into the group for that kind. The cast relies on the group factory always
    // building Taduit_EDIT_Form.
    return static_cast<Taduit_EDIT_Form *>(m_licenceList->addStrip(kind));
}

QList<TSG_EDIT_Form *> Ttable_5_Form::accidents() const
{
    return m_accidentList->stripsAs<TSG_EDIT_Form>();
}

TSG_EDIT_Form *Ttable_5_Form::addAccident()
{
    return static_cast<TSG_EDIT_Form *>(m_accidentList->addStrip());
}

void Ttable_5_Form::loadExtra(const QSqlRecord &record)
{
    // An empty record means nothing was read, so the gates and child lists are left as they are;
    // only ensureOneStrip below still runs.
    if (!record.isEmpty()) {
        // Gates are re-applied after the main columns are loaded, so the dependent boxes open or
        // close to match the loaded answers.
        for (TGate *gate : std::as_const(m_gates))
            gate->apply(false);
        // Both child lists are reloaded by the page's iid.
        m_licenceList->load(iid());
        m_accidentList->load(iid());
    }
    // Every kind offers at least one strip to type into.
    m_licenceList->ensureOneStrip();
}

// Returns an empty string when the row is valid and a message otherwise.
QString Ttable_5_Form::checkDischarge(const Discharge &row)
{
    const QList<QLineEdit *> boxes = {row.jcmc, row.bzh, row.jb};
    const bool anyText = std::any_of(boxes.begin(), boxes.end(), [](QLineEdit *b) { return !b->text().trimmed().isEmpty(); });
    // A discharge row that is entirely untouched, with all three boxes blank and no answer chosen,
    // is optional and passes.
    if (!anyText && !row.met.chosen())
        return QString();
    const QStringList what = {QStringLiteral("监测项目名称不能为空！"), QStringLiteral("执行标准号不能为空！"),
                              QStringLiteral("执行级别不能为空！")};
    // Once any part is filled, the boxes are checked left to right and the first blank one fails
    // with the row name prefixed. For example, a water row with only the standard number filled
    // fails on the monitoring item name.
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes.at(i)->text().trimmed().isEmpty())
            return fail(boxes.at(i), row.name + what.at(i));
    // The answer is checked last, and focus goes to its first radio button.
    if (!row.met.chosen()) {
        row.met.first->setFocus(Qt::OtherFocusReason);
        return row.name + QStringLiteral("达标情况不能为空！");
    }
    return QString();
}

QString Ttable_5_Form::runChecks()
{
    // Strip lists are checked before the page fields: licences first, then accidents. The first
    // non-empty message wins.
    for (TStripList *list : {m_licenceList, m_accidentList})
        if (const QString message = list->check(); !message.isEmpty())
            return message;
    // Rows are checked in order water, gas, noise.
    for (const Discharge &d : std::as_const(m_discharge)) {
        const QString message = checkDischarge(d);
        if (!message.isEmpty())
            return message;
    }
    // The audit messages are UTF-8 literals converted when shown; all four answers are mandatory
    // whatever the other answers are.
    const QList<QPair<const TRadioPair *, const char *>> audit = {
        {&m_qjsc, "是否属于强制清洁生产审核单位不能为空！"},
        {&m_qjscDone, "清洁生产审核开展情况单位不能为空！"},
        {&m_qjscAssessed, "是清洁生产审核评估情况不能为空！"},
        {&m_qjscAccepted, "清洁生产审核验收情况不能为空！"}};
    for (const auto &a : audit)
        if (!a.first->chosen())
            return failChoice(a.first->buttons(), QString::fromUtf8(a.second), a.first->first);
    // Date and department are required only when the first answer, yes, is chosen.
    if (m_qjsc.isFirst()) {
        if (qjsc_Date->isIncomplete())
            return fail(qjsc_Date, QStringLiteral("最近一次清洁生产审核评估或验收时间不能为空！"));
        if (qjsc_ysdw->text().trimmed().isEmpty())
            return fail(qjsc_ysdw, QStringLiteral("清洁生产审核评估或验收部门不能为空！"));
    }
    // The plan answer is mandatory. The drill and filing answers are not, and their dependent
    // boxes are checked only when their first answer is chosen.
    if (!m_plan.chosen())
        return failChoice(m_plan.buttons(), QStringLiteral("环境应急预案编制情况不能为空！"), m_plan.first);
    if (m_plan.isFirst() && ed_hjyj_bzsj->isIncomplete())
        return fail(ed_hjyj_bzsj, QStringLiteral("环境应急预案编制时间不能为空！"));
    // This is the one failure that passes false as the third argument to fail.
    if (m_drill.isFirst() && ED_ylcount->text().trimmed().isEmpty())
        return fail(ED_ylcount, QStringLiteral("环境应急预案演练次数不能为空！"), false);
    if (m_filed.isFirst()) {
        if (ED_hjyj_badw->text().trimmed().isEmpty())
            return fail(ED_hjyj_badw, QStringLiteral("环境应急预案备案单位不能为空！"));
        if (ED_hjyj_baCode->text().trimmed().isEmpty())
            return fail(ED_hjyj_baCode, QStringLiteral("环境应急预案备案文号不能为空！"));
        if (ed_hjyj_basj->isIncomplete())
            return fail(ed_hjyj_basj, QStringLiteral("环境应急预案备案时间不能为空！"));
    }
    // The accident answer is mandatory, and a yes requires a count; the accident strips themselves
    // were already checked above.
    if (!m_accident.chosen())
        return failChoice(m_accident.buttons(), QStringLiteral("三年内环境污染事故情况不能为空！"), m_accident.first);
    if (m_accident.isFirst() && ed_sg_count->text().trimmed().isEmpty())
        return fail(ed_sg_count, QStringLiteral("三年内环境污染事故情况发生次数不能为空！"));
    // A yes on disclosure requires its time, method and content. The disclosure remark is not
    // required.
    if (!m_disclosed.chosen())
        return failChoice(m_disclosed.buttons(), QStringLiteral("信息公开情况不能为空！"), m_disclosed.first);
    if (m_disclosed.isFirst()) {
        if (xxgk_date->isIncomplete())
            return fail(xxgk_date, QStringLiteral("公开时间不能为空！"));
        if (ED_xxgkfs->text().trimmed().isEmpty())
            return fail(ED_xxgkfs, QStringLiteral("公开方式不能为空！"));
        if (xxgk_nr->toPlainText().trimmed().isEmpty())
            return fail(xxgk_nr, QStringLiteral("公开内容不能为空！"));
    }
    // An empty string means every check passed.
    return QString();
}

// Licence strips are written first. Because of the && short-circuit, a failed licence write stops
// the accident strips from being written.
bool Ttable_5_Form::writeSubRows()
{
    // Licence rows are numbered by their place in the one list across all kinds.
    return m_licenceList->write(iid()) && m_accidentList->write(iid());
}

TPrintData Ttable_5_Form::printData()
{
    TPrintData data;
    // DJ_14 is the main record plus the AnswerMarks columns for the twelve yes/no answers.
    data.setDataSet(QStringLiteral("DJ_14"),
                    TDataSet::FromQuery(QStringLiteral("select *%1 from tb_dj_04 where iid = ?")
                                            .arg(AnswerMarks({QStringLiteral("fs_db"), QStringLiteral("fq_db"),
                                                              QStringLiteral("Zs_db"), QStringLiteral("is_qjsc"),
                                                              QStringLiteral("qisc_kz"), QStringLiteral("qjsc_pg"),
                                                              QStringLiteral("qjsc_ys"), QStringLiteral("is_hjyj"),
                                                              QStringLiteral("hjyj_yl"), QStringLiteral("hjyj_ba"),
                                                              QStringLiteral("is_sg"), QStringLiteral("is_xxgk")})),
                                        {iid()}));
    // The paper form lists all seven kinds: a kind without a licence prints as an empty
    // line. PERIOD is the date column as printed.
    QStringList kinds;
    // The placeholders are bound in query order: the iid for the real rows, the iid put on the
    // filler rows, seven kind and name pairs for the derived table, and the iid for the not-exists
    // test, seventeen in all.
    QVariantList values = {iid(), iid()};
    // The derived table has one select per kind. convert(? using gbk) gives its literal columns
    // the gbk character set for the union with the stored rows.
    for (int kind = 1; kind <= 7; ++kind) {
        kinds << QStringLiteral("select convert(? using gbk) as FL, convert(? using gbk) as FL_MC");
        values << QString::number(kind) << Taduit_EDIT_Form::KindName(kind);
    }
    values << iid();
    // Both values empty print as an empty string. For kinds 1 and 2, S_Date 2019 and E_Date 6
    // print as "2019年6月"; other kinds print as "start 至 end".
    const QString period = QStringLiteral(
        "case when ifnull(S_Date,'') = '' and ifnull(E_Date,'') = '' then '' "
        "when FL in ('1','2') then concat(ifnull(S_Date,''), '年', ifnull(E_Date,''), '月') "
        "else concat(ifnull(S_Date,''), ' 至 ', ifnull(E_Date,'')) end");
    // A kind with no stored row gets one filler row with XH 0 and empty text. Ordering by FL and
    // then XH puts each kind's rows in strip order, and single-digit FL texts sort the same as
    // numbers.
    data.setDataSet(
        QStringLiteral("DJ_14_xk"),
        TDataSet::FromQuery(
            QStringLiteral("select iid, XH, FL, FL_MC, FILE_MC, AUDIT_JG, XK_Date, S_Date, E_Date, %1 as PERIOD "
                           "from tb_dj_04_sub_xk where iid = ? "
                           "union all select convert(? using gbk), 0, k.FL, k.FL_MC, '', '', '', '', '', '' from (%2) k "
                           "where not exists (select 1 from tb_dj_04_sub_xk s where s.iid = ? and s.FL = k.FL) "
                           "order by FL asc, XH asc")
                .arg(period, kinds.join(QStringLiteral(" union all "))),
            values));
    // DJ_14_sg lists every accident row of the page, ordered by its xh column.
    data.setDataSet(QStringLiteral("DJ_14_sg"),
                    TDataSet::FromQuery(QStringLiteral("select * from tb_dj_04_sub_sg where iid = ? order by xh asc"),
                                        {iid()}));
    // The three datasets are returned together and named for the print template.
    return data;
}
