/*
 * Provides one fill function for each registration page, covering the application form, the four
 * parts of table one and a chemical sheet. Each function writes values straight into the page's
 * public widgets, clicks radio buttons and adds strips where a page needs rows. A form test or
 * road test calls the function for each page before a final save. FillTarget and FillChemical take
 * their varying values as arguments, so the same helper can fill several strips or sheets.
 */
#pragma once
// Pages of a registration filled so that they pass their final-save checks, for
// the form tests and the road tests through the main window.

#include "LineFill.h"
#include "table_1_Frm.h"
#include "table_2_Frm.h"
#include "table_3_Frm.h"
#include "table_4_Frm.h"
#include "table_5_Frm.h"
#include "table_9_Frm.h"
#include "ChemicalStrips.h"
#include "DateBox.h"

#include <QCheckBox>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

// The application form, filled so that it passes every check.
inline void FillApplication(Ttable_1_Form &f)
{
    f.ED_qymc->setText(QStringLiteral("南京某氯碱化工有限公司"));
    // The organisation code goes through SetOrgCode, not straight into a line edit.
    f.SetOrgCode(QStringLiteral("12345678X"));
    f.ED_fddbr->setText(QStringLiteral("王大明"));
    f.ED_lxr->setText(QStringLiteral("李小红"));
    f.ck_sc->setChecked(true);
    f.ck_zd->setChecked(true);
    f.ED_tbr->setText(QStringLiteral("赵"));
    f.ED_dh->setText(QStringLiteral("025-84561234"));
    f.ED_mobil->setText(QStringLiteral("13912345678"));
}

// Table one, part one, filled so that it passes every check.
inline void FillEnterprise(Ttable_2_Form &f)
{
    // These calls click the second button of these two button pairs.
    f.m_parent.second->click();
    f.m_park.second->click();
    // The opening and construction dates are cleared, not filled.
    for (QLineEdit *date : {f.ed_KYSJ_YEAR, f.ed_KYSJ_MOOM, f.ed_GJSJ_YEAR, f.ed_GJSJ_MOOM})
        date->clear();
    f.ED_gszcID->setText(QStringLiteral("110000000000001"));
    f.ED_yyqx->setText(QStringLiteral("长期"));
    // Region codes are passed as codes, registered 110101 and production 320102, and the street
    // boxes are filled after each one.
    f.SelectAddressRegion(Ttable_2_Form::Address::Registered, QStringLiteral("110101"));
    f.zc_xiang->setText(QStringLiteral("东华门"));
    f.zc_jiedao->setText(QStringLiteral("王府井大街"));
    f.SelectAddressRegion(Ttable_2_Form::Address::Production, QStringLiteral("320102"));
    f.sc_xiang->setText(QStringLiteral("梅园新村"));
    f.sc_jiedao->setText(QStringLiteral("长江路"));
    // 2614 and its name are the pair that the industry picker test returns for that class.
    f.ED_hydm->setText(QStringLiteral("2614"));
    f.ED_hymc->setText(QStringLiteral("有机化学原料制造"));
    f.SetPostCode(QStringLiteral("210018"));
    f.ED_jd_d->setText(QStringLiteral("118"));
    f.ED_jd_f->setText(QStringLiteral("47"));
    f.ED_jd_m->setText(QStringLiteral("5"));
    f.ED_wd_d->setText(QStringLiteral("32"));
    f.ED_wd_f->setText(QStringLiteral("3"));
    f.ED_wd_m->setText(QStringLiteral("40"));
    // Both combo boxes are set to index 1, not to a text.
    f.ed_djzclxdm->setCurrentIndex(1);
    f.ED_zczj->setText(QStringLiteral("5000"));
    f.ed_gyzcz->setText(QStringLiteral("12000"));
    f.ed_cqmj->setText(QStringLiteral("80000"));
    f.ed_qyrs->setText(QStringLiteral("350"));
    f.ed_scsj->setText(QStringLiteral("7200"));
    f.com_qygm->setCurrentIndex(1);
}

// Table one, part two: an environmental body, rules, ledger and archive.
inline void FillManagement(Ttable_3_Form &f)
{
    // In each of these button pairs the first button is clicked, and the details that go with it
    // are filled below.
    f.m_body.first->click();
    f.ED_jgmc->setText(QStringLiteral("环保科"));
    f.ed_hbfzr->setText(QStringLiteral("张三"));
    f.ED_jgrs->setText(QStringLiteral("5"));
    f.ed_dh->setText(QStringLiteral("(010)-1234"));
    f.ED_Email->setText(QStringLiteral("hb@example.com"));
    f.m_rules.first->click();
    f.memo_hbzd->setPlainText(QStringLiteral("环保管理制度"));
    f.m_ledger.first->click();
    f.m_archive.first->click();
    f.memo_hbda->setPlainText(QStringLiteral("排污与监测档案"));
}

// One protection target of the strip's kind (water or air).
inline void FillTarget(Ttarget_EDIT_Form *s, const QString &name, const QString &distance = QStringLiteral("800"))
{
    s->ed_target_mc->setText(name);
    // The type code and its text are chosen by the strip's kind: S01 for water, Q02 for air.
    s->setType(s->isWater() ? QStringLiteral("S01") : QStringLiteral("Q02"),
               s->isWater() ? QStringLiteral("饮用水水源保护区") : QStringLiteral("居住区"));
    s->ED_GM->setText(QStringLiteral("一级"));
    // The distance defaults to 800 when the caller gives none.
    s->ED_Jl->setText(distance);
}

// Table one, part three. Water: one target and the blank last strip; zone one; air: one target and a blank.
inline void FillTargets(Ttable_4_Form &f)
{
    f.m_water.first->click();
    // The list is cleared, then one filled strip and one blank strip are added, so the blank strip
    // comes last.
    f.m_waterList->clear();
    FillTarget(static_cast<Ttarget_EDIT_Form *>(f.m_waterList->addStrip()), QStringLiteral("长江"));
    f.m_waterList->addStrip();
    f.m_zone.first->click();
    f.m_air.first->click();
    f.m_airList->clear();
    FillTarget(static_cast<Ttarget_EDIT_Form *>(f.m_airList->addStrip()), QStringLiteral("城东小区"));
    f.m_airList->addStrip();
}

// Table one, part four: two licences, the discharge rows, every answer "yes" with its details and one accident.
inline void FillCompliance(Ttable_5_Form &f)
{
    // Only licences 1 and 3 are filled. Licence 1 takes a year and month, and licence 3 a start
    // and end date.
    Taduit_EDIT_Form *eia = f.licences(1).first();
    eia->MeMo_file->setPlainText(QStringLiteral("环审〔2012〕8号"));
    eia->Memo_jg->setPlainText(QStringLiteral("环境保护部"));
    eia->ed_year->setText(QStringLiteral("2012"));
    eia->ed_month->setText(QStringLiteral("6"));
    Taduit_EDIT_Form *permit = f.licences(3).first();
    permit->MeMo_file->setPlainText(QStringLiteral("排污证001"));
    permit->Memo_jg->setPlainText(QStringLiteral("市环保局"));
    // These two date boxes take dashed full dates. The later ones use the year-and-month form.
    permit->S_date->setDateText(QStringLiteral("2013-01-01"));
    permit->E_date->setDateText(QStringLiteral("2015-12-31"));
    // Every discharge row in m_discharge gets the same pollutants, standard and level.
    for (auto &d : f.m_discharge) {
        d.jcmc->setText(QStringLiteral("COD、氨氮"));
        d.bzh->setText(QStringLiteral("GB 8978-1996"));
        d.jb->setText(QStringLiteral("一级"));
        d.met.first->click();
    }
    f.m_qjsc.first->click();
    f.m_qjscDone.first->click();
    f.m_qjscAssessed.first->click();
    f.m_qjscAccepted.first->click();
    f.qjsc_Date->setDateText(QStringLiteral("2013年05月"));
    f.qjsc_ysdw->setText(QStringLiteral("省环保厅"));
    f.m_plan.first->click();
    f.ed_hjyj_bzsj->setDateText(QStringLiteral("2012年03月"));
    f.m_drill.first->click();
    f.ED_ylcount->setText(QStringLiteral("2"));
    f.m_filed.first->click();
    f.ED_hjyj_badw->setText(QStringLiteral("区环保局"));
    f.ED_hjyj_baCode->setText(QStringLiteral("备2012-1"));
    f.ed_hjyj_basj->setDateText(QStringLiteral("2012年04月"));
    f.m_accident.first->click(); // adds one blank accident strip
    // The count 1 matches the single accident strip that the click above adds.
    f.ed_sg_count->setText(QStringLiteral("1"));
    TSG_EDIT_Form *sg = f.accidents().first();
    sg->SG_Date->setDateText(QStringLiteral("2011年07月"));
    sg->SG_jb->setPlainText(QStringLiteral("一般"));
    sg->sg_nr->setPlainText(QStringLiteral("管道泄漏"));
    sg->sg_yx->setPlainText(QStringLiteral("河道污染"));
    sg->sg_cf->setPlainText(QStringLiteral("罚款"));
    f.m_disclosed.first->click();
    f.xxgk_date->setDateText(QStringLiteral("2013年01月"));
    f.ED_xxgkfs->setText(QStringLiteral("网站"));
    f.xxgk_nr->setPlainText(QStringLiteral("排放信息"));
}

// A chemical sheet that passes the checks; the class, category and storage amount vary.
inline void FillChemical(Ttable_9_Form *f, const QString &name, QRadioButton *cls, QRadioButton *category,
                         const QString &amount)
{
    f->ed_whpmc->setText(name);
    f->ED_sp_mc->setText(name + QStringLiteral("（商品）"));
    f->ed_WH_CAS->setText(QStringLiteral("108-88-3"));
    cls->click();
    f->r_wl_2->click();
    category->click();
    f->ck_qt->setChecked(true);
    f->ed_yt_qt->setText(QStringLiteral("清洗"));
    for (QPlainTextEdit *m : {f->Memo_hjwh, f->Memo_jkwh, f->Memo_wlwh})
        m->setPlainText(QStringLiteral("类别1"));
    TZF_9_EDIT_Form *zf = f->components().first();
    zf->ed_zfmc->setText(name);
    zf->ed_hxmc->setText(name);
    zf->ed_CAS->setText(QStringLiteral("108-88-3"));
    zf->ed_zcl->setText(QStringLiteral("99.5"));
    f->ck_sy->setChecked(true);
    // The production capacity is 0 while the use amount is 80. Every value box in ed_sy_value gets
    // 70.
    f->ed_scnl->setText(QStringLiteral("0"));
    f->ed_syl->setText(QStringLiteral("80"));
    for (QLineEdit *v : f->ed_sy_value)
        v->setText(QStringLiteral("70"));
    TZC_9_EDIT_Form *zc = f->storages().first();
    zc->ed_cdmc->setText(QStringLiteral("甲类仓库"));
    // The storage amount is the one value that comes straight from the caller.
    zc->ed_zcl->setText(amount);
    zc->ed_bzfs->setText(QStringLiteral("桶装"));
    TFX_9_EDIT_Form *fx = f->risks().first();
    fx->ed_place->setText(QStringLiteral("仓库"));
    fx->ed_wrfs->setText(QStringLiteral("泄漏"));
    fx->ed_cs->setText(QStringLiteral("围堰、应急池"));
}
