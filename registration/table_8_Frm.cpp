/*
 * Shows table four, the registration's hazardous chemicals split into products, intermediate
 * products and raw or auxiliary materials, taken from the tb_dj_06 rows that table five edits. The
 * constructor registers the three sections with their count boxes and strip factories. fill() runs
 * two queries and sends each record to a section by its wh_fl class, and each strip takes its
 * columns from the record. printData() builds separate data sets for the per-class counts and for
 * each class's rows.
 */
#include "table_8_Frm.h"
#include "DataModule.h"

#include <QLineEdit>
#include <QSqlRecord>

TChemical_8_Strip::TChemical_8_Strip(bool rawMaterial, QWidget *parent)
    : TSummaryStrip(parent), m_raw(rawMaterial)
{
    // Raw materials and products get different object names so the two kinds of strip can be told
    // apart. The third column is bound to no database column for raw materials, because loadRow
    // fills it from the uses; for the other classes it shows scnl as a number.
    setObjectName(rawMaterial ? QStringLiteral("YF_8_EDIT_Form") : QStringLiteral("CP_8_EDIT_Form"));
    ed_cpmc = addShown(QStringLiteral("ed_cpmc"), QStringLiteral("商品名"), 170, QStringLiteral("sp_mc"));
    ed_whmc = addShown(QStringLiteral("ed_whmc"), QStringLiteral("危险化学品品名"), 170, QStringLiteral("whpmc"));
    ed_scnl = rawMaterial ? addShown(QStringLiteral("ed_scnl"), QStringLiteral("用途"), 230, QString())
                          : addShown(QStringLiteral("ed_scnl"), QStringLiteral("生产能力\n（吨/年）"), 230,
                                     QStringLiteral("scnl"), true);
    // The trailing true marks the quantity columns as numeric, like the capacity column of
    // products and intermediates.
    en_cl_0 = addShown(QStringLiteral("en_cl_0"), QStringLiteral("上年度产量\n（吨/年）"), 110, QStringLiteral("cl_value_3"), true);
    ed_zcl_0 = addShown(QStringLiteral("ed_zcl_0"), QStringLiteral("上年度最大\n储存量（吨）"), 110, QStringLiteral("sum_zcl"), true);
    ed_zyl_0 = addShown(QStringLiteral("ed_zyl_0"), QStringLiteral("上年度自用量\n（吨/年）"), 110, QStringLiteral("sy_value_3"), true);
}

void TChemical_8_Strip::loadRow(const QSqlRecord &record)
{
    TSummaryStrip::loadRow(record);
    // Runs after the base load so the uses text replaces whatever the empty-column box got. Only
    // raw materials carry the five uses and the other-use text that UsesText reads.
    if (m_raw)
        ed_scnl->setText(UsesText(record));
}

Ttable_8_Form::Ttable_8_Form(QWidget *parent)
    : TChemicalSummaryForm(QStringLiteral("表四  生产使用的危险化学品基本情况"), QStringLiteral("dj32"), parent)
{
    setObjectName(QStringLiteral("table_8_Form"));
    // Each section pairs a heading with the name of its count box and a factory for its strip
    // type. The order of the calls gives Products, Intermediates and RawMaterials their positions
    // in the Section enum.
    addSection(QStringLiteral("一、属于危险化学品的产品（共            种）"), QStringLiteral("ed_wh_count"),
               [](QWidget *p) { return new TCP_8_EDIT_Form(p); });
    addSection(QStringLiteral("二、属于危险化学品的中间产品（共            种）"), QStringLiteral("ed_ZJT_count"),
               [](QWidget *p) { return new TZJT_8_EDIT_Form(p); });
    addSection(QStringLiteral("三、属于危险化学品的原辅料（共            种）"), QStringLiteral("ed_YF_count"),
               [](QWidget *p) { return new TYF_8_EDIT_Form(p); });
    finishSections();
}

QList<TChemical_8_Strip *> Ttable_8_Form::rows(Section section) const
{
    QList<TChemical_8_Strip *> out;
    for (TRowStrip *s : strips(section))
        out << static_cast<TChemical_8_Strip *>(s);
    return out;
}

void Ttable_8_Form::fill()
{
    // Products and intermediates share one query, so their relative order by hx is kept. The
    // router sends wh_fl "1" to Products and any other value, which this query limits to "2", to
    // Intermediates.
    fillFrom(QStringLiteral("select whpmc,sp_mc,scnl,sj_syl,cl_value_3,sy_value_3,sum_zcl,wh_fl from tb_dj_06 "
                            "where iid = ? and wh_fl in ('1','2') order by hx asc"),
             [](const QSqlRecord &r) { return FieldText(r, QStringLiteral("wh_fl")) == QLatin1String("1") ? Products : Intermediates; });
    // Raw materials need the use columns in place of scnl and sj_syl, so they have a query of
    // their own.
    fillFrom(QStringLiteral("select whpmc,sp_mc,yqyt_mc_1,yqyt_mc_2,yqyt_mc_3,yqyt_mc_4,yqyt_mc_5,yqyt_qt,"
                            "cl_value_3,sy_value_3,sum_zcl,wh_fl from tb_dj_06 where iid = ? and wh_fl = '3' "
                            "order by hx asc"),
             [](const QSqlRecord &) { return RawMaterials; });
}

TPrintData Ttable_8_Form::printData()
{
    TPrintData data;
    const QVariantList key = {iid()};
    // One row of three counts feeds the "共 … 种" blanks of the printed headings.
    data.setDataSet(QStringLiteral("DJ_32"),
                    TDataSet::FromQuery(QStringLiteral("select count(case when wh_fl = '1' then 1 end) as cp_count, "
                                                       "count(case when wh_fl = '2' then 1 end) as zjt_count, "
                                                       "count(case when wh_fl = '3' then 1 end) as YF_count "
                                                       "from tb_dj_06 where iid = ?"),
                                        key));
    // row_number() numbers each class's rows from 1 in hx order, independent of the other classes.
    const QString numbered = QStringLiteral("row_number() over (order by hx) as rowNo, whpmc, sp_mc, ");
    for (const auto &set : {qMakePair(QStringLiteral("DJ_32_CP"), QStringLiteral("1")),
                            qMakePair(QStringLiteral("DJ_32_ZJT"), QStringLiteral("2"))})
        data.setDataSet(set.first,
                        TDataSet::FromQuery(QStringLiteral("select %1scnl, sj_syl, cl_value_3, sy_value_3, sum_zcl, wh_fl "
                                                           "from tb_dj_06 where iid = ? and wh_fl = ? order by hx")
                                                .arg(numbered),
                                            {iid(), set.second}));
    // ytmc: the uses text as table four shows it.
    data.setDataSet(
        QStringLiteral("DJ_32_YF"),
        TDataSet::FromQuery(
            QStringLiteral("select %1yqyt_mc_1, yqyt_mc_2, yqyt_mc_3, yqyt_mc_4, yqyt_mc_5, yqyt_qt, cl_value_3, "
                           "sy_value_3, sum_zcl, wh_fl, concat("
                           "if(ifnull(yqyt_mc_1,'') <> '', concat(yqyt_mc_1, ';'), ''), "
                           "if(ifnull(yqyt_mc_2,'') <> '', concat(yqyt_mc_2, ';'), ''), "
                           "if(ifnull(yqyt_mc_3,'') <> '', concat(yqyt_mc_3, ';'), ''), "
                           "if(ifnull(yqyt_mc_4,'') <> '', concat(yqyt_mc_4, ';'), ''), "
                           "if(ifnull(yqyt_mc_5,'') <> '', concat(yqyt_mc_5, ';'), ''), "
                           "if(ifnull(yqyt_qt,'') <> '', concat('其他：', yqyt_qt, ';'), '')) as ytmc "
                           "from tb_dj_06 where iid = ? and wh_fl = '3' order by hx")
                .arg(numbered),
            key));
    return data;
}
