/*
 * Provides FillLine, which fills one Ttable_7_Form production line through its widgets. It first
 * trims or adds strips so that each list has exactly one row, and then writes values into that
 * first row of each list. The first helper relies on that trimming having run.
 */
#pragma once
// A production line that passes every check: one filled row in each of the seven
// lists (further rows dropped, a missing one added), for the form and road tests.

#include "table_7_Frm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace LineFill {

// Returns the first strip of list l as type T. It is called only after FillLine has made sure list
// l has a row.
template<class T> T *first(Ttable_7_Form &f, Ttable_7_Form::List l) { return f.rows<T>(l).first(); }

} // namespace LineFill

inline void FillLine(Ttable_7_Form &f, const QString &name)
{
    // Rows are dropped from the end until one is left, and an empty list gets one new row. For
    // example, three strips become one, and zero strips become one.
    for (int l = 0; l < Ttable_7_Form::ListCount; ++l) {
        TStripList *list = f.list(Ttable_7_Form::List(l));
        while (list->count() > 1)
            list->removeStrip(list->strips().last());
        if (list->count() == 0)
            list->addStrip();
    }
    f.ed_scxMc->setText(name);
    auto *cp = LineFill::first<TSC_1_EDIT_Form>(f, Ttable_7_Form::Products);
    cp->ed_cpmc->setText(QStringLiteral("烧碱"));
    // 0101010102 is the leaf product code that the product picker test locates.
    cp->ed_cpdm->setText(QStringLiteral("0101010102"));
    cp->ed_CN->setText(QStringLiteral("100000"));
    cp->ed_CL_1->setText(QStringLiteral("90000"));
    cp->ed_CL_2->setText(QStringLiteral("95000"));
    cp->ed_CL_3->setText(QStringLiteral("98000.5"));
    auto *yl = LineFill::first<TYL_1_EDIT_Form>(f, Ttable_7_Form::RawMaterials);
    yl->ed_YLmc->setText(QStringLiteral("原盐"));
    yl->ed_xhde->setText(QStringLiteral("1.5"));
    yl->ed_syl->setText(QStringLiteral("150000"));
    // All three of these boxes get the same amount, 140000, below the 150000 in ed_syl.
    for (QLineEdit *b : {yl->ed_syl_1, yl->ed_syl_2, yl->ed_syl_3})
        b->setText(QStringLiteral("140000"));
    auto *fl = LineFill::first<TFL_1_EDIT_Form>(f, Ttable_7_Form::AuxMaterials);
    fl->ed_FLmc->setText(QStringLiteral("盐酸"));
    fl->ed_xhde->setText(QStringLiteral("0.02"));
    fl->ed_syl->setText(QStringLiteral("2000"));
    for (QLineEdit *b : {fl->ed_syl_1, fl->ed_syl_2, fl->ed_syl_3})
        b->setText(QStringLiteral("1900"));
    // 022 is a code that the two-level use picker locates.
    fl->ed_ytdm->setText(QStringLiteral("022"));
    f.ed_gyff->setText(QStringLiteral("离子膜法"));
    // Each of these calls clicks the first radio button of its group. The process group uses its
    // fourth button.
    f.r_sbzt[0]->click();
    f.r_czfs[0]->click();
    f.ed_sy_year->setText(QStringLiteral("2008"));
    f.ed_sy_mon->setText(QStringLiteral("6"));
    f.Memo_gyms->setPlainText(QStringLiteral("原盐化盐、精制、电解得烧碱与氯气"));
    f.r_gy[3]->click();
    auto *fs = LineFill::first<TFS_1_EDIT_Form>(f, Ttable_7_Form::WasteWater);
    fs->ed_fsqx->setText(QStringLiteral("WS-01"));
    fs->ed_pfl->setText(QStringLiteral("3000"));
    auto *fq = LineFill::first<TFQ_1_EDIT_Form>(f, Ttable_7_Form::WasteGas);
    fq->ed_fsqx->setText(QStringLiteral("FQ-01"));
    fq->ed_pfl->setText(QStringLiteral("120"));
    auto *gf = LineFill::first<TFW_1_EDIT_Form>(f, Ttable_7_Form::HazardousWaste);
    gf->ed_wfqx->setCurrentIndex(3);
    gf->ed_jsmc->setText(QStringLiteral("某危废处置公司"));
    gf->ed_zyl->setText(QStringLiteral("12.345"));
    auto *tz = LineFill::first<TTZ_1_EDIT_Form>(f, Ttable_7_Form::Pollutants);
    tz->ed_tzmc->setText(QStringLiteral("汞"));
    tz->ed_pwqd->setText(QStringLiteral("0.001"));
    tz->ed_cwjd->setText(QStringLiteral("电解槽"));
    tz->ed_pfqx->setText(QStringLiteral("WS-01"));
}
