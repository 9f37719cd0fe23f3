/*
 * Builds, loads, checks and prints the first page of the registration, one record of TB_dj_00. The
 * constructor runs a fixed order: it opens the page, lays out the widgets on a white "paper"
 * frame, binds each box to its column, builds the region chain over the three lists that now
 * exist, wires the three buttons, and finishes setup. A final save runs runChecks, which returns
 * the first failing message or an empty string, and then beforeFinalSave. A draft save needs only
 * draftAllowed. NewRecord and loadExtra keep the shared DMOD status, year and region in step with
 * the open record.
 */
#include "table_1_Frm.h"
#include "RegistrationStatus.h"
#include "DataModule.h"
#include "OrganisationCode.h"
#include "RegionLists.h"
#include "RegistrationTables.h"
#include "ShareCommon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include "DateBox.h"
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

// Makes a named line edit. The object name comes from `name`, and a tooltip is set only when `tip`
// is non-empty.
QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &tip = QString())
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        e->setToolTip(tip);
    return e;
}

// Wraps MakeRegionList and adds a 170-pixel minimum width, so the three region lists line up at
// the same size.
QComboBox *regionList(QWidget *parent, const char *name)
{
    QComboBox *c = MakeRegionList(parent, QLatin1String(name));
    c->setMinimumWidth(170);
    return c;
}

} // namespace

// buildUi must run before bindFields and before TRegionChain, because both use widgets that
// buildUi creates. Save passes false and draft passes true to SaveRecord.
Ttable_1_Form::Ttable_1_Form(QWidget *parent)
    : TEntryForm(parent)
{
    setObjectName(QStringLiteral("table_1_Form"));
    open(RegistrationPage(QStringLiteral("TB_dj_00"), 1, TMarkMode::AfterWrite, QStringLiteral("dj00")));
    buildUi();
    bindFields();
    // The chain is given the province, city and county lists, an empty fourth argument and this
    // form as parent. Fill is then called once to load the lists.
    m_regions = new TRegionChain(ED_sheng, ED_shi, ED_xian, QString(), this);
    m_regions->Fill();
    connect(btn_save, &QPushButton::clicked, this, [this] { SaveRecord(false); });
    connect(btn_draft, &QPushButton::clicked, this, [this] { SaveRecord(true); });
    connect(btn_print, &QPushButton::clicked, this, &TEntryForm::PrintRecord);
    finishSetup();
}

Ttable_1_Form::~Ttable_1_Form() = default;

void Ttable_1_Form::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 16);
    auto *paper = new QFrame(this);
    paper->setObjectName(QStringLiteral("paper"));
    paper->setFrameShape(QFrame::StyledPanel);
    paper->setStyleSheet(QStringLiteral("QFrame#paper { background: white; border: 1px solid #b8c9e3; }"));
    outer->addWidget(paper);
    outer->addStretch();

    auto *v = new QVBoxLayout(paper);
    v->setContentsMargins(28, 18, 28, 22);
    auto *title = new QLabel(QStringLiteral("Solvanter申请表"), paper);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1f3b63; margin-bottom: 10px;"));
    v->addWidget(title);

    auto *g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(9);
    v->addLayout(g);
    int row = 0;
    // Captures the grid and the paper by reference. Each call puts a right-aligned caption at cell
    // (r, c) of that grid and returns it.
    auto label = [&](const QString &text, int r, int c) {
        auto *l = new QLabel(text, paper);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, r, c);
        return l;
    };

    ED_tabCode = lineEdit(paper, "ED_tabCode",
                          QStringLiteral("申请表编号：“XX－******－####－Z（W）”：申请年度后两位，生产场所所在县级行政区划代码"
                                         "（GB/T 2260-2007），受理机关给出的四位顺序号（每年从0001起），"
                                         "重点环境管理危险化学品生产使用企业为Z，其他为W。"));
    // The placeholder shape shown in the tooltip, with its dashes, is 16 characters long.
    // MakeApplicationNumber writes the same four-part shape.
    ED_tabCode->setMaxLength(16);
    ed_year = lineEdit(paper, "ed_year");
    ed_year->setMaxLength(4);
    // Together with the maximum length of 4, the pattern limits the box to at most four digits.
    // Shorter text is still allowed while typing.
    AcceptPattern(ed_year, QStringLiteral("\\d{0,4}"));
    label(QStringLiteral("申请表编号："), row, 0);
    g->addWidget(ED_tabCode, row, 1, 1, 3);
    label(QStringLiteral("登记年度："), row, 4);
    g->addWidget(ed_year, row, 5);
    ++row;

    ED_sheng = regionList(paper, "ED_sheng");
    ED_shi = regionList(paper, "ED_shi");
    ED_xian = regionList(paper, "ED_xian");
    auto *regions = new QHBoxLayout;
    regions->addWidget(ED_sheng);
    regions->addWidget(new QLabel(QStringLiteral("省（自治区,直辖市）"), paper));
    regions->addWidget(ED_shi);
    regions->addWidget(new QLabel(QStringLiteral("市"), paper));
    regions->addWidget(ED_xian);
    regions->addWidget(new QLabel(QStringLiteral("县（区）"), paper));
    regions->addStretch();
    label(QStringLiteral("所在地区："), row, 0);
    g->addLayout(regions, row, 1, 1, 5);
    ++row;

    ED_qymc = lineEdit(paper, "ED_qymc", QStringLiteral("填写企业全称，与公章一致；其他名称填在括号内。"));
    label(QStringLiteral("企业名称（公章）："), row, 0);
    g->addWidget(ED_qymc, row, 1, 1, 5);
    ++row;

    // Eleven cells, read by index 1 to count as headData shows. Only cell 9 gets its own rule: it
    // accepts a digit or an X in either case.
    ED_JGDM = new TCodeCells(QStringLiteral("ED_JGDM_"), 11, paper);
    ED_JGDM->setAccept(9, [](QChar c) { return TCodeCells::Digit(c) || c == QLatin1Char('X') || c == QLatin1Char('x'); });
    ED_JGDM->setToolTip(QStringLiteral("组织机构代码：八位数字或大写字母加一位校验码（GB 11714-1997）；非法人分支机构在括号内填两位二级单位代码；"
                                       "临时代码为八位：城市代码四位、字母W和001至999的三位数字。"));
    // Cells 10 and 11 stand in brackets after the nine cells.
    if (auto *cellsLayout = qobject_cast<QHBoxLayout *>(ED_JGDM->layout())) {
        // Insert positions count widgets already in the layout. The opening bracket goes at index
        // 9, after nine items. The closing one goes at 12 because the bracket now sits at 9 and
        // cells 10 and 11 sit at 10 and 11. If the layout is not a QHBoxLayout, no brackets are
        // added.
        cellsLayout->insertWidget(9, new QLabel(QStringLiteral("（"), ED_JGDM));
        cellsLayout->insertWidget(12, new QLabel(QStringLiteral("）"), ED_JGDM));
    }
    label(QStringLiteral("组织机构代码 ："), row, 0);
    g->addWidget(ED_JGDM, row, 1, 1, 5);
    ++row;

    ED_fddbr = lineEdit(paper, "ED_fddbr", QStringLiteral("与营业执照一致。"));
    ED_lxr = lineEdit(paper, "ED_lxr");
    label(QStringLiteral("法 定 代 表 人："), row, 0);
    g->addWidget(ED_fddbr, row, 1, 1, 2);
    label(QStringLiteral("联系人及电话："), row, 3);
    g->addWidget(ED_lxr, row, 4, 1, 2);
    ++row;

    ck_sc = new QCheckBox(QStringLiteral("生产"), paper);
    ck_sc->setObjectName(QStringLiteral("ck_sc"));
    ck_sy = new QCheckBox(QStringLiteral(" 使用"), paper);
    ck_sy->setObjectName(QStringLiteral("ck_sy"));
    auto *activity = new QHBoxLayout;
    activity->addWidget(ck_sc);
    activity->addSpacing(24);
    activity->addWidget(ck_sy);
    activity->addStretch();
    label(QStringLiteral("危险化学品活动："), row, 0);
    g->addLayout(activity, row, 1, 1, 5);
    ++row;

    ck_zd = new QCheckBox(QStringLiteral("重点环境管理危险化学品"), paper);
    ck_zd->setObjectName(QStringLiteral("ck_zd"));
    ck_qt = new QCheckBox(QStringLiteral("其他危险化学品"), paper);
    ck_qt->setObjectName(QStringLiteral("ck_qt"));
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(ck_zd);
    kinds->addSpacing(24);
    kinds->addWidget(ck_qt);
    kinds->addStretch();
    label(QStringLiteral("危险化学品类型："), row, 0);
    g->addLayout(kinds, row, 1, 1, 5);
    ++row;

    r_First = new QRadioButton(QStringLiteral("首次登记"), paper);
    r_First->setObjectName(QStringLiteral("r_First"));
    r_change = new QRadioButton(QStringLiteral("期满换证"), paper);
    r_change->setObjectName(QStringLiteral("r_change"));
    auto *types = new QHBoxLayout;
    types->addWidget(r_First);
    types->addSpacing(24);
    types->addWidget(r_change);
    types->addStretch();
    label(QStringLiteral("登记类型："), row, 0);
    g->addLayout(types, row, 1, 1, 5);
    ++row;

    ED_tbr = lineEdit(paper, "ED_tbr");
    ED_tbr->setMaxLength(30);
    ED_dh = lineEdit(paper, "ED_dh");
    AcceptPattern(ED_dh, QStringLiteral("[0-9()\\-]*"));
    label(QStringLiteral("填表人姓名："), row, 0);
    g->addWidget(ED_tbr, row, 1, 1, 2);
    label(QStringLiteral("联系电话："), row, 3);
    g->addWidget(ED_dh, row, 4, 1, 2);
    ++row;

    ED_mobil = lineEdit(paper, "ED_mobil");
    AcceptPattern(ED_mobil, QStringLiteral("\\d*"));
    ED_fax = lineEdit(paper, "ED_fax");
    AcceptPattern(ED_fax, QStringLiteral("[0-9()\\-]*"));
    label(QStringLiteral("手机号码 ："), row, 0);
    g->addWidget(ED_mobil, row, 1, 1, 2);
    label(QStringLiteral("传真号码："), row, 3);
    g->addWidget(ED_fax, row, 4, 1, 2);
    ++row;

    ED_Email = lineEdit(paper, "ED_Email");
    TB_date = new TDateBox(paper);
    TB_date->setObjectName(QStringLiteral("TB_date"));
    auto *today = new QToolButton(paper);
    today->setText(QStringLiteral("今天"));
    today->setFocusPolicy(Qt::NoFocus);
    connect(today, &QToolButton::clicked, this, [this] { TB_date->pick(QDate::currentDate()); });
    auto *dateBox = new QHBoxLayout;
    dateBox->addWidget(TB_date);
    dateBox->addWidget(today);
    dateBox->addStretch();
    label(QStringLiteral("电子邮箱 ："), row, 0);
    g->addWidget(ED_Email, row, 1, 1, 2);
    label(QStringLiteral("填表日期 ："), row, 3);
    g->addLayout(dateBox, row, 4, 1, 2);
    ++row;
    // Only the entry columns stretch. The caption columns 0 and 3 keep their natural width as the
    // window widens.
    for (int c : {1, 2, 4, 5})
        g->setColumnStretch(c, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_save = new QPushButton(QStringLiteral("保存"), paper);
    btn_save->setObjectName(QStringLiteral("btn_save"));
    btn_draft = new QPushButton(QStringLiteral("保存草稿"), paper);
    btn_draft->setObjectName(QStringLiteral("btn_draft"));
    btn_print = new QPushButton(QStringLiteral("打印"), paper);
    btn_print->setObjectName(QStringLiteral("btn_print"));
    for (QPushButton *b : {btn_save, btn_draft, btn_print}) {
        // With tab focus only, clicking a button does not take focus away from the box being
        // edited.
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
    }
    v->addSpacing(12);
    v->addLayout(buttons);

    // Leaving the year box empty or not four digits long keeps the focus there;
    // leaving a malformed address says so and comes back.
    OnLeave(ed_year, [this] {
        const QString t = ed_year->text();
        if (!t.isEmpty() && t.size() == 4) {
            ClearErrorLook(ed_year);
            return true;
        }
        MarkError(ed_year, t.isEmpty() ? QStringLiteral("登记年度不能为空！") : QStringLiteral("登记年度填写不正确！"));
        m_errorMarked.append(ed_year);
        return false;
    });
    // Empty or whitespace-only text counts as valid, so the address stays optional. runChecks
    // applies the same rule on a final save.
    OnLeave(ED_Email, [this] {
        const QString t = ED_Email->text();
        if (t.trimmed().isEmpty() || IsEmail(t))
            return true;
        Share().InfoBox(QStringLiteral("邮件地址填写不正确！"), QStringLiteral("提示"), this);
        return false;
    });
    setMinimumWidth(860);
    setDesignHeight(640);
}

void Ttable_1_Form::bindFields()
{
    TFieldSet &f = fields();
    // The first three bindings pass TFieldBinding::Always. Most of the rest take the default.
    f.text(QStringLiteral("reg_year"), ed_year, TFieldBinding::Always);
    f.text(QStringLiteral("qymc"), ED_qymc, TFieldBinding::Always);
    LimitTextWidth(ED_qymc, 300, true); // narrower than the column: the paper form's box
    f.text(QStringLiteral("reg_code"), ED_tabCode, TFieldBinding::Always);
    f.date(QStringLiteral("tbDate"), TB_date);
    // There is only a getter, so loading a record does not set the status through this binding.
    // loadExtra copies it into DMOD instead.
    f.value(QStringLiteral("reg_status"), [] { return DMOD->CurrentRegStatus; });
    // All three lists are bound at item column 1. The county list is bound a second time at column
    // 0 for xzqh, so one choice fills two columns.
    f.combo(QStringLiteral("sheng"), ED_sheng, 1);
    f.combo(QStringLiteral("shi"), ED_shi, 1);
    f.combo(QStringLiteral("xian"), ED_xian, 1);
    f.combo(QStringLiteral("xzqh"), ED_xian, 0);
    // The code is built from the cells by GetOrgCode and spread back over them by SetOrgCode.
    f.value(QStringLiteral("zzjgdm"), [this] { return GetOrgCode(); }, [this](const QString &v) { SetOrgCode(v); },
            TFieldBinding::WhenNotEmpty);
    // Added when the box holds anything at all, blanks included.
    f.text(QStringLiteral("dbr"), ED_fddbr).include = [this] { return !ED_fddbr->text().isEmpty(); };
    f.text(QStringLiteral("lxr"), ED_lxr).include = [this] { return !ED_lxr->text().isEmpty(); };
    f.flag(QStringLiteral("wxhxphd_sc"), ck_sc);
    f.flag(QStringLiteral("wxhxphd_sy"), ck_sy);
    f.flag(QStringLiteral("wxhxplx_zd"), ck_zd);
    f.flag(QStringLiteral("wxhxplx_qt"), ck_qt);
    // Writes "0" when first registration is checked and "1" otherwise. When loading, only "1"
    // checks the renewal button; any other value, empty included, checks first registration.
    f.value(QStringLiteral("djlx"), [this] { return r_First->isChecked() ? QStringLiteral("0") : QStringLiteral("1"); },
            [this](const QString &v) { (v == QLatin1String("1") ? r_change : r_First)->setChecked(true); });
    f.text(QStringLiteral("tbr"), ED_tbr);
    f.text(QStringLiteral("dh"), ED_dh);
    f.text(QStringLiteral("mobil"), ED_mobil);
    f.text(QStringLiteral("Fax"), ED_fax);
    f.text(QStringLiteral("email"), ED_Email);
}

void Ttable_1_Form::afterClear()
{
    // A cleared form shows today's date rather than an empty one.
    TB_date->setDate(QDate::currentDate());
}

// The defaults are filled after ClearRecord. setModified(false) comes last so that they do not
// count as user edits. The year is the current four-digit year, so it already passes the year
// checks.
void Ttable_1_Form::NewRecord()
{
    ClearRecord();
    ed_year->setText(QString::number(QDate::currentDate().year()));
    r_First->setChecked(true);
    setIid(DMOD->NewUnusedRecordId());
    TB_date->setDate(QDate::currentDate());
    SelectRegion(DMOD->WorkRegionCode);
    setModified(false);
}

void Ttable_1_Form::loadExtra(const QSqlRecord &record)
{
    // An empty record leaves the shared DMOD status and year unchanged.
    if (record.isEmpty())
        return;
    const QString status = FieldText(record, QStringLiteral("reg_status"));
    // A record with no status stores the seven-character default instead, so CurrentRegStatus
    // never becomes empty here.
    DMOD->CurrentRegStatus = status.isEmpty() ? QStringLiteral("0000000") : status;
    // The work year follows the registration that is open.
    DMOD->WorkYear = FieldText(record, QStringLiteral("reg_year"));
    SelectRegion(FieldText(record, QStringLiteral("xzqh")));
}

THeadData Ttable_1_Form::headData() const
{
    // Collects every cell from 1 to count, so the two bracketed cells are included.
    QStringList cells;
    for (int n = 1; n <= ED_JGDM->count(); ++n)
        cells << ED_JGDM->cell(n)->text();
    return {{QStringLiteral("qymc"), ED_qymc->text()},
            {QStringLiteral("fddbr"), ED_fddbr->text()},
            {QStringLiteral("orgCells"), cells},
            {QStringLiteral("xzqh"), ChosenRegionCode(ED_xian)}};
}

QString Ttable_1_Form::GetOrgCode() const
{
    return OrganisationCode(ED_JGDM);
}

void Ttable_1_Form::SetOrgCode(const QString &code)
{
    ED_JGDM->setText(code);
}

void Ttable_1_Form::SelectRegion(const QString &code)
{
    // Records the code on the form and also moves the three lists to match it.
    setRegionCode(code);
    m_regions->SelectRegion(code);
}

QString Ttable_1_Form::MakeApplicationNumber() const
{
    // The year part is characters 3–4 of the year box: "2024" gives "24", and an empty box gives
    // "XX". With no county chosen, the county part is "******". With the zone box checked the
    // result is "24-<county code>-####-Z", otherwise it ends in W. The parts are joined with ASCII
    // hyphens.
    const QString year = ed_year->text().isEmpty() ? QStringLiteral("XX") : ed_year->text().mid(2, 2);
    const QString county = ED_xian->currentIndex() < 0 ? QStringLiteral("******") : ItemCode(ED_xian->currentText());
    return QStringList{year, county, QStringLiteral("####"), ck_zd->isChecked() ? QStringLiteral("Z") : QStringLiteral("W")}
        .join(QLatin1Char('-'));
}

QList<QWidget *> Ttable_1_Form::orgCells(int from, int to) const
{
    QList<QWidget *> cells;
    for (int i = from; i <= to; ++i)
        cells << ED_JGDM->cell(i);
    return cells;
}

QString Ttable_1_Form::runChecks()
{
    // Marks cells 2–9 and records them in m_errorMarked. Cell 1 is passed to fail together with
    // the message.
    auto markCells = [this](const QString &message) {
        for (QWidget *c : orgCells(2, 9)) {
            MarkError(c, message);
            m_errorMarked.append(c);
        }
        return fail(ED_JGDM->cell(1), message);
    };
    // The checks run in a fixed order and the first failure ends the run, so only one message
    // appears at a time. An empty return means every check passed.
    if (ED_sheng->currentIndex() < 0)
        return fail(ED_sheng, QStringLiteral("省名称不能为空！"));
    if (ED_shi->currentIndex() < 0)
        return fail(ED_shi, QStringLiteral("市名称不能为空！"));
    if (ED_xian->currentIndex() < 0)
        return fail(ED_xian, QStringLiteral("县名称不能为空！"));
    if (ED_qymc->text().isEmpty())
        return fail(ED_qymc, QStringLiteral("企业名称不能为空！"));
    if (ed_year->text().isEmpty())
        return fail(ed_year, QStringLiteral("登记年度不能为空！"));
    if (!ED_JGDM->isComplete(1, 9))
        return markCells(QStringLiteral("组织机构代码录入不完整！"));
    // The duplicate lookup runs only after cells 1–9 are complete, so it always receives a full
    // code. It is given the record id, year and code.
    if (IsDuplicateRegistration(iid(), ed_year->text(), GetOrgCode()))
        return markCells(QStringLiteral("组织机构代码已经存在，请核对！"));
    if (ED_fddbr->text().trimmed().isEmpty())
        return fail(ED_fddbr, QStringLiteral("法定代表人能为空！"));
    if (ED_lxr->text().trimmed().isEmpty())
        return fail(ED_lxr, QStringLiteral("联系人及电话不能为空！"));
    if (!ck_sc->isChecked() && !ck_sy->isChecked())
        return failChoice({ck_sc, ck_sy}, QStringLiteral("危险化学品活动至少选择一项！"), ck_sc);
    if (!ck_zd->isChecked() && !ck_qt->isChecked())
        return failChoice({ck_zd, ck_qt}, QStringLiteral("危险化学品类型至少选择一项！"), ck_zd);
    // This comes after the emptiness check, so non-empty digits can still fail here.
    if (!IsYear(ed_year->text()))
        return fail(ed_year, QStringLiteral("登记年度输入不符合！"));
    if (!ED_Email->text().trimmed().isEmpty() && !IsEmail(ED_Email->text()))
        return fail(ED_Email, QStringLiteral("邮件输入不正确！"));
    if (ED_tbr->text().trimmed().isEmpty())
        return fail(ED_tbr, QStringLiteral("填表人姓名不能为空"));
    if (ED_dh->text().trimmed().isEmpty())
        return fail(ED_dh, QStringLiteral("电话不能为空"));
    if (ED_mobil->text().trimmed().isEmpty())
        return fail(ED_mobil, QStringLiteral("手机信息不能为空"));
    return QString();
}

void Ttable_1_Form::beforeFinalSave()
{
    // Only a blank or whitespace-only number is replaced. A typed number, or one stored by an
    // earlier save, is kept.
    if (ED_tabCode->text().trimmed().isEmpty())
        ED_tabCode->setText(MakeApplicationNumber());
}

bool Ttable_1_Form::draftAllowed()
{
    // Name and year are tested untrimmed, so a box holding only spaces lets a draft through.
    if (!ED_qymc->text().isEmpty() && !ed_year->text().isEmpty())
        return true;
    Share().WarnBox(QStringLiteral("保存草稿，企业名称不能为空与登记年度不能为空！"), QStringLiteral("提示"), this);
    (ED_qymc->text().isEmpty() ? ED_qymc : ed_year)->setFocus();
    return false;
}

TPrintData Ttable_1_Form::printData()
{
    TPrintData data;
    // Each '1' flag becomes a boolean for printing. djlx is split into djlx_1 ('0') and djlx_2
    // ('1'), so any other value prints both as false. The single row is selected by iid().
    data.setDataSet(QStringLiteral("DJ_00"), TDataSet::FromQuery(QStringLiteral(
        "select iid, reg_code, xzqh, reg_year, qh, sheng, shi, xian, qymc, zzjgdm, dbr, lxr, dh, tbDate, "
        "case when wxhxphd_sc='1' then true else false end as wxhxphd_sc, "
        "case when wxhxphd_sy='1' then true else false end as wxhxphd_sy, "
        "case when wxhxplx_zd='1' then true else false end as wxhxplx_zd, "
        "case when wxhxplx_qt='1' then true else false end as wxhxplx_qt, "
        "case when djlx='0' then true else false end as djlx_1, "
        "case when djlx='1' then true else false end as djlx_2 "
        "from TB_DJ_00 where iid = ?"), {iid()}));
    return data;
}

