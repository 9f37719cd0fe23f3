#include "PackageFormat.h"

#include "lib_Common.h"

#include <QChar>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace RegistrationPackageFormat {

// "name,name:i,name:f": the columns of one row element in their written order.
static QList<Column> columns(const char *list)
{
    QList<Column> out;
    for (const QString &item : QString::fromLatin1(list).split(QLatin1Char(','))) {
        Column c;
        c.name = item.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString mark = item.section(QLatin1Char(':'), 1, 1);
        if (mark == QLatin1String("i"))
            c.form = ColumnForm::Whole;
        else if (mark == QLatin1String("f"))
            c.form = ColumnForm::Short;
        out << c;
    }
    return out;
}

static RowKind kind(const char *element, const char *tabName, const char *orderBy, const char *cols,
                    bool firstRowOnly = false, const char *parentKey = "")
{
    RowKind k;
    k.element = QString::fromLatin1(element);
    k.table = k.element.toLower();
    k.tabName = QString::fromUtf8(tabName);
    k.orderBy = QString::fromLatin1(orderBy);
    k.parentKey = QString::fromLatin1(parentKey);
    k.firstRowOnly = firstRowOnly;
    k.columns = columns(cols);
    return k;
}

static QList<RowKind> buildKinds()
{
    const char *treatment = "iid,XH,SS_code,SS_name,ZY_wrw,CL_FF,CL_FF_Name,nl,cll,fs_qx,fs_qx_name";
    QList<RowKind> kinds;

    kinds << kind("tb_dj_00", "登记申请表", "",
                  "iid,reg_year,qymc,zzjgdm,dbr,lxr,dh,qh,wxhxphd_sc,wxhxphd_sy,wxhxplx_zd,wxhxplx_qt,djlx,tbr,"
                  "mobil,Fax,Email,tbDate,reg_code,xzqh,sheng,shi,xian,validity_date,reg_status",
                  true);
    kinds << kind("tb_dj_01", "第一部分_企业基本信息", "",
                  "iid,gszch,yyqx,IS_MGS,lsgx_code,lsgx_name,Mqymc,Mzzjgdm,zc_xzqh,zc_sheng,zc_shi,zc_xian,zc_xiang,"
                  "zc_jd,zc_hao,sc_xzqh,sc_sheng,sc_shi,sc_xian,sc_xiang,sc_jd,sc_hao,postCode,zxjd_d,zxjd_f,zxjd_m,"
                  "zxwd_d,zxwd_f,zxwd_m,jrgyyq,yqjb,yqjb_qt,gyyq_mc,gyyq_dm,hyfl_dm,hyfl_mc,djzclx_dm,djzclx_mc,"
                  "zczj:f,gyzcz:f,cqmj:f,qyrs:i,scsj:i,qygm_dm,qygm_mc,kysj_y,kysj_m,gjsj_y,gjsj_m",
                  true);
    kinds << kind("tb_dj_02", "第二部分_环境管理情况", "",
                  "iid,IS_hjgljg,JGMC,HBFZR,JG_RS:i,DH,Email,IS_HBZD,HBZD,IS_WHTZ,IS_HBDA,HBDA", true);

    RowKind t3 = kind("tb_dj_03", "第三部分_周边水和大气环境保护目标信息", "",
                      "iid,target_s,memo_s,target_q,DQfq,Memo_Q", true);
    t3.subs << kind("tb_dj_03_sub", "", "FL, XH", "iid,XH:i,FL,TargetMC,BH_FL,BH_FLMC,GM,JL:i");
    kinds << t3;

    RowKind t4 = kind("tb_dj_04", "第四部分 法律法规遵守情况", "",
                      "iid,memo_xk,fs_jcmc,fs_zxbz,fs_jb,fs_db,fq_jcmc,fq_zxbz,fq_jb,fq_db,zs_jcmc,zs_zxbz,zs_jb,"
                      "zs_db,memo_pf,is_qjsc,qisc_kz,qjsc_pg,qjsc_ys,qjsc_yssj,qjscdw,memo_qjsc,is_hjyj,hjyj_bzsj,"
                      "hjyj_yl,hjyj_ylcs,hjyj_ba,hjyj_badw,hjyj_baCode,hjyj_basj,Memo_hjyj,is_sg,sg_Count,is_xxgk,"
                      "xxgk_date,xxgk_fs,xxgk_nr,memo_xxgk",
                      true);
    t4.subs << kind("tb_dj_04_sub_xk", "", "FL, XH", "iid,XH,FL,FL_MC,FILE_MC,AUDIT_JG,XK_Date,S_Date,E_Date")
            << kind("tb_dj_04_sub_sg", "", "XH", "iid,XH,sg_sj,sgjb,sgyy,sghjyx,sgcf");
    kinds << t4;

    RowKind t5 = kind("tb_dj_05", "表三_涉及危险化学品的生产线信息", "scxhx",
                      "iid,scxhx,scxmc,cp_year_1,cp_year_2,cp_year_3,yl_year_1,yl_year_2,yl_year_3,fl_year_1,"
                      "fl_year_2,fl_year_3,gyff,sbzt,sbczfs,sbsysj_year,sbsysj_mon,sbczfs_qt,gyms,gylx,gylx_xz,"
                      "gylx_tt,gylx_ttsj_year,gylx_ttsj_mon,reg_status");
    t5.subs << kind("tb_dj_05_cp", "", "xh", "iid,scxhx,xh,cp_name,cp_fl,cp_flmc,IS_WH,CN:f,Cl_1:f,Cl_2:f,Cl_3:f",
                    false, "scxhx")
            << kind("tb_dj_05_yl", "", "xh", "iid,scxhx,xh,yl_name,IS_WH,xhde:f,sj_syl:f,syl_1:f,syl_2:f,syl_3:f",
                    false, "scxhx")
            << kind("tb_dj_05_fl", "", "xh",
                    "iid,scxhx,xh,fl_name,IS_WH,xhde:f,sj_syl:f,syl_1:f,syl_2:f,syl_3:f,ytdm,ytmc", false, "scxhx")
            << kind("tb_dj_05_FS", "", "xh", "iid,scxhx,xh,fsqx,fsl:f", false, "scxhx")
            << kind("tb_dj_05_FQ", "", "xh", "iid,scxhx,xh,fqqx,fql:f", false, "scxhx")
            << kind("tb_dj_05_gf", "", "xh", "iid,scxhx,xh,wfqx,jsdw,cll:f", false, "scxhx")
            << kind("tb_dj_05_tz", "", "xh", "iid,scxhx,xh,tzmc,cwjd,cwqd:f,pfqx", false, "scxhx");
    kinds << t5;

    RowKind t6 = kind("tb_dj_06", "表五_危险化学品信息", "hx",
                      "iid,hx,whpmc,sp_mc,WH_CAS,wh_FL,wl_zt,wl_zt_qt,gl_lb,yqyt_1,yqyt_2,yqyt_3,yqyt_4,yqyt_5,"
                      "yqyt_mc_1,yqyt_mc_2,yqyt_mc_3,yqyt_mc_4,yqyt_mc_5,yqyt_qt,wx_hjwh,wx_jkwh,wx_wlwh,hd_sc,hd_sy,"
                      "scx_id,scnl,sj_syl,cl_year_1,cl_year_2,cl_year_3,cl_value_1,cl_value_2,cl_value_3,sy_year_1,"
                      "sy_year_2,sy_year_3,sy_value_1,sy_value_2,sy_value_3,sum_zcl");
    t6.subs << kind("tb_dj_06_zf", "", "zf_hx", "iid,hx,zf_hx,zf_mc,zw_mc,zf_CAS,zf_HL", false, "hx")
            << kind("tb_dj_06_zc", "", "hx", "iid,hx,zc_hx,zc_mc,zc_zdl:f,zc_bzfs", false, "hx")
            << kind("tb_dj_06_fx", "", "fx_hx", "iid,hx,fx_hx,fx_place,fx_fs,fx_cs", false, "hx");
    kinds << t6;

    RowKind t7 = kind("tb_dj_07", "表七_污染防治及特征化学污染物排放情况", "",
                      "iid,fs_csl,fs_zxcl,fs_ycl,fs_wtcl,fs_wtdw,fs_pfl,fq_pfl,gf_zc,gf_tm,gf_ss,gf_nl", true);
    t7.subs << kind("tb_dj_07_fs_zcl", "", "XH", treatment)
            << kind("tb_dj_07_fs_ycl", "", "XH", treatment)
            << kind("tb_dj_07_fq_zcl", "", "XH", "iid,XH,SS_code,SS_name,ZY_wrw,CL_FF,CL_FF_MC,nl,cll,fq_qx")
            << kind("tb_dj_07_fqpk", "", "XH", "iid,XH,pk_code,FQ_pfl")
            << kind("tb_dj_07_fspk", "", "XH", "iid,XH,pk_code,fs_qx,fs_qx_mc,fs_psl,snst_dm,snst_mc")
            << kind("tb_dj_07_gf_zcl", "", "XH",
                    "iid,XH,wf_name,wf_dm,csl,lyl,lyfs,lyfs_name,czl,czfs,czfs_name,zcl,zyl,jsdw,js_xkz")
            << kind("tb_dj_07_tz", "", "XH", "iid,XH,tzwrw,fs_pfjz,fq_pfjz,fs_pfl,fq_pfl,fs_pfk,fq_pfk");
    kinds << t7;

    kinds << kind("tb_attachment", "", "", "iid,fieldType,SCX_ID,OFileName,NFIleName");
    return kinds;
}

const QList<RowKind> &RowKinds()
{
    static const QList<RowKind> kinds = buildKinds();
    return kinds;
}

const RowKind *FindKind(const QList<RowKind> &kinds, const QString &name)
{
    for (const RowKind &k : kinds)
        if (k.element.compare(name, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// count significant digits of value (> 0) and the count of digits before its point.
static void significantDigits(double value, int count, QString *digits, int *pointAt)
{
    // printf rounds the exact binary value, halves to the even neighbour, and a
    // carry to one digit more already shows as the next power of ten.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, value);
    *digits = QString::fromLatin1(buf, 1) + QString::fromLatin1(buf + 2, count - 1);
    *pointAt = std::atoi(std::strchr(buf, 'e') + 1) + 1;
}

// The significant digits with the decimal point after e of them, or in the
// scientific form d.dddEx.
static QString placePoint(const QString &digits, int e, bool scientific, bool zeroBeforePoint)
{
    const int n = digits.size();
    if (scientific) {
        QString s = digits.left(1);
        if (n > 1)
            s += QLatin1Char('.') + digits.mid(1);
        return s + QLatin1Char('E') + QString::number(e - 1);
    }
    if (e <= 0)
        return (zeroBeforePoint ? QStringLiteral("0.") : QStringLiteral(".")) + QString(-e, QLatin1Char('0')) + digits;
    if (e >= n)
        return digits + QString(e - n, QLatin1Char('0'));
    return digits.left(e) + QLatin1Char('.') + digits.mid(e);
}

QString ShortNumberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    if (value < 0)
        return QLatin1Char('-') + ShortNumberText(-value);
    QString digits;
    int e = 0;
    significantDigits(value, 6, &digits, &e);
    // Only zeros behind the decimal point go.
    int keep = digits.size();
    while (keep > 1 && keep > e && digits.at(keep - 1) == QLatin1Char('0'))
        --keep;
    digits.truncate(keep);
    return placePoint(digits, e, e < -1 || e > digits.size() + 2, false);
}

QString GeneralNumberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    if (value < 0)
        return QLatin1Char('-') + GeneralNumberText(-value);
    QString digits;
    int e = 0;
    significantDigits(value, 15, &digits, &e);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return placePoint(digits, e, e > 15 || e < -4, true);
}

QString EscapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '\r':
            out += QLatin1Char('\n');
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            break;
        default:
            // XML 1.0 cannot carry the other control characters at all, not even
            // as references; they have no meaning in a form's text either.
            if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
                break;
            out += c;
        }
    }
    return out;
}

QString PackageBaseName(const QString &enterpriseName)
{
    return QStringLiteral("Tessaron_[") + StripFileNameChars(enterpriseName) + QLatin1Char(']');
}

} // namespace RegistrationPackageFormat
