/*
 * Builds and runs the registration's second page, the enterprise basic information stored in
 * tb_dj_01, which reuses the record id of an existing registration and never makes one of its own.
 * The constructor lays out four group boxes and then binds each database column to a widget or to
 * a getter/setter pair, with optional include predicates. It also wires gates, pickers and
 * on-leave range checks, and clears the form. Loading copies the application header's name, legal
 * representative, organisation-code cells and county into read-only or empty fields. Saving runs
 * `runChecks`, which returns the first failed rule's message. Printing joins tb_dj_00 with
 * tb_dj_01 on the record id.
 */
#include "table_2_Frm.h"
#include "RegistrationStatus.h"
#include "DataModule.h"
#include "IndustryCode.h"
#include "Pickers.h"
#include "CodeLists.h"
#include "RegionLists.h"
#include "ShareCommon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// Placeholder first entry put into the affiliation and registration-type lists; it counts as no
// choice in `chosenItem` and in the checks.
const QString kChoose = QStringLiteral("-请选择-");

QLabel *text(const QString &t)
{
    return new QLabel(t);
}

// A width of 0 or less leaves the list's width to the layout; any positive width fixes it, e.g.
// 150 for every province, city and county list.
QComboBox *list(QWidget *parent, const QString &name, int width = 0)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(false);
    box->setMaxVisibleItems(20);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

// A list's chosen item, or empty when none (or the "-请选择-" item) is chosen.
QString chosenItem(const QComboBox *box)
{
    // An index of -1 (no item) and the placeholder item both give an empty string, so callers
    // treat them alike.
    if (box->currentIndex() < 0 || box->currentText() == kChoose)
        return QString();
    return box->currentText();
}

// Selects the first item whose `ItemCode` equals the code and returns true. An empty code never
// matches, so it clears the selection and returns false.
bool chooseByCode(QComboBox *box, const QString &code)
{
    for (int i = 0; i < box->count(); ++i)
        if (!code.isEmpty() && ItemCode(box->itemText(i)) == code) {
            box->setCurrentIndex(i);
            return true;
        }
    // No match leaves the list with no current item rather than keeping the previous choice, so a
    // stale value is not saved back.
    box->setCurrentIndex(-1);
    return false;
}

// Accepts a digit or an upper- or lower-case X; it is used only for cell 9 of the parent company's
// organisation code.
bool isDigitOrX(QChar c)
{
    return TCodeCells::Digit(c) || c == QLatin1Char('X') || c == QLatin1Char('x');
}

} // namespace

// Order matters here: the page is opened and laid out, then lists are filled, columns bound and
// behaviour wired. Only after that is the form cleared and finished, and the modified flag reset
// so setup itself never counts as an edit.
Ttable_2_Form::Ttable_2_Form(QWidget *parent)
    : TEntryForm(parent)
{
    setObjectName(QStringLiteral("table_2_Form"));
    // Opens table tb_dj_01 as registration page 2 with marks always shown and the given code.
    TFormOpening opening = RegistrationPage(QStringLiteral("tb_dj_01"), 2, TMarkMode::Always, QStringLiteral("dj11"));
    // This page never creates a record id; `LoadRecord` must receive one made elsewhere.
    opening.makesRecordId = false;
    open(opening);
    setFixedWidth(kRegistrationFormWidth);

    auto *page = new QVBoxLayout(this);
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("第一部分  企业基本信息")));
    page->addWidget(buildIdentity());
    page->addWidget(buildAddresses());
    page->addWidget(buildPark());
    page->addWidget(buildFigures());
    page->addWidget(MakeSaveButtons(this));
    page->addStretch();

    // Lists must exist and be filled before `bindColumns`, whose setters choose items in them by
    // code.
    fillCodeLists();
    bindColumns();
    wireBehaviour();
    // Clearing triggers `afterClear`, which sets both radio pairs to "no" and so leaves the gated
    // parent and park fields in their off state.
    ClearRecord();
    finishSetup();
    setModified(false);
    // The design height is the larger of 780 and the laid-out size hint.
    setDesignHeight(qMax(780, sizeHint().height()));
}

// ---------------------------------------------------------------- layout

QWidget *Ttable_2_Form::buildIdentity()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("企业基本信息"));
    QGridLayout *g = MakeFieldGrid(box);
    ED_qydm = MakeLine(box, QStringLiteral("ED_qydm"));
    ED_fddbr = MakeLine(box, QStringLiteral("ED_fddbr"));
    // Eleven organisation-code cells filled only from the application header, so they are disabled
    // here.
    m_orgCells = new TCodeCells(QStringLiteral("ED_JGDM_"), 11, box);
    // Name and legal representative are read-only because `CopyApplicationHeader` supplies them.
    for (QLineEdit *w : {ED_qydm, ED_fddbr})
        w->setReadOnly(true);
    m_orgCells->setEnabled(false);
    ED_gszcID = MakeLine(box, QStringLiteral("ED_gszcID"));
    ED_gszcID->setToolTip(QStringLiteral("15位数字：14位本体码加1位校验码，按营业执照填写"));
    ED_yyqx = MakeLine(box, QStringLiteral("ED_yyqx"));
    ED_yyqx->setToolTip(QStringLiteral("按营业执照填写"));
    // Radio pair whose first button means a parent company exists; many getters and setters below
    // consult `m_parent.isFirst()`.
    m_parent = MakeRadioPair(box, QStringLiteral("ck_mgs_Y"), QStringLiteral("有"), QStringLiteral("ck_mgs_N"),
                             QStringLiteral("无"));
    btn_licence_attach = MakeButton(box, QStringLiteral("btn_yyzz_attach"), QStringLiteral("附营业执照复印件"));
    m_parent.box->setToolTip(QStringLiteral("有母公司的填写母公司全称、组织机构代码和隶属关系；多级母公司另附说明"));
    com_lsgx = list(box, QStringLiteral("com_lsgx"), 220);
    ED_MQYMC = MakeLine(box, QStringLiteral("ED_MQYMC"));
    // Parent organisation-code cells keep case, and cell 9 also takes X, so a code such as eight
    // digits plus X can be typed.
    m_parentCells = new TCodeCells(QStringLiteral("ED_MJGDM_"), 11, box);
    m_parentCells->setKeepCase(true);
    m_parentCells->setAccept(9, isDigitOrX);

    AddField(g, 0, 0, QStringLiteral("企业名称："), ED_qydm, 3);
    AddField(g, 1, 0, QStringLiteral("组织机构代码 ："), m_orgCells);
    AddField(g, 1, 2, QStringLiteral("法定代表人 ："), ED_fddbr);
    AddField(g, 2, 0, QStringLiteral("工商注册号："), ED_gszcID);
    AddField(g, 2, 2, QStringLiteral("营业期限 ："), ED_yyqx);
    g->addWidget(btn_licence_attach, 3, 3, Qt::AlignRight);
    AddField(g, 3, 0, QStringLiteral("是否有母公司"), m_parent.box);
    AddField(g, 4, 0, QStringLiteral("隶属关系 ："), com_lsgx);
    AddField(g, 5, 0, QStringLiteral("母公司名称"), ED_MQYMC, 3);
    AddField(g, 6, 0, QStringLiteral("母公司组织机构代码"), m_parentCells);
    return box;
}

QWidget *Ttable_2_Form::buildAddresses()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("地址与位置"));
    QGridLayout *g = MakeFieldGrid(box);
    zc_sheng = list(box, QStringLiteral("zc_sheng"), 150);
    zc_shi = list(box, QStringLiteral("zc_shi"), 150);
    zc_xian = list(box, QStringLiteral("zc_xian"), 150);
    sc_sheng = list(box, QStringLiteral("sc_sheng"), 150);
    sc_shi = list(box, QStringLiteral("sc_shi"), 150);
    sc_xian = list(box, QStringLiteral("sc_xian"), 150);
    zc_xiang = MakeLine(box, QStringLiteral("zc_xiang"));
    zc_jiedao = MakeLine(box, QStringLiteral("zc_jiedao"));
    zc_hao = MakeLine(box, QStringLiteral("zc_hao"));
    sc_xiang = MakeLine(box, QStringLiteral("sc_xiang"));
    sc_jiedao = MakeLine(box, QStringLiteral("sc_jiedao"));
    sc_hao = MakeLine(box, QStringLiteral("sc_hao"));
    zc_xian->setToolTip(QStringLiteral("按营业执照填写"));
    sc_xian->setToolTip(QStringLiteral("生产设施实际所在地，填写至街道和门牌号"));
    // Six county-code cells are display only and are filled by `ShowCountyCode` from the
    // production address's county.
    m_regionCells = new TCodeCells(QStringLiteral("xzqh_"), 6, box);
    m_regionCells->setEnabled(false);
    m_postCells = new TCodeCells(QStringLiteral("postcode_"), 6, box);
    // Postal code cells take digits only; `runChecks` later demands all six.
    m_postCells->setAcceptAll(&TCodeCells::Digit);
    ED_jd_d = MakeLine(box, QStringLiteral("ED_jd_d"));
    ED_jd_f = MakeLine(box, QStringLiteral("ED_jd_f"));
    ED_jd_m = MakeLine(box, QStringLiteral("ED_jd_m"));
    ED_wd_d = MakeLine(box, QStringLiteral("ED_wd_d"));
    ED_wd_f = MakeLine(box, QStringLiteral("ED_wd_f"));
    ED_wd_m = MakeLine(box, QStringLiteral("ED_wd_m"));

    // Builds the two-row address block shared by the registered and production addresses:
    // province, city and county lists on the first row, then township, street and number.
    const auto address = [box](QComboBox *p, QComboBox *c, QComboBox *x, QLineEdit *xiang, QLineEdit *jd, QLineEdit *hao) {
        xiang->setFixedWidth(170);
        jd->setFixedWidth(200);
        hao->setFixedWidth(90);
        auto *w = new QWidget(box);
        w->setProperty("tall", true); // two lines: the caption stands at the top
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(MakeRow(w, {p, text(QStringLiteral("省")), c, text(QStringLiteral("市")), x, text(QStringLiteral("县"))}));
        v->addWidget(MakeRow(w, {xiang, text(QStringLiteral("乡（镇）")), jd, text(QStringLiteral("街（道，路）")), hao,
                             text(QStringLiteral("号"))}));
        return w;
    };
    // Builds a degrees, minutes and seconds row with three 46-pixel boxes, used for both centre
    // longitude and latitude.
    const auto degrees = [box](QLineEdit *d, QLineEdit *f, QLineEdit *m) {
        for (QLineEdit *e : {d, f, m})
            e->setFixedWidth(46);
        return MakeRow(box, {d, text(QStringLiteral("°")), f, text(QStringLiteral("′")), m, text(QStringLiteral("″"))});
    };
    AddField(g, 0, 0, QStringLiteral("企业注册地址："), address(zc_sheng, zc_shi, zc_xian, zc_xiang, zc_jiedao, zc_hao), 3);
    AddField(g, 1, 0, QStringLiteral("生产设施地址："), address(sc_sheng, sc_shi, sc_xian, sc_xiang, sc_jiedao, sc_hao), 3);
    AddField(g, 2, 0, QStringLiteral("行政区划代码："), m_regionCells);
    AddField(g, 2, 2, QStringLiteral("邮政编码："), m_postCells);
    AddField(g, 3, 0, QStringLiteral("中心经度："), degrees(ED_jd_d, ED_jd_f, ED_jd_m));
    AddField(g, 3, 2, QStringLiteral("中心纬度："), degrees(ED_wd_d, ED_wd_f, ED_wd_m));
    return box;
}

QWidget *Ttable_2_Form::buildPark()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("工业园区"));
    box->setToolTip(QStringLiteral("位于政府设立的化工园区、工业园区、开发区或集中区内的选“是”，并填写园区级别和名称；"
                                   "园区代码仅国家级和省级园区按名录填写"));
    QGridLayout *g = MakeFieldGrid(box);
    m_park = MakeRadioPair(box, QStringLiteral("gyyq_y"), QStringLiteral("是"), QStringLiteral("gyyq_N"),
                           QStringLiteral("否"));
    yqjb_gj = new QRadioButton(QStringLiteral("国家级"));
    yqjb_gj->setObjectName(QStringLiteral("yqjb_gj"));
    yqjb_sheng = new QRadioButton(QStringLiteral("省级"));
    yqjb_sheng->setObjectName(QStringLiteral("yqjb_sheng"));
    yqjb_shi = new QRadioButton(QStringLiteral("市级"));
    yqjb_shi->setObjectName(QStringLiteral("yqjb_shi"));
    yqjb_qt = new QRadioButton(QStringLiteral("其他"));
    yqjb_qt->setObjectName(QStringLiteral("yqjb_qt"));
    ED_yujb_qt = MakeLine(box, QStringLiteral("ED_yujb_qt"));
    ED_yujb_qt->setFixedWidth(200);
    QWidget *levels = MakeRow(box, {yqjb_gj, yqjb_sheng, yqjb_shi, yqjb_qt, ED_yujb_qt});
    ed_yqmc = MakeLine(box, QStringLiteral("ed_yqmc"));
    // Park code cells are digits only; they are filled by hand or by `PickPark`.
    m_parkCells = new TCodeCells(QStringLiteral("yudm_"), 6, box);
    m_parkCells->setAcceptAll(&TCodeCells::Digit);
    // The picker button takes no focus so tabbing passes from the cells straight on.
    local_yqdm_btn = MakeSmallButton(box, QStringLiteral("local_yqdm_btn"), QStringLiteral("…"));
    local_yqdm_btn->setFixedWidth(30);
    local_yqdm_btn->setFocusPolicy(Qt::NoFocus);
    auto *code = new QWidget(box);
    auto *cl = new QHBoxLayout(code);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(m_parkCells);
    cl->addWidget(local_yqdm_btn);
    cl->addStretch();
    AddField(g, 0, 0, QStringLiteral("进入工业园区情况："), m_park.box);
    AddField(g, 1, 0, QStringLiteral("工业园区级别："), levels, 3);
    AddField(g, 2, 0, QStringLiteral("所在工业园区名称："), ed_yqmc);
    AddField(g, 2, 2, QStringLiteral("工业园区代码："), code);
    return box;
}

QWidget *Ttable_2_Form::buildFigures()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("行业、类型与规模"));
    QGridLayout *g = MakeFieldGrid(box);
    ED_hymc = MakeLine(box, QStringLiteral("ED_hymc"));
    ED_hymc->setReadOnly(true);
    ED_hydm = MakeLine(box, QStringLiteral("ED_hydm"));
    ED_hydm->setToolTip(QStringLiteral("按GB/T 4754-2011填写到小类（四位代码）"));
    ED_hydm->setFixedWidth(120);
    hyfl_dm = MakeSmallButton(box, QStringLiteral("hyfl_dm"), QStringLiteral("…"));
    hyfl_dm->setFixedWidth(30);
    hyfl_dm->setFocusPolicy(Qt::NoFocus);
    ed_djzclx = MakeLine(box, QStringLiteral("ed_djzclx"));
    ed_djzclx->setReadOnly(true);
    ed_djzclxdm = list(box, QStringLiteral("ed_djzclxdm"), 220);
    ed_djzclxdm->setToolTip(QStringLiteral("按登记注册类型代码表选择"));
    // The third argument of `MakeLine` is passed per field, e.g. 12 for capital and 4 for
    // production hours.
    ED_zczj = MakeLine(box, QStringLiteral("ED_zczj"), 12);
    ed_gyzcz = MakeLine(box, QStringLiteral("ed_gyzcz"), 12);
    ed_cqmj = MakeLine(box, QStringLiteral("ed_cqmj"), 12);
    ed_qyrs = MakeLine(box, QStringLiteral("ed_qyrs"), 9);
    ed_scsj = MakeLine(box, QStringLiteral("ed_scsj"), 4);
    ED_zczj->setToolTip(QStringLiteral("单位：万元，取整数"));
    ed_gyzcz->setToolTip(QStringLiteral("单位：万元，取整数"));
    ed_cqmj->setToolTip(QStringLiteral("单位：平方米，附总平面布置图"));
    ed_qyrs->setToolTip(QStringLiteral("上年末企业人数"));
    ed_scsj->setToolTip(QStringLiteral("上年度生产时间（小时），0～8760"));
    com_qygm = list(box, QStringLiteral("com_qygm"), 160);
    com_qygm->setToolTip(QStringLiteral("1大型，2中型，3小型，4微型"));
    ed_KYSJ_YEAR = MakeLine(box, QStringLiteral("ed_KYSJ_YEAR"), 4);
    ed_KYSJ_MOOM = MakeLine(box, QStringLiteral("ed_KYSJ_MOOM"), 4);
    ed_GJSJ_YEAR = MakeLine(box, QStringLiteral("ed_GJSJ_YEAR"), 4);
    ed_GJSJ_MOOM = MakeLine(box, QStringLiteral("ed_GJSJ_MOOM"), 2);
    ed_KYSJ_YEAR->setToolTip(QStringLiteral("营业执照日期；1949年以前成立的填最早开业时间"));
    ed_GJSJ_YEAR->setToolTip(QStringLiteral("最近一次涉及危险化学品的改扩建项目环评批复时间，无环评的填开工时间；没有则不填"));
    // Years are wider than months; the two month boxes are created with different lengths, 4 and
    // 2.
    for (QLineEdit *e : {ed_KYSJ_YEAR, ed_GJSJ_YEAR})
        e->setFixedWidth(60);
    for (QLineEdit *e : {ed_KYSJ_MOOM, ed_GJSJ_MOOM})
        e->setFixedWidth(46);
    btn_plan_attach = MakeButton(box, QStringLiteral("btn_zpm_attach"), QStringLiteral("附总平面布置图"));
    auto *area = new QLabel(QStringLiteral("厂区面积（㎡）\n（附总平面布置图）"), box);
    area->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    AddField(g, 0, 0, QStringLiteral("行业分类名称："), ED_hymc);
    AddField(g, 0, 2, QStringLiteral("行业分类代码："), MakeRow(box, {ED_hydm, hyfl_dm}));
    AddField(g, 1, 0, QStringLiteral("登记注册类型名称："), ed_djzclx);
    AddField(g, 1, 2, QStringLiteral("登记注册类型代码："), ed_djzclxdm);
    AddField(g, 2, 0, QStringLiteral("注册资金(万元)："), ED_zczj);
    AddField(g, 2, 2, QStringLiteral("工业总产值(万元)："), ed_gyzcz);
    g->addWidget(area, 3, 0);
    g->addWidget(MakeRow(box, {ed_cqmj, btn_plan_attach}), 3, 1);
    AddField(g, 3, 2, QStringLiteral("企业人数（人）："), ed_qyrs);
    AddField(g, 4, 0, QStringLiteral("年生产时间(小时）："), ed_scsj);
    AddField(g, 4, 2, QStringLiteral("企业规模："), com_qygm);
    AddField(g, 5, 0, QStringLiteral("开业时间："), MakeRow(box, {ed_KYSJ_YEAR, text(QStringLiteral("年")), ed_KYSJ_MOOM, text(QStringLiteral("月"))}));
    AddField(g, 5, 2, QStringLiteral("最近改扩建时间："), MakeRow(box, {ed_GJSJ_YEAR, text(QStringLiteral("年")), ed_GJSJ_MOOM, text(QStringLiteral("月"))}));
    return box;
}

// Fills the three code lists, with the placeholder only on affiliation and registration type, and
// creates one region chain per address.
void Ttable_2_Form::fillCodeLists()
{
    FillCodeList(com_lsgx, TCodeList::Subordination, kChoose);
    FillCodeList(ed_djzclxdm, TCodeList::RegistrationType, kChoose);
    FillCodeList(com_qygm, TCodeList::EnterpriseSize);
    m_registered = new TRegionChain(zc_sheng, zc_shi, zc_xian, QString(), this);
    m_production = new TRegionChain(sc_sheng, sc_shi, sc_xian, QString(), this);
    // Region chains are filled only when `DMOD` is set; without it the province lists stay empty
    // and the address checks fail.
    if (DMOD) {
        m_registered->Fill();
        m_production->Fill();
    }
}

// ---------------------------------------------------------------- columns

void Ttable_2_Form::bindColumns()
{
    // Each binding names a column. `text` and `number` tie it to a line edit. `value` takes a
    // getter, an optional setter and a mode. Its `include` predicate decides per save whether the
    // column is written.
    TFieldSet &f = fields();
    // Makes a getter for a list's chosen item, either its code part or its name part, passed
    // through `SqlText`; the placeholder or no choice gives `SqlText` of an empty string.
    const auto item = [](QComboBox *box, bool code) {
        return [box, code] {
            const QString i = chosenItem(box);
            return SqlText(code ? ItemCode(i) : ItemName(i));
        };
    };
    // Include predicate that is true whenever the list has any current item, the placeholder
    // included.
    const auto chosen = [](QComboBox *box) { return [box] { return box->currentIndex() >= 0; }; };

    f.text(QStringLiteral("gszch"), ED_gszcID);
    ED_gszcID->setMaxLength(15);
    f.text(QStringLiteral("yyqx"), ED_yyqx);
    // Stored as `FlagToText` of the "yes" radio; loading treats only "1" as yes and anything else
    // as no.
    f.value(QStringLiteral("IS_MGS"), [this] { return FlagToText(m_parent.isFirst()); },
            [this](const QString &v) { SetParentCompany(v == QLatin1String("1")); });
    // Written only when a parent exists. On load the item is chosen only if the "yes" radio is
    // already checked when the setter runs.
    f.value(QStringLiteral("lsgx_code"), [this] { return m_parent.isFirst() ? ItemCode(chosenItem(com_lsgx)) : QString(); },
            [this](const QString &v) {
                if (m_parent.isFirst())
                    chooseByCode(com_lsgx, v);
            })
        .include = chosen(com_lsgx);
    // Name half of the affiliation, write-only: loading restores the list from `lsgx_code` alone.
    f.value(QStringLiteral("lsgx_name"), item(com_lsgx, false)).include = chosen(com_lsgx);
    // The parent name is always read from the box, but on load it is set only while the "yes"
    // radio is checked.
    f.value(QStringLiteral("Mqymc"), [this] { return SqlText(ED_MQYMC->text()); },
            [this](const QString &v) {
                if (m_parent.isFirst())
                    ED_MQYMC->setText(v);
            },
            TFieldBinding::WhenNotEmpty);
    // Getter and setter both go through the `m_parent` gate, so with "no" chosen the code reads as
    // empty and loads are ignored.
    f.value(QStringLiteral("Mzzjgdm"), [this] { return GetParentOrgCode(); },
            [this](const QString &v) { SetParentOrgCode(v); }, TFieldBinding::WhenNotEmpty);
    // Only the county code is stored per address; loading it drives the whole province, city and
    // county chain.
    f.value(QStringLiteral("zc_xzqh"), [this] { return ChosenRegionCode(zc_xian); },
            [this](const QString &v) { SelectAddressRegion(Address::Registered, v); }, TFieldBinding::WhenNotEmpty);
    // Loading the production county also copies its digits into the six display cells.
    f.value(QStringLiteral("sc_xzqh"), [this] { return ChosenRegionCode(sc_xian); },
            [this](const QString &v) {
                SelectAddressRegion(Address::Production, v);
                ShowCountyCode(v);
            },
            TFieldBinding::WhenNotEmpty);
    // The region names are written for the record; the lists are driven by the codes alone.
    const QList<QPair<QString, QComboBox *>> names = {{QStringLiteral("zc_sheng"), zc_sheng}, {QStringLiteral("zc_shi"), zc_shi},
                                                      {QStringLiteral("zc_xian"), zc_xian},   {QStringLiteral("sc_sheng"), sc_sheng},
                                                      {QStringLiteral("sc_shi"), sc_shi},     {QStringLiteral("sc_xian"), sc_xian}};
    // Each name column is written from its list and has no setter.
    for (const auto &n : names)
        f.value(n.first, [box = n.second] { return ChosenRegionName(box); }, {}, TFieldBinding::WhenNotEmpty);
    f.text(QStringLiteral("zc_xiang"), zc_xiang);
    f.text(QStringLiteral("zc_jd"), zc_jiedao);
    f.text(QStringLiteral("zc_hao"), zc_hao);
    f.text(QStringLiteral("sc_xiang"), sc_xiang);
    f.text(QStringLiteral("sc_jd"), sc_jiedao);
    f.text(QStringLiteral("sc_hao"), sc_hao);
    // The postal code is bound through getter and setter over the six cells.
    f.value(QStringLiteral("postCode"), [this] { return GetPostCode(); }, [this](const QString &v) { SetPostCode(v); },
            TFieldBinding::WhenNotEmpty);
    const QList<QPair<QString, QLineEdit *>> centre = {{QStringLiteral("zxjd_d"), ED_jd_d}, {QStringLiteral("zxjd_f"), ED_jd_f},
                                                       {QStringLiteral("zxjd_m"), ED_jd_m}, {QStringLiteral("zxwd_d"), ED_wd_d},
                                                       {QStringLiteral("zxwd_f"), ED_wd_f}, {QStringLiteral("zxwd_m"), ED_wd_m}};
    // Binds each coordinate part and caps its length. Columns ending in "_d" get 3 characters,
    // e.g. zxjd_d for up to 135 degrees, and the others 2, e.g. zxjd_f for minutes 0 to 59.
    for (const auto &c : centre) {
        f.text(c.first, c.second);
        c.second->setMaxLength(c.first.endsWith(QLatin1String("_d")) ? 3 : 2);
    }
    // The park flag follows the same "1" rule as `IS_MGS`.
    f.value(QStringLiteral("jrgyyq"), [this] { return FlagToText(m_park.isFirst()); },
            [this](const QString &v) { SetInPark(v == QLatin1String("1")); });
    // The level is stored as 1 to 4 from `ParkLevelCode`. On load a single character from "1" to
    // "4" checks the button at that index minus one, e.g. "3" checks yqjb_shi. "0", "5" or "12"
    // change nothing, and nothing changes unless the park radio is on "yes".
    f.value(QStringLiteral("yqjb"), [this] { return ParkLevelCode(); },
            [this](const QString &v) {
                const QList<QAbstractButton *> levels = levelButtons();
                const int n = v.toInt();
                if (m_park.isFirst() && v.size() == 1 && n >= 1 && n <= 4)
                    levels.at(n - 1)->setChecked(true);
            })
        .include = [this] { return m_park.isFirst(); };
    // The "other" text is written only when in a park, "其他" is checked and the trimmed text is
    // non-empty.
    f.value(QStringLiteral("yqjb_qt"), [this] { return SqlText(ED_yujb_qt->text()); },
            [this](const QString &v) { ED_yujb_qt->setText(v); })
        .include = [this] { return m_park.isFirst() && yqjb_qt->isChecked() && !SqlText(ED_yujb_qt->text()).isEmpty(); };
    // The park name is written only inside a park and when its trimmed text is non-empty.
    f.value(QStringLiteral("gyyq_mc"), [this] { return SqlText(ed_yqmc->text()); },
            [this](const QString &v) { ed_yqmc->setText(v); })
        .include = [this] { return m_park.isFirst() && !SqlText(ed_yqmc->text()).isEmpty(); };
    // The park code is written only inside a park and when the name box is non-empty; the getter
    // also returns empty outside a park.
    f.value(QStringLiteral("gyyq_dm"), [this] { return GetParkCode(); }, [this](const QString &v) { SetParkCode(v); })
        .include = [this] { return m_park.isFirst() && !ed_yqmc->text().isEmpty(); };
    f.text(QStringLiteral("hyfl_mc"), ED_hymc);
    f.text(QStringLiteral("hyfl_dm"), ED_hydm);
    f.text(QStringLiteral("djzclx_mc"), ed_djzclx);
    // Loading the registration-type code selects its item and, on a match, fills the name box from
    // the item's name part.
    f.value(QStringLiteral("djzclx_dm"), item(ed_djzclxdm, true),
            [this](const QString &v) {
                if (chooseByCode(ed_djzclxdm, v))
                    ed_djzclx->setText(ItemName(ed_djzclxdm->currentText()));
            },
            TFieldBinding::WhenNotEmpty);
    // Five numeric figures, each limited while typing to the characters 0 to 9 and bound with
    // `number`.
    for (const auto &n : QList<QPair<QString, QLineEdit *>>{{QStringLiteral("zczj"), ED_zczj},
                                                            {QStringLiteral("gyzcz"), ed_gyzcz},
                                                            {QStringLiteral("cqmj"), ed_cqmj},
                                                            {QStringLiteral("qyrs"), ed_qyrs},
                                                            {QStringLiteral("scsj"), ed_scsj}}) {
        f.number(n.first, n.second);
        AllowOnly(n.second, QStringLiteral("0-9"));
    }
    // The size code's setter chooses by code; its name column below is write-only.
    f.value(QStringLiteral("qygm_dm"), item(com_qygm, true), [this](const QString &v) { chooseByCode(com_qygm, v); })
        .include = chosen(com_qygm);
    f.value(QStringLiteral("qygm_mc"), item(com_qygm, false)).include = chosen(com_qygm);
    const QList<QPair<QString, QLineEdit *>> dates = {{QStringLiteral("kysj_y"), ed_KYSJ_YEAR},
                                                      {QStringLiteral("kysj_m"), ed_KYSJ_MOOM},
                                                      {QStringLiteral("gjsj_y"), ed_GJSJ_YEAR},
                                                      {QStringLiteral("gjsj_m"), ed_GJSJ_MOOM}};
    // Dates are stored as the trimmed text of each box, with mode `WhenNotEmpty`.
    for (const auto &d : dates)
        f.value(d.first, [box = d.second] { return box->text().trimmed(); },
                [box = d.second](const QString &v) { box->setText(v); }, TFieldBinding::WhenNotEmpty);
    // Coordinates and date parts accept digits only; range checks happen on leaving the box.
    for (QLineEdit *e : {ED_jd_d, ED_jd_f, ED_jd_m, ED_wd_d, ED_wd_f, ED_wd_m, ed_KYSJ_YEAR, ed_KYSJ_MOOM, ed_GJSJ_YEAR,
                         ed_GJSJ_MOOM})
        AllowOnly(e, QStringLiteral("0-9"));
}

// ---------------------------------------------------------------- behaviour

void Ttable_2_Form::wireBehaviour()
{
    // Gate tying the parent radio pair to the affiliation list, parent name and parent code cells.
    m_parentGate = new TGate(m_parent, {com_lsgx, ED_MQYMC, m_parentCells}, this);
    QList<QWidget *> park;
    for (QAbstractButton *b : levelButtons())
        park << b;
    park << ED_yujb_qt << ed_yqmc << m_parkCells;
    // Park gate over the level radios, the "other" box, the name and code cells, also showing the
    // picker button. Each time it applies, the "other" box is shown only if "其他" is checked.
    m_parkGate = &(new TGate(m_park, park, this))->shows({local_yqdm_btn}).onApply([this] {
        ED_yujb_qt->setVisible(yqjb_qt->isChecked());
    });
    // The four level radios get their own group, so checking one unchecks only the other three and
    // not the yes/no pairs.
    auto *levels = new QButtonGroup(this);
    for (QAbstractButton *b : levelButtons())
        levels->addButton(b);
    // "其他" shows its box; leaving "其他" empties and hides it.
    connect(yqjb_qt, &QRadioButton::toggled, this, [this](bool on) {
        ED_yujb_qt->setVisible(on);
        if (!on)
            ED_yujb_qt->clear();
    });
    // Keeps the read-only registration-type name in step with the list; choosing the placeholder
    // or nothing shows `ItemName` of an empty string.
    connect(ed_djzclxdm, &QComboBox::currentIndexChanged, this,
            [this] { ed_djzclx->setText(ItemName(chosenItem(ed_djzclxdm))); });
    // Refreshes the county display cells from the production county, ignoring an empty choice so
    // the cells are not wiped.
    const auto showCounty = [this] {
        if (!ChosenRegionCode(sc_xian).isEmpty())
            ShowCountyCode(ChosenRegionCode(sc_xian));
    };
    // `activated` also fires when the user picks the item already shown, so the cells are
    // refreshed even without an index change.
    connect(sc_xian, &QComboBox::currentIndexChanged, this, showCounty);
    connect(sc_xian, &QComboBox::activated, this, showCounty);
    // Each attachment button opens attachments for this form under its own code string.
    OpenAttachmentsOn(btn_licence_attach, this, QStringLiteral("01"));
    OpenAttachmentsOn(btn_plan_attach, this, QStringLiteral("07"));
    // Industry code helper over the code box, the read-only name box and the picker button; a pick
    // marks the form modified.
    m_industry = new TIndustryCode(ED_hydm, ED_hymc, hyfl_dm, this);
    connect(m_industry, &TIndustryCode::picked, this, [this] { setModified(true); });
    connect(local_yqdm_btn, &QPushButton::clicked, this, &Ttable_2_Form::PickPark);

    // Longitude degrees 73 to 135 and latitude degrees 4 to 53 only warn. Minutes, seconds, hours,
    // years and months are cleared when out of range.
    checkRangeOnLeave(ED_jd_d, 73, 135, QStringLiteral("经度的范围：东经73°~ 东经135°"), true);
    checkRangeOnLeave(ED_wd_d, 4, 53, QStringLiteral("纬度范围：北纬4°~北纬53°"), true);
    checkRangeOnLeave(ED_jd_f, 0, 59, QStringLiteral("分填写不正确!"), false);
    checkRangeOnLeave(ED_wd_f, 0, 59, QStringLiteral("分填写不正确!"), false);
    checkRangeOnLeave(ED_jd_m, 0, 59, QStringLiteral("秒填写不正确!"), false);
    checkRangeOnLeave(ED_wd_m, 0, 59, QStringLiteral("秒填写不正确!"), false);
    checkRangeOnLeave(ed_scsj, 0, 8760, QStringLiteral("数据应在0-8760之间!"), false);
    // The year limit is taken once, when the form is built.
    const int thisYear = QDate::currentDate().year();
    checkRangeOnLeave(ed_KYSJ_YEAR, 1900, thisYear, QStringLiteral("年度填写不正确!"), false);
    checkRangeOnLeave(ed_GJSJ_YEAR, 1900, thisYear, QStringLiteral("年度填写不正确!"), false);
    checkRangeOnLeave(ed_KYSJ_MOOM, 0, 12, QStringLiteral("月份填写不正确!"), false);
    checkRangeOnLeave(ed_GJSJ_MOOM, 0, 12, QStringLiteral("月份填写不正确!"), false);
}

// Registers an on-leave check on the box. Empty text passes. Text that parses to an int within
// low..high, inclusive, passes. Otherwise a warning leaves the text and returns false when
// `warnAndStay` is set, and an information box clears the box and returns true when it is not.
void Ttable_2_Form::checkRangeOnLeave(QLineEdit *box, int low, int high, const QString &message, bool warnAndStay)
{
    OnLeave(box, [this, box, low, high, message, warnAndStay] {
        const QString t = box->text().trimmed();
        // Empty is allowed here; required fields are enforced by `runChecks`.
        if (t.isEmpty())
            return true;
        bool ok = false;
        const int v = t.toInt(&ok);
        if (ok && v >= low && v <= high)
            return true;
        // For example, 140 in ED_jd_d is outside 73..135 and takes this path.
        if (warnAndStay) {
            // A coordinate out of range is only a warning: the value stays for the user to mend.
            Share().WarnBox(message, QStringLiteral("警告"), this);
            return false;
        }
        // For example, 13 in a month box, outside 0..12, shows the box, then the text is cleared;
        // the button pressed does not change that.
        Share().ShowMessageBox(message, QStringLiteral("提示"), QMessageBox::Information,
                               QMessageBox::Ok | QMessageBox::Cancel, this);
        box->clear();
        return true;
    });
}

// Fixed order that maps index i to level code i+1: national, provincial, city, other.
QList<QAbstractButton *> Ttable_2_Form::levelButtons() const
{
    return {yqjb_gj, yqjb_sheng, yqjb_shi, yqjb_qt};
}

// Reads as empty whenever the parent radio is on "no", whatever the cells hold.
QString Ttable_2_Form::GetParentOrgCode() const
{
    return m_parent.isFirst() ? m_parentCells->text() : QString();
}

void Ttable_2_Form::SetParentOrgCode(const QString &text)
{
    if (m_parent.isFirst())
        m_parentCells->setText(text);
}

QString Ttable_2_Form::GetPostCode() const
{
    return m_postCells->text();
}

void Ttable_2_Form::SetPostCode(const QString &text)
{
    m_postCells->setText(text);
}

// Reads as empty whenever the park radio is on "no".
QString Ttable_2_Form::GetParkCode() const
{
    return m_park.isFirst() ? m_parkCells->text() : QString();
}

// Writes one character per cell up to six, e.g. "3210009" fills only "321000".
void Ttable_2_Form::SetParkCode(const QString &text)
{
    // Cells beyond the text keep what they hold.
    for (int n = 1; n <= qMin(int(text.size()), m_parkCells->count()); ++n)
        m_parkCells->cell(n)->setText(text.at(n - 1));
}

// Copies the code's first six characters into the display cells; shorter codes leave later cells
// as they were.
void Ttable_2_Form::ShowCountyCode(const QString &code)
{
    for (int n = 1; n <= qMin(int(code.size()), m_regionCells->count()); ++n)
        m_regionCells->cell(n)->setText(code.at(n - 1));
}

// An empty code is ignored, so the chain keeps its current province, city and county.
void Ttable_2_Form::SelectAddressRegion(Address address, const QString &code)
{
    if (code.isEmpty())
        return;
    (address == Address::Registered ? m_registered : m_production)->SelectRegion(code);
}

// Returns "1" to "4" for the first checked level button, e.g. yqjb_sheng gives "2", or empty when
// none is checked.
QString Ttable_2_Form::ParkLevelCode() const
{
    const QList<QAbstractButton *> levels = levelButtons();
    for (int i = 0; i < levels.size(); ++i)
        if (levels.at(i)->isChecked())
            return QString::number(i + 1);
    return QString();
}

// Copies name, legal representative and up to eleven organisation-code cells from the head data.
// The county from xzqh is used only when no production county is chosen yet, so a stored choice is
// kept.
void Ttable_2_Form::CopyApplicationHeader()
{
    const THeadData h = head();
    if (h.isEmpty())
        return;
    ED_qydm->setText(h.value(QStringLiteral("qymc")).toString());
    ED_fddbr->setText(h.value(QStringLiteral("fddbr")).toString());
    const QStringList cells = h.value(QStringLiteral("orgCells")).toStringList();
    // Stops at whichever is shorter, the eleven cells or the header's list.
    for (int n = 1; n <= m_orgCells->count() && n <= cells.size(); ++n)
        m_orgCells->cell(n)->setText(cells.at(n - 1));
    const QString code = h.value(QStringLiteral("xzqh")).toString();
    if (ChosenRegionCode(sc_xian).isEmpty() && !code.isEmpty()) {
        ShowCountyCode(code);
        SelectAddressRegion(Address::Production, code);
    }
}

// Forwards to the industry helper, which owns the picker and fills the code and name boxes.
void Ttable_2_Form::PickIndustry()
{
    m_industry->pick();
}

Tsel_hy_Form *Ttable_2_Form::industryPicker() const
{
    return m_industry->picker();
}

// The park picker dialog is created on first use and reused afterwards.
void Ttable_2_Form::PickPark()
{
    if (!m_parkPicker)
        m_parkPicker = new Tsel_gyqu_Form(this);
    // The picker is seeded with the current park code, the production county and whether the
    // provincial level is checked.
    m_parkPicker->LoadList(GetParkCode(), ChosenRegionCode(sc_xian), yqjb_sheng->isChecked());
    // Any result other than the dialog's accept result leaves the form untouched.
    if (m_parkPicker->exec() != m_parkPicker->AcceptResult())
        return;
    SetParkCode(m_parkPicker->GetSelCode());
    ed_yqmc->setText(m_parkPicker->GetSelName());
    const QString code = GetParkCode();
    // A code whose third character is "1" checks the national level, e.g. "321000"; any other
    // non-empty code checks provincial, e.g. "322000". A one- or two-character code also checks
    // provincial.
    if (!code.isEmpty())
        (code.size() >= 3 && code.at(2) == QLatin1Char('1') ? yqjb_gj : yqjb_sheng)->setChecked(true);
    setModified(true);
}

// ---------------------------------------------------------------- load, checks, print

void Ttable_2_Form::afterClear()
{
    // Both pairs set to "no" after every clear, so the gated parent and park fields start switched
    // off.
    SetParentCompany(false);
    SetInPark(false);
}

// Loads through the base class when an id is given. With an empty id the form is cleared, filled
// from the header and left with an empty id and a warning box, unmodified.
void Ttable_2_Form::LoadRecord(const QString &iid)
{
    if (!iid.isEmpty()) {
        TEntryForm::LoadRecord(iid);
        return;
    }
    ClearRecord();
    CopyApplicationHeader();
    setIid(QString());
    Share().WarnBox(QStringLiteral("系统创建系统UUID失败！本系统不能正确使用，请联系系统管理员。"), QStringLiteral("警告"),
                    this);
    setModified(false);
}

// Runs after the base load, so the header fields overwrite whatever the record held.
void Ttable_2_Form::loadExtra(const QSqlRecord &)
{
    // The application form's header as it stands; its county only when none is stored.
    CopyApplicationHeader();
}

// Checks in a fixed order and returns the first failure's message, or empty when all pass. The
// order is: licence fields, both addresses, industry code, parent company, postcode, centre
// coordinates, park, registration type, figures, size, then optional dates.
QString Ttable_2_Form::runChecks()
{
    // `empty` counts spaces as content; `blank` trims first. Only township, street and parent name
    // use `blank`.
    const auto empty = [](QLineEdit *e) { return e->text().isEmpty(); };
    const auto blank = [](QLineEdit *e) { return e->text().trimmed().isEmpty(); };
    const auto noChoice = [](QComboBox *b) { return b->currentIndex() < 0; };
    if (empty(ED_gszcID))
        return fail(ED_gszcID, QStringLiteral("工商注册号不能为空！"));
    if (empty(ED_yyqx))
        return fail(ED_yyqx, QStringLiteral("营业期限 不能为空！"));
    // Requires province, city and county choices and non-blank township and street; the house
    // number is not required.
    const auto address = [&](QComboBox *p, QComboBox *c, QComboBox *x, QLineEdit *xiang, QLineEdit *jd) -> QString {
        if (noChoice(p))
            return fail(p, QStringLiteral("省名称不能为空！"));
        if (noChoice(c))
            return fail(c, QStringLiteral("市名称不能为空！"));
        if (noChoice(x))
            return fail(x, QStringLiteral("县名称不能为空！"));
        if (blank(xiang))
            return fail(xiang, QStringLiteral("乡（镇）不能为空！"));
        if (blank(jd))
            return fail(jd, QStringLiteral("街道不能为空！"));
        return QString();
    };
    // The production address is checked only if the registered one passed.
    QString m = address(zc_sheng, zc_shi, zc_xian, zc_xiang, zc_jiedao);
    if (m.isEmpty())
        m = address(sc_sheng, sc_shi, sc_xian, sc_xiang, sc_jiedao);
    if (!m.isEmpty())
        return m;
    if (empty(ED_hydm))
        return fail(ED_hydm, QStringLiteral("行业代码不能为空！"));
    if (m_parent.isFirst()) {
        // Only the first nine parent code cells must be filled; cells 10 and 11 may stay empty.
        if (!m_parentCells->isComplete(1, 9)) {
            const QString message = QStringLiteral("母公司组织机构代码 录入不完整！");
            for (int n = 1; n <= 9; ++n)
                fail(m_parentCells->cell(n), message, false);
            // All nine cells are marked without focus, then focus goes to cell 11.
            m_parentCells->cell(11)->setFocus(Qt::OtherFocusReason);
            return message;
        }
        // "-请选择-" is no affiliation.
        if (chosenItem(com_lsgx).isEmpty())
            return fail(com_lsgx, QStringLiteral("隶属关系 不能为空！"));
        if (blank(ED_MQYMC))
            return fail(ED_MQYMC, QStringLiteral("母公司名称不能为空！"));
    }
    // All six postcode cells must be filled.
    if (!m_postCells->isComplete()) {
        const QString message = QStringLiteral("邮政编码 录入不完整！");
        // Walking from cell 6 down to cell 1 makes cell 1 the last one passed to `fail`.
        for (int n = 6; n >= 1; --n)
            fail(m_postCells->cell(n), message);
        return message;
    }
    // Degrees, minutes and seconds must all be non-empty. On failure all three are marked, with
    // degrees last, since its call alone uses the default last argument and gives the message.
    const auto centre = [&](QLineEdit *d, QLineEdit *f, QLineEdit *s, const QString &message) -> QString {
        if (!empty(d) && !empty(f) && !empty(s))
            return QString();
        fail(s, message, false);
        fail(f, message, false);
        return fail(d, message);
    };
    m = centre(ED_jd_d, ED_jd_f, ED_jd_m, QStringLiteral("中心经度 录入不完整！"));
    if (m.isEmpty())
        m = centre(ED_wd_d, ED_wd_f, ED_wd_m, QStringLiteral("中心纬度 录入不完整！"));
    if (!m.isEmpty())
        return m;
    // Inside a park a level is required, the "other" text when "其他" is checked, and a name; the
    // park code is not required.
    if (m_park.isFirst()) {
        if (ParkLevelCode().isEmpty())
            return QStringLiteral("工业园区级别 录入不完整！");
        if (yqjb_qt->isChecked() && empty(ED_yujb_qt)) {
            ED_yujb_qt->setFocus(Qt::OtherFocusReason);
            return QStringLiteral("其他工业园区说明 录入不完整！");
        }
        if (empty(ed_yqmc)) {
            ed_yqmc->setFocus(Qt::OtherFocusReason);
            return QStringLiteral("工业园区名称 录入不完整！");
        }
    }
    // Unlike the size list, the placeholder counts as not chosen here.
    if (chosenItem(ed_djzclxdm).isEmpty())
        return fail(ed_djzclxdm, QStringLiteral("登记注册类型没有选择！"));
    // Each figure must be non-empty and pass `IsFloat`; the first failure in this order wins.
    const QList<std::tuple<QLineEdit *, QString, QString>> figures = {
        {ED_zczj, QStringLiteral("注册资金(万元)不能为空！"), QStringLiteral("注册资金(万元)输入格式不正确！")},
        {ed_gyzcz, QStringLiteral("工业总产值(万元)不能为空！"), QStringLiteral("工业总产值(万元)输入格式不正确！")},
        {ed_cqmj, QStringLiteral("  厂区面积（㎡） 不能为空！"), QStringLiteral("厂区面积（㎡）输入格式不正确！")},
        {ed_qyrs, QStringLiteral("企业人数（人） 不能为空！"), QStringLiteral("企业人数（人）输入格式不正确！")},
        {ed_scsj, QStringLiteral(" 年生产时间(小时） 不能为空！"), QStringLiteral("年生产时间(小时）输入格式不正确！")}};
    for (const auto &[box, missing, malformed] : figures) {
        if (empty(box))
            return fail(box, missing);
        if (!IsFloat(box->text()))
            return fail(box, malformed);
    }
    // The size list has no placeholder, so only a missing index fails.
    if (noChoice(com_qygm))
        return fail(com_qygm, QStringLiteral("企业规模 不能为空！"));
    // Dates are optional: empty text passes, and non-empty text must pass `IsYear` or `IsMonth`.
    const QList<std::tuple<QLineEdit *, bool, QString>> dates = {
        {ed_KYSJ_YEAR, true, QStringLiteral("开业年度格式不对！")},
        {ed_KYSJ_MOOM, false, QStringLiteral("开业月份格式不对！")},
        {ed_GJSJ_YEAR, true, QStringLiteral("扩建时间年度格式不对！")},
        {ed_GJSJ_MOOM, false, QStringLiteral("扩建时间月份格式不对！")}};
    for (const auto &[box, year, message] : dates) {
        const QString t = box->text().trimmed();
        if (!t.isEmpty() && !(year ? IsYear(t) : IsMonth(t)))
            return fail(box, message);
    }
    return QString();
}

// One data set DJ_11. It holds every column of the header row and the page row, the `AnswerMarks`
// columns for the two yes/no flags, and four boolean columns, one per park level, true when yqjb
// equals its code. The record id is bound to the single placeholder.
TPrintData Ttable_2_Form::printData()
{
    TPrintData data;
    data.setDataSet(QStringLiteral("DJ_11"),
                    TDataSet::FromQuery(QStringLiteral("select A.*, B.*%1, (B.yqjb = '1') as yqjb_gj, (B.yqjb = '2') as yqjb_sheng, "
                                                       "(B.yqjb = '3') as yqjb_shi, (B.yqjb = '4') as yqjb_qt "
                                                       "from tb_dj_00 A left join tb_dj_01 B on A.iid = B.iid where A.iid = ?")
                                            .arg(AnswerMarks({QStringLiteral("IS_MGS"), QStringLiteral("jrgyyq")})),
                                        {iid()}));
    return data;
}
