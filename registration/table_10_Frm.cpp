/*
 * The summary page of hazardous chemicals. Each strip shows one tb_dj_06 row's names, its 生产/使用
 * flags and its quantities. The form splits the rows into two sections by gl_lb: "1" for key
 * chemicals, "2" for the others. The constructor registers each section with a strip factory, fill
 * loads each section from its own query, and printData reads the counts and the numbered lists
 * straight from tb_dj_06 rather than from the strips.
 */
#include "table_10_Frm.h"
#include "DataModule.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSqlRecord>

TChemical_10_Strip::TChemical_10_Strip(QWidget *parent)
    : TSummaryStrip(parent)
{
    setObjectName(QStringLiteral("Chemical_10_EDIT_Form"));
    // A one-line box like the others: a page of 199 rows stays quick to build.
    SP_Memo = addShown(QStringLiteral("SP_Memo"), QStringLiteral("商品名"), 150, QStringLiteral("sp_mc"));
    ed_whmc = addShown(QStringLiteral("ed_whmc"), QStringLiteral("危险化学品品名"), 150, QStringLiteral("whpmc"));
    // Both flags share one column: a bare widget with a zero-margin layout holds the two check
    // boxes and is added as a single column 110 wide.
    auto *activity = new QWidget(this);
    auto *al = new QHBoxLayout(activity);
    al->setContentsMargins(0, 0, 0, 0);
    ck_sc = addShownFlag(activity, QStringLiteral("ck_sc"), QStringLiteral("生产"), QStringLiteral("hd_sc"));
    ck_sy = addShownFlag(activity, QStringLiteral("ck_sy"), QStringLiteral("使用"), QStringLiteral("hd_sy"));
    al->addWidget(ck_sc);
    al->addWidget(ck_sy);
    addColumn(activity, QStringLiteral("活动类型"), 110);
    ed_cn = addShown(QStringLiteral("ed_cn"), QStringLiteral("生产能力\n数量（吨/年）"), 96, QStringLiteral("scnl"), true);
    ed_syl = addShown(QStringLiteral("ed_syl"), QStringLiteral("设计使用量\n数量（吨/年）"), 96, QStringLiteral("sj_syl"), true);
    // The previous year's output and use come from the third year columns, cl_value_3 and
    // sy_value_3.
    en_cl_0 = addShown(QStringLiteral("en_cl_0"), QStringLiteral("上年度产量\n数量（吨/年）"), 96, QStringLiteral("cl_value_3"), true);
    ed_sy_0 = addShown(QStringLiteral("ed_sy_0"), QStringLiteral("上年度用量\n数量（吨/年）"), 96, QStringLiteral("sy_value_3"), true);
    ed_zcl = addShown(QStringLiteral("ed_zcl"), QStringLiteral("上年度最大\n储存量（吨）"), 96, QStringLiteral("sum_zcl"), true);
}

Ttable_10_Form::Ttable_10_Form(QWidget *parent)
    : TChemicalSummaryForm(QStringLiteral("表六  危险化学品基本信息汇总"), QStringLiteral("dj33"), parent)
{
    setObjectName(QStringLiteral("table_10_Form"));
    addSection(QStringLiteral("一、重点环境管理危险化学品（共          种）"), QStringLiteral("ed_ZD_count"),
               [](QWidget *p) { return new TZD_10_EDIT_Form(p); });
    addSection(QStringLiteral("二、其他危险化学品（共            种）"), QStringLiteral("ed_QT_count"),
               [](QWidget *p) { return new TQT_10_EDIT_Form(p); });
    finishSections();
}

QList<TChemical_10_Strip *> Ttable_10_Form::rows(Section section) const
{
    QList<TChemical_10_Strip *> out;
    for (TRowStrip *s : strips(section))
        out << static_cast<TChemical_10_Strip *>(s);
    return out;
}

static QString categoryStatement(const char *category)
{
    // The selected columns match the strip's bound columns. The category is pasted in as a
    // literal, and fill only passes "1" or "2".
    return QStringLiteral("select whpmc,sp_mc,hd_sc,hd_sy,scnl,sj_syl,cl_value_3,sy_value_3,sum_zcl from tb_dj_06 "
                          "where iid = ? and gl_lb = '%1' order by sp_mc asc")
        .arg(QLatin1String(category));
}

void Ttable_10_Form::fill()
{
    // Each lambda sends every record of its query to one section, so the gl_lb filter in the
    // statement alone decides where a row goes.
    fillFrom(categoryStatement("1"), [](const QSqlRecord &) { return KeyChemicals; });
    fillFrom(categoryStatement("2"), [](const QSqlRecord &) { return OtherChemicals; });
}

TPrintData Ttable_10_Form::printData()
{
    TPrintData data;
    // count skips the nulls that the unmatched case yields. Three rows with gl_lb '1' and two with
    // '2' give one row: ZD_count 3, QT_count 2.
    data.setDataSet(QStringLiteral("DJ_33"),
                    TDataSet::FromQuery(QStringLiteral("select count(case when gl_lb = '1' then 1 end) as ZD_count, "
                                                       "count(case when gl_lb = '2' then 1 end) as QT_count "
                                                       "from tb_dj_06 where iid = ?"),
                                        {iid()}));
    // row_number numbers the printed rows 1, 2, … in the same sp_mc order as the list, once for
    // each category.
    for (const auto &set : {qMakePair(QStringLiteral("DJ_33_ZD"), QStringLiteral("1")),
                            qMakePair(QStringLiteral("DJ_33_QT"), QStringLiteral("2"))})
        data.setDataSet(set.first,
                        TDataSet::FromQuery(QStringLiteral("select row_number() over (order by sp_mc) as rowNo, whpmc, "
                                                           "sp_mc, hd_sc, hd_sy, scnl, sj_syl, cl_value_3, sy_value_3, "
                                                           "sum_zcl from tb_dj_06 where iid = ? and gl_lb = ? "
                                                           "order by sp_mc"),
                                            {iid(), set.second}));
    return data;
}
