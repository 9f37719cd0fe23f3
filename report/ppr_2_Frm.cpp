/*
 * Builds and runs table one of the report: the enterprise's production site, postcode, industry
 * and certificate validity in tb_ppr_01, plus a list of hazardous-chemical strips kept in
 * tb_ppr_01_sub. The name, organisation code and certificate number are copied read-only from the
 * cover's head data on each load. The site falls back to the cover's county when none is stored.
 * The region chain, the county-code cells, the industry picker and the strip list are wired in the
 * constructor after the widgets and bindings exist. runChecks guards saving, writeSubRows stores
 * the strips under the shared id, and printData gathers the cover, the table and the strips for
 * printing.
 */
#include "ppr_2_Frm.h"
#include "DataModule.h"
#include "DateBox.h"
#include "FormPieces.h"
#include "IndustryCode.h"
#include "Pickers.h"
#include "RegionLists.h"
#include "ReportPieces.h"
#include "ReportStatus.h"
#include "ShareCommon.h"
#include "ppr_HXP_1_EDIT.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

constexpr int kFormWidth = 1000;

// Makes the region lists of this page, each fixed at 150 pixels wide.
QComboBox *regionList(QWidget *parent, const QString &name)
{
    QComboBox *box = MakeRegionList(parent, name);
    box->setFixedWidth(150);
    return box;
}

} // namespace

Tppr_2_Form::Tppr_2_Form(QWidget *parent)
    : TEntryForm(parent)
{
    setObjectName(QStringLiteral("ppr_2_Form"));
    TFormOpening opening = ReportPage(QStringLiteral("tb_ppr_01"), 2, TMarkMode::AfterWrite, QStringLiteral("prtr01"));
    // With makesRecordId false, the page uses the id it is given instead of making one of its own.
    opening.makesRecordId = false; // only the cover starts a report
    open(opening);
    setFixedWidth(kFormWidth);

    auto *page = new QVBoxLayout(this);
    // The widget's minimum size follows the layout's, so added strips enlarge the page rather than
    // compress it.
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("表一 企业基本情况")));
    page->addWidget(buildEnterprise());
    page->addWidget(buildChemicals());
    page->addWidget(buildFooter());
    page->addStretch();

    // The chain is built after the sections so the three lists exist, and it is filled only when
    // DMOD exists. bindFields comes after it because the sc_xzqh setter selects through this
    // chain.
    m_regions = new TRegionChain(sc_sheng, sc_shi, sc_xian, QString(), this);
    if (DMOD)
        m_regions->Fill();
    bindFields();

    // Both a chain change and a direct county pick refresh the six display cells of xzqh.
    connect(m_regions, &TRegionChain::regionChanged, this, &Tppr_2_Form::showCountyCode);
    connect(sc_xian, &QComboBox::activated, this, &Tppr_2_Form::showCountyCode);
    m_industry = new TIndustryCode(ED_hydm, ED_hymc, hyfl_dm, this);
    // A choice from the industry picker counts as an edit.
    connect(m_industry, &TIndustryCode::picked, this, [this] { setModified(true); });
    // A new strip takes focus at its first box. Removing a strip only updates the count, which
    // addChemical also does for each added strip.
    connect(add_cp_Btn, &QPushButton::clicked, this, [this] { addChemical()->focusFirstBox(); });
    connect(m_chemicals, &TStripList::stripRemoved, this, &Tppr_2_Form::showCount);
    // cxButton2 saves a draft by passing true, and cxButton3 does a final save by passing false.
    connect(cxButton2, &QPushButton::clicked, this, [this] { SaveRecord(true); });
    connect(cxButton3, &QPushButton::clicked, this, [this] { SaveRecord(false); });
    connect(cxButton4, &QPushButton::clicked, this, &TEntryForm::PrintRecord);

    // Clearing before finishSetup and then calling setModified(false) leaves a fresh page
    // unmodified. The design height is at least 720 pixels, more if the laid-out sections need it.
    ClearRecord();
    finishSetup();
    setModified(false);
    setDesignHeight(qMax(720, sizeHint().height()));
}

Tppr_2_Form::~Tppr_2_Form() = default;

// ---------------------------------------------------------------- layout

QWidget *Tppr_2_Form::buildEnterprise()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("第一部分  企业基本信息"));
    QGridLayout *g = MakeFieldGrid(box);
    ED_qydm = MakeLine(box, QStringLiteral("ED_qydm"));
    ED_JGDM = new TCodeCells(QStringLiteral("ED_JGDM_"), 11, box);
    ed_reg_Code = MakeLine(box, QStringLiteral("ed_reg_Code"));
    // The name and certificate number are read-only and the code cells are disabled, because
    // copyCover fills them from the cover.
    for (QLineEdit *e : {ED_qydm, ed_reg_Code})
        e->setReadOnly(true);
    ED_JGDM->setEnabled(false);
    // These are the same separators as on the cover: a dash after cell 8 and brackets around cells
    // 10 and 11.
    if (auto *cells = qobject_cast<QHBoxLayout *>(ED_JGDM->layout())) {
        cells->insertWidget(8, new QLabel(QStringLiteral("—"), ED_JGDM));
        cells->insertWidget(10, new QLabel(QStringLiteral("（"), ED_JGDM));
        cells->insertWidget(13, new QLabel(QStringLiteral("）"), ED_JGDM));
    }
    ED_yyqx = MakeLine(box, QStringLiteral("ED_yyqx"));
    sc_sheng = regionList(box, QStringLiteral("sc_sheng"));
    sc_shi = regionList(box, QStringLiteral("sc_shi"));
    sc_xian = regionList(box, QStringLiteral("sc_xian"));
    sc_xiang = MakeLine(box, QStringLiteral("sc_xiang"));
    sc_jiedao = MakeLine(box, QStringLiteral("sc_jiedao"));
    sc_hao = MakeLine(box, QStringLiteral("sc_hao"));
    sc_xiang->setFixedWidth(170);
    sc_jiedao->setFixedWidth(200);
    sc_hao->setFixedWidth(90);
    xzqh = new TCodeCells(QStringLiteral("xzqh_"), 6, box);
    // The county code cells are disabled; showCountyCode fills them from the chosen county.
    xzqh->setEnabled(false);
    postcode = new TCodeCells(QStringLiteral("postcode_"), 6, box);
    // Every postcode cell accepts digits only.
    postcode->setAcceptAll(&TCodeCells::Digit);
    ED_hymc = MakeLine(box, QStringLiteral("ED_hymc"));
    // ED_hymc is read-only, and the constructor hands it to TIndustryCode together with the code
    // box and the picker button.
    ED_hymc->setReadOnly(true);
    ED_hydm = MakeLine(box, QStringLiteral("ED_hydm"));
    ED_hydm->setFixedWidth(120);
    hyfl_dm = MakeSmallButton(box, QStringLiteral("hyfl_dm"), QStringLiteral("…"));
    hyfl_dm->setFixedWidth(30);
    hyfl_dm->setFocusPolicy(Qt::NoFocus);

    auto *address = new QWidget(box);
    address->setProperty("tall", true); // two lines: the caption stands at the top
    auto *a = new QVBoxLayout(address);
    a->setContentsMargins(0, 0, 0, 0);
    a->addWidget(MakeRow(address, {sc_sheng, new QLabel(QStringLiteral("省（自治区、直辖市）")), sc_shi,
                               new QLabel(QStringLiteral("市（地、州、盟）")), sc_xian,
                               new QLabel(QStringLiteral("县（区、市、旗）"))}));
    a->addWidget(MakeRow(address, {sc_xiang, new QLabel(QStringLiteral("乡（镇）")), sc_jiedao,
                               new QLabel(QStringLiteral("街（道，路）")), sc_hao, new QLabel(QStringLiteral("号"))}));

    // A field with a span of 3 fills its whole row; paired fields sit at columns 0 and 2 of one
    // row.
    AddField(g, 0, 0, QStringLiteral("企业名称："), ED_qydm, 3);
    AddField(g, 1, 0, QStringLiteral("组织机构代码 ："), ED_JGDM);
    AddField(g, 1, 2, QStringLiteral("登记证号："), ed_reg_Code);
    AddField(g, 2, 0, QStringLiteral("有效期限："), ED_yyqx, 3);
    AddField(g, 3, 0, QStringLiteral("生产设施地址："), address, 3);
    AddField(g, 4, 0, QStringLiteral("行政区划代码："), xzqh);
    AddField(g, 4, 2, QStringLiteral("邮政编码："), postcode);
    AddField(g, 5, 0, QStringLiteral("行业分类名称："), ED_hymc);
    AddField(g, 5, 2, QStringLiteral("行业分类代码："), MakeRow(box, {ED_hydm, hyfl_dm}));
    return box;
}

QWidget *Tppr_2_Form::buildChemicals()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("第二部分  重点环境管理危险化学品基本信息"));
    auto *v = new QVBoxLayout(box);
    ed_cp_count = MakeLine(box, QStringLiteral("ed_cp_count"));
    ed_cp_count->setReadOnly(true);
    ed_cp_count->setFixedWidth(48);
    ed_cp_count->setAlignment(Qt::AlignCenter);
    add_cp_Btn = MakeButton(box, QStringLiteral("add_cp_Btn"), QStringLiteral("添加"));
    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("重点环境管理危险化学品（共"), box));
    count->addWidget(ed_cp_count);
    count->addWidget(new QLabel(QStringLiteral("种）"), box));
    count->addStretch();
    count->addWidget(add_cp_Btn);
    v->addLayout(count);

    // Each strip is a Tppr_hxp_1_EDIT_Form made by this factory, which is what lets addChemical
    // cast a new strip to that type.
    m_chemicals = new TStripList(QStringLiteral("tb_ppr_01_sub"),
                                 [](QWidget *parent) { return new Tppr_hxp_1_EDIT_Form(parent); }, box);
    m_chemicals->setObjectName(QStringLiteral("cp_list"));
    v->addWidget(m_chemicals->makeHeadings(box));
    v->addWidget(m_chemicals);
    return box;
}

QWidget *Tppr_2_Form::buildFooter()
{
    // The buttons come back in the order given, so indices 0, 1 and 2 are the draft, save and
    // print buttons.
    const TReportFooter f = MakeReportFooter(this, {{QStringLiteral("cxButton2"), QStringLiteral("保存草稿")},
                                                    {QStringLiteral("cxButton3"), QStringLiteral("保存")},
                                                    {QStringLiteral("cxButton4"), QStringLiteral("打印")}});
    ed_tbr = f.tbr;
    TB_date = f.date;
    cxButton2 = f.buttons.at(0);
    cxButton3 = f.buttons.at(1);
    cxButton4 = f.buttons.at(2);
    return f.bar;
}

// ---------------------------------------------------------------- columns

void Tppr_2_Form::bindFields()
{
    TFieldSet &f = fields();
    f.text(QStringLiteral("yyqx"), ED_yyqx);
    LimitTextWidth(ED_yyqx, 150, true);
    // The site's county code is read from sc_xian. On load it reselects all three lists through
    // SelectProductionRegion, which also refreshes the xzqh cells.
    f.value(QStringLiteral("sc_xzqh"), [this] { return ChosenRegionCode(sc_xian); },
            [this](const QString &v) { SelectProductionRegion(v); }, TFieldBinding::WhenNotEmpty);
    // The province, city and county names are bound the same way, as getters only. The
    // init-capture box = box copies the structured binding into the lambda, because C++17 cannot
    // capture a structured binding directly.
    for (const auto &[column, box] : {std::pair{QStringLiteral("sc_sheng"), sc_sheng},
                                      std::pair{QStringLiteral("sc_shi"), sc_shi},
                                      std::pair{QStringLiteral("sc_xian"), sc_xian}})
        f.value(column, [box = box] { return ChosenRegionName(box); }, {}, TFieldBinding::WhenNotEmpty);
    f.text(QStringLiteral("sc_xiang"), sc_xiang);
    f.text(QStringLiteral("sc_jd"), sc_jiedao);
    f.text(QStringLiteral("sc_hao"), sc_hao);
    // The postcode goes in and out through the cells' text and setText.
    f.value(QStringLiteral("postCode"), [this] { return postcode->text(); },
            [this](const QString &v) { postcode->setText(v); }, TFieldBinding::WhenNotEmpty);
    f.text(QStringLiteral("hyfl_mc"), ED_hymc);
    f.text(QStringLiteral("hyfl_dm"), ED_hydm);
    // The stored count is the number shown in ed_cp_count, which showCount keeps equal to the
    // strips on screen.
    f.number(QStringLiteral("cp_count"), ed_cp_count);
    f.text(QStringLiteral("tbr"), ed_tbr);
    f.date(QStringLiteral("tbrq"), TB_date);
}

// ---------------------------------------------------------------- behaviour

QList<Tppr_hxp_1_EDIT_Form *> Tppr_2_Form::chemicalStrips() const
{
    return m_chemicals->stripsAs<Tppr_hxp_1_EDIT_Form>();
}

Tppr_hxp_1_EDIT_Form *Tppr_2_Form::addChemical()
{
    // The static_cast holds because the list's factory makes only Tppr_hxp_1_EDIT_Form strips, and
    // the count is refreshed right after.
    auto *strip = static_cast<Tppr_hxp_1_EDIT_Form *>(m_chemicals->addStrip());
    showCount();
    return strip;
}

Tsel_hy_Form *Tppr_2_Form::industryPicker() const
{
    return m_industry->picker();
}

void Tppr_2_Form::showCount()
{
    // For example, three strips on screen show '3'.
    ed_cp_count->setText(QString::number(m_chemicals->count()));
}

void Tppr_2_Form::showCountyCode()
{
    const QString code = ChosenRegionCode(sc_xian);
    // When no county is chosen the code is empty, and the cells are cleared rather than given an
    // empty text.
    if (code.isEmpty())
        xzqh->clear();
    else
        xzqh->setText(code);
}

void Tppr_2_Form::SelectProductionRegion(const QString &code)
{
    // The display cells are refreshed explicitly right after the programmatic selection.
    m_regions->SelectRegion(code);
    showCountyCode();
}

void Tppr_2_Form::copyCover()
{
    const THeadData h = head();
    ED_qydm->setText(h.value(QStringLiteral("qymc")).toString());
    ed_reg_Code->setText(h.value(QStringLiteral("reg_code")).toString());
    // Cells are filled by position and any missing entry clears its cell; with only nine entries,
    // cells 10 and 11 are cleared.
    const QStringList cells = h.value(QStringLiteral("orgCells")).toStringList();
    for (int n = 1; n <= ED_JGDM->count(); ++n)
        ED_JGDM->cell(n)->setText(n <= cells.size() ? cells.at(n - 1) : QString());
}

// ---------------------------------------------------------------- load, checks, save, print

void Tppr_2_Form::loadExtra(const QSqlRecord &record)
{
    // The cover fields are copied on every load, so edits made on the cover appear here after the
    // next load.
    copyCover();
    // Where nothing of its own is stored, the site starts in the cover's county.
    const QString county = head().value(QStringLiteral("xzqh")).toString();
    if (FieldText(record, QStringLiteral("sc_xzqh")).isEmpty() && !county.isEmpty())
        SelectProductionRegion(county);
    // Strips are loaded under the shared id. An empty result still gets one blank strip, so the
    // section always shows at least one strip after a load.
    m_chemicals->load(iid());
    if (m_chemicals->count() == 0)
        m_chemicals->addStrip();
    // The count is that of the strips on screen; a draft that skipped nameless
    // rows stored more than it kept.
    showCount();
}

QString Tppr_2_Form::runChecks()
{
    // Checks stop at the first failure, and the strips are checked last, after the postcode.
    if (ED_yyqx->text().isEmpty())
        return fail(ED_yyqx, QStringLiteral("有效期限 不能为空！"));
    if (sc_sheng->currentIndex() < 0)
        return fail(sc_sheng, QStringLiteral("省名称不能为空！"));
    if (sc_shi->currentIndex() < 0)
        return fail(sc_shi, QStringLiteral("市不能为空！"));
    if (sc_xian->currentIndex() < 0)
        return fail(sc_xian, QStringLiteral("县不能为空！"));
    if (ED_hydm->text().isEmpty())
        return fail(ED_hydm, QStringLiteral("行业代码不能为空！"));
    if (!postcode->isComplete()) {
        const QString message = QStringLiteral("邮政编码 录入不完整！");
        // Every postcode cell is marked, from the last down to the first, so cell 1 is handled
        // last.
        for (int n = postcode->count(); n >= 1; --n)
            fail(postcode->cell(n), message);
        return message;
    }
    const QList<Tppr_hxp_1_EDIT_Form *> strips = chemicalStrips();
    // Strips are walked from the last back to the first, and any incomplete strip ends the check
    // with one shared message.
    for (auto it = strips.crbegin(); it != strips.crend(); ++it)
        if (!(*it)->isComplete())
            return QStringLiteral("重点环境管理危险化学品 录入不完整！请补充完整！");
    return QString();
}

bool Tppr_2_Form::writeSubRows()
{
    // The strips are written under this page's id, and the list's result is returned as is.
    return m_chemicals->write(iid());
}

TPrintData Tppr_2_Form::printData()
{
    // For example, a strip with IS_SC '1' and CN 12.5 prints CN as 12.500, while IS_SC '0' leaves
    // CN null; strip rows come ordered by XH.
    TPrintData data;
    // The cover row is fetched with the same code split as the cover's own print.
    data.setDataSet(QStringLiteral("PPR_00"),
                    TDataSet::FromQuery(QStringLiteral("select *, left(zzjgdm, 8) as jgdm_8, substr(zzjgdm, 9, 1) as jgdm_9, "
                                                       "substr(zzjgdm, 10, 2) as jgdm_ext from TB_ppr_00 where iid = ?"),
                                        {iid()}));
    // This is the page's own row, bound to the same id.
    data.setDataSet(QStringLiteral("PPR_01"),
                    TDataSet::FromQuery(QStringLiteral("select * from tb_ppr_01 where iid = ?"), {iid()}));
    // Quantities print with three decimals, and only for the activity ticked.
    data.setDataSet(QStringLiteral("PPR_01_sub"),
                    TDataSet::FromQuery(QStringLiteral(
                        "select XH, CP_Name, IS_SC, IS_SY, "
                        "case when IS_SC = '1' then cast(cast(CN as decimal(20,3)) as char) end as CN, "
                        "case when IS_SY = '1' then cast(cast(SJ_SYL as decimal(20,3)) as char) end as SJ_SYL, "
                        "case when IS_SC = '1' then cast(cast(PRE_Cl as decimal(20,3)) as char) end as PRE_Cl, "
                        "case when IS_SY = '1' then cast(cast(PRE_SYL as decimal(20,3)) as char) end as PRE_SYL "
                        "from tb_ppr_01_sub where iid = ? order by XH asc"),
                                        {iid()}));
    return data;
}
