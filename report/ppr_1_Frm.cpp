/*
 * Builds and runs the report cover, a paper-styled entry form for one row of TB_ppr_00. The row
 * holds the enterprise name, the eleven-cell organisation code, the certificate number, the
 * representative, the contact, the phone, the region and the fill date. The constructor opens the
 * page, builds the widgets, binds them to columns and then wires the region chain and buttons, in
 * that order, because the bindings and the chain need the widgets to exist. NewReport and
 * NewRecord start a fresh record with a new id, and loadExtra takes a stored row's status, year
 * and county into the form and the data module. runChecks validates before a save, headData hands
 * the cover's identity to table one, and printData fetches the row with the code split for
 * printing.
 */
#include "ppr_1_Frm.h"
#include "DataModule.h"
#include "OrganisationCode.h"
#include "DateBox.h"
#include "FormPieces.h"
#include "RegionLists.h"
#include "ReportStatus.h"
#include "ReportTables.h"
#include "ShareCommon.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Wraps MakeRegionList with a minimum width of 160 pixels; all three region lists of the cover are
// made through it.
QComboBox *regionList(QWidget *parent, const char *name)
{
    QComboBox *c = MakeRegionList(parent, QLatin1String(name));
    c->setMinimumWidth(160);
    return c;
}

} // namespace

Tppr_1_Form::Tppr_1_Form(QWidget *parent)
    : TEntryForm(parent)
{
    setObjectName(QStringLiteral("ppr_1_Form"));
    // Opens the form on TB_ppr_00 before any widget exists. buildUi then creates the controls that
    // bindFields attaches to columns, so these three calls must keep this order.
    open(ReportPage(QStringLiteral("TB_ppr_00"), 1, TMarkMode::AfterWrite, QStringLiteral("prtr00")));
    buildUi();
    bindFields();
    // The chain links the three lists made in buildUi, so it can only be built after them. The
    // lists are filled only when the data module DMOD exists.
    m_regions = new TRegionChain(ED_sheng, ED_shi, ED_xian, QString(), this);
    if (DMOD)
        m_regions->Fill();
    // The cover's save button passes false to SaveRecord, matching draftAllowed returning false.
    // Printing goes straight to the base class.
    connect(cxButton1, &QPushButton::clicked, this, [this] { SaveRecord(false); });
    connect(cxButton3, &QPushButton::clicked, this, &TEntryForm::PrintRecord);
    // finishSetup runs last, once the widgets, bindings and connections are all in place.
    finishSetup();
}

Tppr_1_Form::~Tppr_1_Form() = default;

void Tppr_1_Form::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 16);
    auto *paper = new QFrame(this);
    paper->setObjectName(QStringLiteral("paper"));
    paper->setFrameShape(QFrame::StyledPanel);
    paper->setStyleSheet(QStringLiteral("QFrame#paper { background: white; border: 1px solid #b8c9e3; }"));
    paper->setMaximumWidth(900);
    // The white panel is centred and capped at 900 pixels wide, and the stretch below keeps it at
    // the top when the form is taller.
    outer->addWidget(paper, 0, Qt::AlignHCenter);
    outer->addStretch();

    auto *v = new QVBoxLayout(paper);
    v->setContentsMargins(48, 28, 48, 24);
    auto *title = new QLabel(QStringLiteral("重点环境管理危险化学品及其\n特征化学污染物释放与转移报告表"), paper);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: #1f3b63; margin: 6px 0 26px 0;"));
    v->addWidget(title);

    auto *g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(12);
    v->addLayout(g);
    int row = 0;
    // Adds one captioned row to the grid, with a right-aligned caption in column 0 and the control
    // in column 1, then advances the row counter captured by reference.
    const auto field = [&](const QString &caption, QWidget *control) {
        auto *l = new QLabel(caption, paper);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, row, 0);
        g->addWidget(control, row, 1);
        ++row;
    };
    // Packs widgets into one left-aligned horizontal strip. Each item is reparented to the strip,
    // so labels passed in without a parent get their owner here.
    const auto inRow = [paper](const QList<QWidget *> &items) {
        auto *w = new QWidget(paper);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget *i : items) {
            i->setParent(w);
            l->addWidget(i);
        }
        l->addStretch();
        return w;
    };

    // At most four characters, and AllowOnly restricts them to digits; the leave check further
    // down requires exactly four.
    ed_year = MakeLine(paper, QStringLiteral("ed_year"), 4);
    AllowOnly(ed_year, QStringLiteral("0-9"));
    ed_year->setFixedWidth(80);
    field(QStringLiteral("填 报 年 度："), inRow({ed_year}));

    ED_qymc = MakeLine(paper, QStringLiteral("ED_qymc"));
    field(QStringLiteral("企业名称（公章）："), ED_qymc);

    ED_JGDM = new TCodeCells(QStringLiteral("ED_JGDM_"), 11, paper);
    // Cell 9, the check character, also accepts X in either case; the other cells keep the
    // TCodeCells default.
    ED_JGDM->setAccept(9, [](QChar c) { return TCodeCells::Digit(c) || c == QLatin1Char('X') || c == QLatin1Char('x'); });
    // Eight cells, a dash, the check cell, and the bracketed extension.
    if (auto *cells = qobject_cast<QHBoxLayout *>(ED_JGDM->layout())) {
        // The indices count the labels already inserted. The dash goes after cell 8 at index 8 and
        // cell 9 then sits at 9. The '（' at 10 puts cells 10 and 11 at indices 11 and 12, and the
        // '）' lands at 13 after them.
        cells->insertWidget(8, new QLabel(QStringLiteral("—"), ED_JGDM));
        cells->insertWidget(10, new QLabel(QStringLiteral("（"), ED_JGDM));
        cells->insertWidget(13, new QLabel(QStringLiteral("）"), ED_JGDM));
    }
    field(QStringLiteral("组织机构代码 ："), inRow({ED_JGDM}));

    ED_tabCode = MakeLine(paper, QStringLiteral("ED_tabCode"));
    field(QStringLiteral("登 记 证 号："), ED_tabCode);

    ED_fddbr = MakeLine(paper, QStringLiteral("ED_fddbr"));
    ED_fddbr->setToolTip(QStringLiteral("与营业执照一致。"));
    field(QStringLiteral("法 定 代 表 人："), ED_fddbr);
    ED_lxr = MakeLine(paper, QStringLiteral("ED_lxr"));
    ED_lxr->setToolTip(QStringLiteral("填写负责本报告表的联系人。"));
    field(QStringLiteral("联 系 人："), ED_lxr);
    dh_edit = MakeLine(paper, QStringLiteral("dh_edit"));
    field(QStringLiteral("电话："), dh_edit);

    ED_sheng = regionList(paper, "ED_sheng");
    ED_shi = regionList(paper, "ED_shi");
    ED_xian = regionList(paper, "ED_xian");
    field(QStringLiteral("所在地区："),
          inRow({ED_sheng, new QLabel(QStringLiteral("省（自治区,直辖市）")), ED_shi, new QLabel(QStringLiteral("市")),
                 ED_xian, new QLabel(QStringLiteral("县（区）"))}));

    TB_date = new TDateBox(paper);
    TB_date->setObjectName(QStringLiteral("TB_date"));
    TB_date->setFixedWidth(130);
    auto *today = new QToolButton(paper);
    today->setObjectName(QStringLiteral("today_btn"));
    today->setText(QStringLiteral("今天"));
    // NoFocus means clicking the button does not move focus out of the field being edited.
    today->setFocusPolicy(Qt::NoFocus);
    connect(today, &QToolButton::clicked, this, [this] { TB_date->pick(QDate::currentDate()); });
    field(QStringLiteral("填表日期 ："), inRow({TB_date, today}));
    // Only the control column grows with the width; the captions keep their size.
    g->setColumnStretch(1, 1);

    auto *footer = new QLabel(QStringLiteral("中华人民共和国环境保护部制"), paper);
    footer->setAlignment(Qt::AlignCenter);
    footer->setStyleSheet(QStringLiteral("font-size: 16px; margin-top: 28px;"));
    v->addWidget(footer);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cxButton1 = MakeButton(paper, QStringLiteral("cxButton1"), QStringLiteral("保存"));
    cxButton3 = MakeButton(paper, QStringLiteral("cxButton3"), QStringLiteral("打印"));
    for (QPushButton *b : {cxButton1, cxButton3}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    v->addSpacing(12);
    v->addLayout(buttons);

    // A year left empty or not four digits long keeps the focus, its hint telling why.
    OnLeave(ed_year, [this] {
        // A length of exactly four passes and clears the error look. For example, '12' gets the
        // malformed-year hint and an empty box gets the empty-year hint, and either failing box is
        // remembered in m_errorMarked.
        const QString t = ed_year->text();
        if (t.size() == 4) {
            ClearErrorLook(ed_year);
            return true;
        }
        MarkError(ed_year, t.isEmpty() ? QStringLiteral("填报年度不能为空！") : QStringLiteral("填报年度填写不正确！"));
        m_errorMarked.append(ed_year);
        return false;
    });
    setMinimumWidth(860);
    setDesignHeight(620);
}

void Tppr_1_Form::bindFields()
{
    TFieldSet &f = fields();
    f.text(QStringLiteral("tb_year"), ed_year, TFieldBinding::Always);
    f.text(QStringLiteral("qymc"), ED_qymc, TFieldBinding::Always);
    LimitTextWidth(ED_qymc, 300, true); // the paper form's box, narrower than the column
    f.date(QStringLiteral("tbDate"), TB_date);
    // The status is read from the data module and has no setter here; loadExtra copies it from the
    // loaded row into DMOD instead.
    f.value(QStringLiteral("ppr_status"), [] { return DMOD->CurrentReportStatus; });
    // These are getter-only bindings: the province, city and county names are written to their
    // columns but never read back into the lists.
    f.value(QStringLiteral("sheng"), [this] { return ChosenRegionName(ED_sheng); }, {}, TFieldBinding::WhenNotEmpty);
    f.value(QStringLiteral("shi"), [this] { return ChosenRegionName(ED_shi); }, {}, TFieldBinding::WhenNotEmpty);
    f.value(QStringLiteral("xian"), [this] { return ChosenRegionName(ED_xian); }, {}, TFieldBinding::WhenNotEmpty);
    // The lists are driven by the county code alone (loadExtra).
    f.value(QStringLiteral("xzqh"), [this] { return CountyCode(); }, {}, TFieldBinding::WhenNotEmpty);
    f.text(QStringLiteral("dh"), dh_edit);
    // This is the only value binding here with both a getter and a setter: the code is read
    // through GetOrgCode and put back into the cells through SetOrgCode.
    f.value(QStringLiteral("zzjgdm"), [this] { return GetOrgCode(); }, [this](const QString &v) { SetOrgCode(v); },
            TFieldBinding::WhenNotEmpty);
    f.text(QStringLiteral("dbr"), ED_fddbr);
    f.text(QStringLiteral("lxr"), ED_lxr);
    f.text(QStringLiteral("Reg_code"), ED_tabCode);
}

void Tppr_1_Form::afterClear()
{
    // After any clear, the date box is reset to today rather than left empty.
    TB_date->setDate(QDate::currentDate());
}

void Tppr_1_Form::NewReport(const QString &regionCode)
{
    // The region code must be stored before NewRecord runs, because NewRecord reads it back
    // through regionCode() for the preselection.
    setRegionCode(regionCode);
    NewRecord();
}

void Tppr_1_Form::NewRecord()
{
    ClearRecord();
    // A new cover starts with the current year as four digits, a fresh id from NewUnusedRecordId
    // and today's date.
    ed_year->setText(QString::number(QDate::currentDate().year()));
    setIid(DMOD->NewUnusedRecordId());
    TB_date->setDate(QDate::currentDate());
    // Only the region's preselection counts as an edit, as if the user had chosen
    // it: a new cover with a preset region starts out modified.
    setModified(false);
    m_regions->SelectRegion(regionCode());
}

void Tppr_1_Form::loadExtra(const QSqlRecord &record)
{
    if (record.isEmpty())
        return; // no cover row: the form stays empty with the id it was given
    const QString status = FieldText(record, QStringLiteral("ppr_status"));
    // An empty ppr_status column sets CurrentReportStatus to '0000'; any other value is kept as
    // stored.
    DMOD->CurrentReportStatus = status.isEmpty() ? QStringLiteral("0000") : status;
    // The work year follows the report that is open, in memory only.
    DMOD->WorkYear = FieldText(record, QStringLiteral("tb_year"));
    // The stored county code drives all three lists. An empty tbDate falls back to today, so a row
    // saved without a date shows today's date.
    SelectRegion(FieldText(record, QStringLiteral("xzqh")));
    if (FieldText(record, QStringLiteral("tbDate")).isEmpty())
        TB_date->setDate(QDate::currentDate());
}

void Tppr_1_Form::SelectRegion(const QString &code)
{
    m_regions->SelectRegion(code);
}

QString Tppr_1_Form::CountyCode() const
{
    // This is the code of the county list's chosen entry, and it is what the xzqh column and
    // headData carry.
    return ChosenRegionCode(ED_xian);
}

QString Tppr_1_Form::GetOrgCode() const
{
    return OrganisationCode(ED_JGDM);
}

void Tppr_1_Form::SetOrgCode(const QString &code)
{
    ED_JGDM->setText(code);
}

THeadData Tppr_1_Form::headData() const
{
    // Collects the raw text of every cell from 1 to count, empty ones included, so table one can
    // copy them by position. The keys match those that Tppr_2_Form::copyCover and loadExtra read
    // through head().
    QStringList cells;
    for (int n = 1; n <= ED_JGDM->count(); ++n)
        cells << ED_JGDM->cell(n)->text();
    return {{QStringLiteral("qymc"), ED_qymc->text()},
            {QStringLiteral("reg_code"), ED_tabCode->text()},
            {QStringLiteral("orgCells"), cells},
            {QStringLiteral("xzqh"), CountyCode()}};
}

QString Tppr_1_Form::failCode(const QString &message)
{
    // Cells 2 onward are marked with the third argument false. Cell 1 is handled last through the
    // default call, and its return value becomes the message.
    for (int n = 2; n <= ED_JGDM->count(); ++n)
        fail(ED_JGDM->cell(n), message, false);
    return fail(ED_JGDM->cell(1), message);
}

QString Tppr_1_Form::failKeepHint(QWidget *box, const QString &message)
{
    // An empty message is passed to fail so the box's existing hint stays, and the message is
    // returned to the caller instead.
    fail(box, QString());
    return message;
}

QString Tppr_1_Form::runChecks()
{
    // Checks run in a fixed order, and the first failure returns its message; an empty string
    // means all of them passed. A region list counts as empty when nothing is selected, meaning
    // its index is below 0.
    if (ED_sheng->currentIndex() < 0)
        return fail(ED_sheng, QStringLiteral("省名称不能为空！"));
    if (ED_shi->currentIndex() < 0)
        return fail(ED_shi, QStringLiteral("市名称不能为空！"));
    if (ED_xian->currentIndex() < 0)
        return fail(ED_xian, QStringLiteral("县名称不能为空！"));
    if (ED_qymc->text().isEmpty())
        return fail(ED_qymc, QStringLiteral("企业名称不能为空！"));
    // Only cells 1 to 9 must be filled; the bracketed extension in cells 10 and 11 may stay empty.
    if (!ED_JGDM->isComplete(1, 9))
        return failCode(QStringLiteral("组织机构代码录入不完整！"));
    // The current id, year and code are passed to IsDuplicateReport, and a hit marks all the code
    // cells.
    if (IsDuplicateReport(iid(), ed_year->text(), GetOrgCode()))
        return failCode(QStringLiteral("组织机构代码已经存在，请核对！"));
    // The text is trimmed, so a name made only of spaces counts as empty; these two boxes keep
    // their tooltip hints when marked.
    if (ED_fddbr->text().trimmed().isEmpty())
        return failKeepHint(ED_fddbr, QStringLiteral("法定代表人不能为空！"));
    if (ED_lxr->text().trimmed().isEmpty())
        return failKeepHint(ED_lxr, QStringLiteral("联系人不能为空！"));
    // The year is checked last, first for emptiness and then through IsYear.
    if (ed_year->text().isEmpty())
        return fail(ed_year, QStringLiteral("填报年度不能为空！"));
    if (!IsYear(ed_year->text()))
        return fail(ed_year, QStringLiteral("登记年度输入不符合！"));
    return QString();
}

TPrintData Tppr_1_Form::printData()
{
    // For example, a stored zzjgdm of '12345678X01' gives jgdm_8 '12345678', jgdm_9 'X' and
    // jgdm_ext '01'. The query is bound to this form's iid().
    TPrintData data;
    // The code is printed in the cells of the paper form: eight, the check
    // character, and the bracketed extension.
    data.setDataSet(QStringLiteral("PPR_00"),
                    TDataSet::FromQuery(QStringLiteral("select *, left(zzjgdm, 8) as jgdm_8, substr(zzjgdm, 9, 1) as jgdm_9, "
                                                       "substr(zzjgdm, 10, 2) as jgdm_ext from TB_ppr_00 where iid = ?"),
                                        {iid()}));
    return data;
}
