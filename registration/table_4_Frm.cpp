/*
 * Builds the protection-targets page. The answers and notes go to tb_dj_03, and each target is a
 * Ttarget_EDIT_Form strip in one of two TStripLists that share tb_dj_03_sub, told apart by FL "S"
 * for water and "Q" for air. Every strip a list creates reports to the form through typeRequested,
 * and the form answers with a single type picker kept for the page. The gates open and close only
 * the "添加" buttons and keep the strips. runChecks, writeSubRows and printData each handle the
 * water list before the air list.
 */
#include "table_4_Frm.h"
#include "RegistrationStatus.h"
#include "DataModule.h"
#include "Pickers.h"
#include "ShareCommon.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QVBoxLayout>

// ---------------------------------------------------------------- strip

namespace {
// Column widths for the number, name, type, size, distance and action columns of each strip,
// passed to addNumberColumn, addColumn and addRemoveColumn.
enum StripWidth { NoWidth = 44, NameWidth = 300, TypeWidth = 230, SizeWidth = 180, DistanceWidth = 120, ActionWidth = 64 };
}

Ttarget_EDIT_Form::Ttarget_EDIT_Form(bool water, QWidget *parent)
    : TRowStrip(parent), m_water(water)
{
    setObjectName(QStringLiteral("target_EDIT_Form"));
    numberLabel()->setObjectName(QStringLiteral("XH_Label"));
    addNumberColumn(QStringLiteral("序号"), NoWidth);
    ed_target_mc = MakeLine(this, QStringLiteral("ed_target_mc"));
    // The water flag picks only the name heading and the list the picker loads; the columns are
    // otherwise the same.
    addColumn(ed_target_mc, water ? QStringLiteral("水环境保护目标名称") : QStringLiteral("大气环境保护目标名称"), NameWidth);
    auto *type = new QWidget(this);
    auto *typeLayout = new QHBoxLayout(type);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(1);
    ed_fldm = MakeLine(type, QStringLiteral("ed_fldm"));
    // The type box is read-only: its name comes only from setType, and the code behind it is held
    // in m_typeCode.
    ed_fldm->setReadOnly(true);
    btn_fldm = MakeSmallButton(type, QStringLiteral("btn_fldm"), QStringLiteral("…"));
    btn_fldm->setFixedWidth(28);
    // NoFocus keeps the "…" button out of the focus chain, so Tab goes from the type box to the
    // size box.
    btn_fldm->setFocusPolicy(Qt::NoFocus);
    typeLayout->addWidget(ed_fldm);
    typeLayout->addWidget(btn_fldm);
    addColumn(type, QStringLiteral("类型代码"), TypeWidth);
    ED_GM = MakeLine(this, QStringLiteral("ED_GM"));
    addColumn(ED_GM, QStringLiteral("规模"), SizeWidth);
    ED_Jl = MakeLine(this, QStringLiteral("ED_Jl"), 9);
    AllowOnly(ED_Jl, QStringLiteral("0-9"));
    addColumn(ED_Jl, QStringLiteral("距企业距离（米）"), DistanceWidth);
    del_btn = addRemoveColumn(QStringLiteral("操作"), ActionWidth);

    // Only a strip with a name becomes a row; every strip checked must be complete.
    addDataBox(ed_target_mc);
    setBlankPasses(false);
    require(ed_target_mc, QStringLiteral("保护目标名称不能为空！"));
    require(ed_fldm, QStringLiteral("保护目标 类型不能为空！"));
    require(ED_GM, QStringLiteral("保护目标 规模不能为空！"));
    require(ED_Jl, QStringLiteral("距企业距离（米）不能为空！"));

    TFieldSet &f = fields();
    f.setTable(QStringLiteral("tb_dj_03_sub"));
    f.text(QStringLiteral("TargetMC"), ed_target_mc, TFieldBinding::Always);
    // BH_FL is read from and written to m_typeCode, not a box. BH_FLMC below stores the name
    // shown, so the two columns travel together.
    f.value(QStringLiteral("BH_FL"), [this] { return SqlText(m_typeCode); },
            [this](const QString &v) { m_typeCode = v; });
    f.text(QStringLiteral("BH_FLMC"), ed_fldm, TFieldBinding::Always);
    f.text(QStringLiteral("GM"), ED_GM, TFieldBinding::Always);
    // An empty distance is stored as 0.
    f.value(QStringLiteral("JL"), [this] { return ED_Jl->text().trimmed().isEmpty() ? QStringLiteral("0") : ED_Jl->text().trimmed(); },
            [this](const QString &v) { ED_Jl->setText(v); }, TFieldBinding::Always, QStringLiteral("I"));

    // The button and the type box both emit typeRequested with this strip, so the form knows which
    // strip receives the chosen type.
    connect(btn_fldm, &QPushButton::clicked, this, [this] { emit typeRequested(this); });
    ed_fldm->installEventFilter(this);
    for (QLineEdit *box : {ed_target_mc, ED_GM, ED_Jl})
        OnLeave(box, [this] {
            clearMarks();
            return true;
        });
}

bool Ttarget_EDIT_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_fldm) {
        // A click only reports the strip as edited and is not consumed, so it still reaches the
        // base filter.
        if (event->type() == QEvent::MouseButtonPress) {
            emit edited();
        } else if (event->type() == QEvent::KeyPress) {
            // Pressing "A" in the type box opens the picker and the key is swallowed. Pressing
            // Tab, Enter or the arrow keys falls through and moves on as usual.
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The keyboard flow keys still move on; any other key opens the picker.
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Up && key != Qt::Key_Down
                && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
                emit typeRequested(this);
                return true;
            }
        }
    }
    return TRowStrip::eventFilter(watched, event);
}

void Ttarget_EDIT_Form::setType(const QString &code, const QString &name)
{
    // Setting the code and the name together keeps BH_FL matching the BH_FLMC name shown.
    m_typeCode = code;
    ed_fldm->setText(name);
}

void Ttarget_EDIT_Form::loadRow(const QSqlRecord &record)
{
    TRowStrip::loadRow(record);
    // A loaded target keeps its stored number until the next save renumbers the list.
    setNumber(FieldText(record, QStringLiteral("XH")).toInt());
}

// ---------------------------------------------------------------- form

Ttable_4_Form::Ttable_4_Form(QWidget *parent)
    : TEntryForm(parent)
{
    setObjectName(QStringLiteral("table_4_Form"));
    open(RegistrationPage(QStringLiteral("tb_dj_03"), 4, TMarkMode::AfterWrite, QStringLiteral("dj13")));
    setFixedWidth(kRegistrationFormWidth);

    auto *page = new QVBoxLayout(this);
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("第三部分  周边水和大气环境保护目标信息")));

    // 一、水环境保护目标信息
    QGroupBox *water = MakeSection(this, QStringLiteral("一、水环境保护目标信息"));
    auto *w = new QVBoxLayout(water);
    auto *note = new QLabel(QStringLiteral("（企业废水最终排入水体的排放口下游5公里范围内的水环境保护目标）"), water);
    note->setStyleSheet(QStringLiteral("color: #555;"));
    w->addWidget(note);
    // The first button "有" opens btn_add_s through m_waterGate.
    m_water = MakeRadioPair(water, QStringLiteral("ck_target_s_y"), QStringLiteral("有"),
                            QStringLiteral("ck_target_s_N"), QStringLiteral("无"));
    btn_add_s = MakeButton(water, QStringLiteral("btn_add_s"), QStringLiteral("添加"));
    auto *wq = new QHBoxLayout;
    wq->addWidget(new QLabel(QStringLiteral("周边是否存在水环境保护目标："), water));
    wq->addWidget(m_water.box, 1);
    wq->addWidget(btn_add_s);
    w->addLayout(wq);
    m_waterList = makeList(true);
    w->addWidget(m_waterList->makeHeadings(water));
    w->addWidget(m_waterList);
    Memo_S = new QPlainTextEdit(water);
    Memo_S->setObjectName(QStringLiteral("Memo_S"));
    Memo_S->setFixedHeight(80);
    auto *ws = new QHBoxLayout;
    ws->addWidget(new QLabel(QStringLiteral("备注："), water), 0, Qt::AlignTop);
    ws->addWidget(Memo_S, 1);
    w->addLayout(ws);
    page->addWidget(water);

    // 二、大气环境保护目标信息
    QGroupBox *air = MakeSection(this, QStringLiteral("二、大气环境保护目标信息"));
    auto *a = new QVBoxLayout(air);
    auto *airNote = new QLabel(QStringLiteral("（企业周边5公里范围内的大气环境保护目标）"), air);
    airNote->setStyleSheet(QStringLiteral("color: #555;"));
    a->addWidget(airNote);
    // The zone pair only records the air-quality class: it has no gate and no boxes.
    m_zone = MakeRadioPair(air, QStringLiteral("dqGNQ_Y"), QStringLiteral("一类区"), QStringLiteral("dqGNQ_N"),
                           QStringLiteral("二类区"));
    auto *az = new QHBoxLayout;
    az->addWidget(new QLabel(QStringLiteral("环境空气功能区分类："), air));
    az->addWidget(m_zone.box, 1);
    a->addLayout(az);
    m_air = MakeRadioPair(air, QStringLiteral("CK_target_q_Y"), QStringLiteral("是"), QStringLiteral("CK_target_q_N"),
                          QStringLiteral("否"));
    btn_add_q = MakeButton(air, QStringLiteral("btn_add_q"), QStringLiteral("添加"));
    auto *aq = new QHBoxLayout;
    aq->addWidget(new QLabel(QStringLiteral("周边是否存在大气环境保护目标："), air));
    aq->addWidget(m_air.box, 1);
    aq->addWidget(btn_add_q);
    a->addLayout(aq);
    m_airList = makeList(false);
    a->addWidget(m_airList->makeHeadings(air));
    a->addWidget(m_airList);
    Memo_Q = new QPlainTextEdit(air);
    Memo_Q->setObjectName(QStringLiteral("Memo_Q"));
    Memo_Q->setFixedHeight(80);
    auto *as = new QHBoxLayout;
    as->addWidget(new QLabel(QStringLiteral("备注："), air), 0, Qt::AlignTop);
    as->addWidget(Memo_Q, 1);
    a->addLayout(as);
    page->addWidget(air);

    page->addWidget(MakeSaveButtons(this));
    page->addStretch();

    TFieldSet &f = fields();
    BindPair(f, QStringLiteral("target_s"), m_water);
    BindPair(f, QStringLiteral("DQfq"), m_zone);
    BindPair(f, QStringLiteral("target_q"), m_air);
    f.memo(QStringLiteral("memo_s"), Memo_S);
    f.memo(QStringLiteral("Memo_Q"), Memo_Q);
    LimitTextWidth(Memo_S, 2000, false);
    LimitTextWidth(Memo_Q, 2000, false);

    connect(btn_add_s, &QPushButton::clicked, this, [this] { addTarget(true); });
    connect(btn_add_q, &QPushButton::clicked, this, [this] { addTarget(false); });
    // warnOnNo builds one handler per list. It reads the list's count at click time, so the
    // warning shows only when "无/否" is clicked while that list still holds strips.
    const auto warnOnNo = [this](TStripList *list, const QString &warning) {
        return [this, list, warning](bool yes) {
            if (!yes && list->count() > 0)
                Share().ShowMessageBox(warning, QStringLiteral("提示"), QMessageBox::Warning, QMessageBox::Ok, this);
        };
    };
    // keepsContent stops the gate from emptying the list on "无". Only the "添加" button is disabled,
    // and the warning is the only effect on the strips.
    m_waterGate = &(new TGate(m_water, {btn_add_s}, this))->keepsContent().onClick(
        warnOnNo(m_waterList, QStringLiteral("选择否将需要清除所有周边水环境保护目标！")));
    m_airGate = &(new TGate(m_air, {btn_add_q}, this))->keepsContent().onClick(
        warnOnNo(m_airList, QStringLiteral("选择否将需要清除所有周边大气环境保护目标！")));

    ClearRecord();
    finishSetup();
    setDesignHeight(sizeHint().height());
}

TStripList *Ttable_4_Form::makeList(bool water)
{
    auto *list = new TStripList(
        QStringLiteral("tb_dj_03_sub"),
        [this, water](QWidget *parent) {
            auto *strip = new Ttarget_EDIT_Form(water, parent);
            connect(strip, &Ttarget_EDIT_Form::typeRequested, this, &Ttable_4_Form::pickType);
            return strip;
        },
        this);
    list->setObjectName(water ? QStringLiteral("water_list") : QStringLiteral("air_list"));
    // Each row written gets FL "S" or "Q", so the two lists can share tb_dj_03_sub. printData
    // selects by the same values.
    list->setFixedColumns({{QStringLiteral("FL"), water ? QStringLiteral("S") : QStringLiteral("Q")}});
    list->setKeepNumbers(true);
    // A list is never left without a strip to type into.
    list->setKeepOneStrip(true);
    // %1 is filled in by the list's check when it builds its message.
    list->setCheckMessage(water ? QStringLiteral("水环境保护目标信息%1填写不完整！")
                                : QStringLiteral("大气环境保护目标信息%1填写不完整！"));
    return list;
}

QList<Ttarget_EDIT_Form *> Ttable_4_Form::waterStrips() const
{
    return m_waterList->stripsAs<Ttarget_EDIT_Form>();
}

QList<Ttarget_EDIT_Form *> Ttable_4_Form::airStrips() const
{
    return m_airList->stripsAs<Ttarget_EDIT_Form>();
}

void Ttable_4_Form::addTarget(bool water)
{
    // The air list lets its last strip stay unfinished.
    const QString message = (water ? m_waterList : m_airList)->check(water ? 0 : 1);
    if (!message.isEmpty()) {
        Share().WarnBox(message, QStringLiteral("警告"), this);
        return;
    }
    (water ? m_waterList : m_airList)->addStrip()->focusFirstBox();
    // The form counts as changed as soon as a strip is added, even before anything is typed.
    setModified(true);
}

void Ttable_4_Form::pickType(Ttarget_EDIT_Form *strip)
{
    // The picker is built on the first request and reused for every strip of both lists.
    if (!m_typePicker)
        m_typePicker = new Tsel_bhmb_Form(this);
    // The list is reloaded on every call because the same picker serves the water and air types.
    m_typePicker->LoadList(strip->isWater());
    // Only an accepted choice reaches the strip. A cancel leaves its code and name as they were.
    if (m_typePicker->exec() == m_typePicker->AcceptResult())
        strip->setType(m_typePicker->GetSelCode(), m_typePicker->GetSelName());
}

void Ttable_4_Form::afterClear()
{
    // A cleared record leaves both "添加" buttons closed until a question is answered.
    m_waterGate->apply(false);
    m_airGate->apply(false);
}

void Ttable_4_Form::loadExtra(const QSqlRecord &record)
{
    // An empty record means nothing is stored for this iid, so there are no sub rows to fetch.
    if (record.isEmpty())
        return; // nothing stored: both lists stay empty
    // Both gates are closed before the lists are refilled from tb_dj_03_sub.
    m_waterGate->apply(false);
    m_airGate->apply(false);
    for (TStripList *list : {m_waterList, m_airList}) {
        list->load(iid());
        // A list with no stored rows still gets one strip to type into.
        list->ensureOneStrip();
    }
}

QString Ttable_4_Form::runChecks()
{
    if (!m_water.chosen())
        return failChoice(m_water.buttons(), QStringLiteral("水环境保护目标不能为空！"));
    // The last strip of each list is the one being typed: it is not checked.
    if (const QString message = m_waterList->check(1); !message.isEmpty())
        return message;
    if (!m_zone.chosen())
        return failChoice(m_zone.buttons(), QStringLiteral("环境空气功能区分类必须选择！"));
    if (!m_air.chosen())
        return failChoice(m_air.buttons(), QStringLiteral("大气环境保护目标不能为空！"));
    // The air list's message, or an empty string, is the page's result.
    return m_airList->check(1);
}

bool Ttable_4_Form::writeSubRows()
{
    // The && short-circuits: when the water list fails to write, the air list is not written, and
    // false is returned.
    return m_waterList->write(iid()) && m_airList->write(iid());
}

TPrintData Ttable_4_Form::printData()
{
    TPrintData data;
    data.setDataSet(QStringLiteral("DJ_13"),
                    TDataSet::FromQuery(QStringLiteral("select *%1 from tb_dj_03 where iid = ?")
                                        .arg(AnswerMarks({QStringLiteral("target_s"), QStringLiteral("target_q"),
                                                          QStringLiteral("DQfq")})),
                                    {iid()}));
    // Each list is printed in its own dataset, ordered by xh so that rows appear in their stored
    // numbering.
    data.setDataSet(QStringLiteral("DJ_13_S"),
                    TDataSet::FromQuery(QStringLiteral("select * from tb_dj_03_sub where FL = 'S' and iid = ? order by xh asc"),
                                        {iid()}));
    data.setDataSet(QStringLiteral("DJ_13_q"),
                    TDataSet::FromQuery(QStringLiteral("select * from tb_dj_03_sub where FL = 'Q' and iid = ? order by xh asc"),
                                        {iid()}));
    return data;
}
