/*
 * Supplies the checks and formatting of quantity boxes and three row strips of a
 * hazardous-chemical sheet that share one base. Each strip's constructor names its table and adds
 * its text columns through addBox. addBox binds the column and registers a has-data test, plus a
 * must-not-be-empty rule when it is given a message. The constructor then adds its number checks
 * and finally calls finishColumns, so the remove column comes after every box.
 */
#include "ChemicalStrips.h"
#include "FormControls.h"
#include "FormPieces.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void AllowQuantity(QLineEdit *box)
{
    AllowOnly(box, QStringLiteral("0-9."));
}

// Trimming first lets " 1.5 " count as a number.
bool HoldsNumber(const QLineEdit *box)
{
    return IsFloat(box->text().trimmed());
}

void ThreeDecimalsOnLeave(QLineEdit *box)
{
    // The lambda's result tells OnLeave whether leaving may go ahead; an empty box is accepted as
    // it is.
    OnLeave(box, [box] {
        if (box->text().trimmed().isEmpty())
            return true;
        if (HoldsNumber(box)) {
            box->setText(FormatNumber3(box->text()));
            return true;
        }
        // After the error the result is false only while the box is enabled, so a disabled box is
        // never held back by this check.
        Share().ErrorBox(QStringLiteral("输入的数据格式不正确！"), QStringLiteral("错误"), box);
        return !box->isEnabled();
    });
}

void FewDecimalsOnLeave(QLineEdit *box)
{
    // Returns true whatever CheckNumberBox finds, so leaving a capacity box is never refused.
    OnLeave(box, [box] {
        CheckNumberBox(box);
        return true;
    });
}

// ---------------------------------------------------------------- shared

TChemicalStrip::TChemicalStrip(QWidget *parent)
    : TRowStrip(parent)
{
    // The label shows the count at the strip's creation (the list keeps it).
    numberLabel()->setObjectName(QStringLiteral("lable_NO"));
    addNumberColumn(QStringLiteral("序号"), 40);
    // A strip must be filled or removed: a blank one fails its first check.
    setBlankPasses(false);
}

QLineEdit *TChemicalStrip::addBox(const QString &name, const QString &heading, int width, const QString &column,
                                  const QString &emptyMessage)
{
    QLineEdit *box = MakeLine(this, name);
    addColumn(box, heading, width);
    fields().text(column, box);
    // Both tests trim, so a box of blanks counts as empty: it neither marks the row as holding
    // data nor passes the rule.
    addDataBox(box, [box] { return !box->text().trimmed().isEmpty(); });
    if (!emptyMessage.isEmpty())
        rule(box, emptyMessage, [box] { return !box->text().trimmed().isEmpty(); });
    return box;
}

void TChemicalStrip::finishColumns()
{
    del_btn = addRemoveColumn(QStringLiteral("操作"), 56);
}

// ---------------------------------------------------------------- components

TZF_9_EDIT_Form::TZF_9_EDIT_Form(QWidget *parent)
    : TChemicalStrip(parent)
{
    setObjectName(QStringLiteral("ZF_9_EDIT_Form"));
    fields().setTable(QStringLiteral("tb_dj_06_zf"));
    ed_zfmc = addBox(QStringLiteral("ed_zfmc"), QStringLiteral("组分名称"), 250, QStringLiteral("zf_mc"),
                     QStringLiteral("组分名称不能为空！"));
    ed_hxmc = addBox(QStringLiteral("ed_hxmc"), QStringLiteral("中文化学名称"), 250, QStringLiteral("zw_mc"),
                     QStringLiteral("中文化学名称不能为空！"));
    ed_CAS = addBox(QStringLiteral("ed_CAS"), QStringLiteral("CAS 号"), 160, QStringLiteral("zf_CAS"),
                    QStringLiteral("CAS号不能为空！"));
    ed_zcl = addBox(QStringLiteral("ed_zcl"), QStringLiteral("含量（w%）"), 110, QStringLiteral("zf_HL"),
                    QStringLiteral("含量（w%）不能为空！"));
    AllowQuantity(ed_zcl);
    FewDecimalsOnLeave(ed_zcl);
    rule(ed_zcl, QStringLiteral("含量输入的数据格式不正确！"), [this] { return HoldsNumber(ed_zcl); });
    rule(ed_zcl, QStringLiteral("含量值操过了100% ，请修改！"),
         [this] { return ed_zcl->text().trimmed().toDouble() <= 100; });
    finishColumns();
}

// ---------------------------------------------------------------- storage

TZC_9_EDIT_Form::TZC_9_EDIT_Form(QWidget *parent)
    : TChemicalStrip(parent)
{
    setObjectName(QStringLiteral("ZC_9_EDIT_Form"));
    fields().setTable(QStringLiteral("tb_dj_06_zc"));
    ed_cdmc = addBox(QStringLiteral("ed_cdmc"), QStringLiteral("储存场地名称"), 320, QStringLiteral("zc_mc"),
                     QStringLiteral("储存场地名称不能为空！"));
    ed_zcl = addBox(QStringLiteral("ed_zcl"), QStringLiteral("上年度最大储存量（吨）"), 170, QStringLiteral("zc_zdl"),
                    QStringLiteral("上年度最大储存量（吨）不能为空！"));
    // The storage amount gets the yearly-figure behaviour, three decimals on leaving, while the
    // component content uses FewDecimalsOnLeave.
    AllowQuantity(ed_zcl);
    ThreeDecimalsOnLeave(ed_zcl);
    // An amount that is no number would be stored as 0 while the total counts it as 0.
    rule(ed_zcl, QStringLiteral("上年度最大储存量输入的数据格式不正确！"), [this] { return HoldsNumber(ed_zcl); });
    ed_bzfs = addBox(QStringLiteral("ed_bzfs"), QStringLiteral("包装方式"), 270, QStringLiteral("zc_bzfs"),
                     QStringLiteral("包装方式不能为空！"));
    finishColumns();
}

double TZC_9_EDIT_Form::RowAmount() const
{
    // Reads the same trimmed text the check judges: "2.5" gives 2.5, while "abc" or an empty box
    // gives 0, so a failing row adds nothing to a sum.
    return HoldsNumber(ed_zcl) ? ed_zcl->text().trimmed().toDouble() : 0.0;
}

void TZC_9_EDIT_Form::loadRow(const QSqlRecord &record)
{
    TChemicalStrip::loadRow(record);
    // Runs after the base has filled the boxes; a stored value that is no number is left as
    // stored.
    if (HoldsNumber(ed_zcl))
        ed_zcl->setText(FormatNumber3(ed_zcl->text()));
}

// ---------------------------------------------------------------- risk places

TFX_9_EDIT_Form::TFX_9_EDIT_Form(QWidget *parent)
    : TChemicalStrip(parent)
{
    setObjectName(QStringLiteral("FX_9_EDIT_Form"));
    fields().setTable(QStringLiteral("tb_dj_06_fx"));
    ed_place = addBox(QStringLiteral("ed_place"), QStringLiteral("可能产生环境风险的位置"), 250, QStringLiteral("fx_place"),
                      QStringLiteral("可能产生环境风险的位置不能为空！"));
    ed_wrfs = addBox(QStringLiteral("ed_wrfs"), QStringLiteral("污染方式"), 230, QStringLiteral("fx_fs"),
                     QStringLiteral("污染方式不能为空！"));
    ed_cs = addBox(QStringLiteral("ed_cs"), QStringLiteral("环境风险防控及应急措施"), 330, QStringLiteral("fx_cs"),
                   QStringLiteral("环境风险防控及应急措施不能为空！"));
    // This strip has text columns only, and each is required through its addBox message.
    finishColumns();
}
