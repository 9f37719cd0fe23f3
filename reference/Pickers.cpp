/*
 * Defines the concrete pickers: five database trees (industry classes, product classes,
 * waste-water treatment methods, chemical uses, receiving water bodies), one fixed tree of
 * waste-gas methods, and list pickers filled either by a query or by rows given in their
 * constructor. Each tree member only answers TTreePicker's questions: the top and child
 * statements, how a row becomes a node, which children are leaves, the chain of codes down to a
 * code, the name-search statement and which node may be accepted. TTreePicker does the loading,
 * locating and searching. Each database tree constructor calls FillTop itself, so the overrides
 * below are the ones it runs.
 */
#include "Pickers.h"

#include "DataModule.h"
#include "PickerParts.h"

#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>

// Looks one row up and returns one of its columns; `fallback` when there is no row.
// A database error has been shown by then and gives `error` true.
static QString lookUp(const QString &sql, const QString &value, const QString &column,
                      const QString &fallback, bool *error)
{
    // `value` is bound as the only parameter; with a null owner the error box has no parent
    // widget.
    QSqlQuery q;
    *error = !PickerParts::Select(sql, {value}, nullptr, &q);
    if (*error)
        return fallback;
    // Only the first row is read. A code with no row gives `fallback` with `error` false, so
    // callers cannot tell "no row" from a row whose column equals the fallback.
    return q.next() ? FieldText(q.record(), column) : fallback;
}

// ---------------------------------------------------------------------------
// Industry classes

Tsel_hy_Form::Tsel_hy_Form(QWidget *parent)
    : TTreePicker({QStringLiteral("选择国民经济行业"), QStringLiteral("国民经济行业分类"),
                   QStringLiteral("请选择末级行业分类！"), QStringLiteral("请选择行业分类")},
                  parent)
{
    // The Texts braces fill caption, heading, notAccepted and nothingSelected; the search boxes
    // and clearing them on show keep their defaults (both on).
    setObjectName(QStringLiteral("sel_hy_Form"));
    setMinimumSize(450, 500);
    // The top level is read here, once this object is fully built, so FillTop reaches this class's
    // statements and node mapping.
    FillTop();
}

QString Tsel_hy_Form::TopStatement() const
{
    // Every class row repeats its section's code and name, and distinct reduces them to one top
    // node per section.
    return QStringLiteral("select distinct hydm_1 , hymc_1 from d_hyfl order by hydm_1 asc");
}

bool Tsel_hy_Form::ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const
{
    static const QString format = QStringLiteral("select * from d_hyfl where 1=1 and %1 order by hydm asc");
    // The parent code's length picks the level. A 1-char section lists its 2-char codes by hydm_1.
    // A 2- or 3-char code lists codes one char longer with that prefix: "13" binds "13%" with
    // length 3, and "131" binds "131%" with length 4. A 4-char code falls to default and has no
    // children.
    switch (parent.code.size()) {
    case 1:
        *sql = format.arg(QStringLiteral(" hydm_1 = ?  and  length(hydm) = 2 "));
        *values = {parent.code};
        return true;
    case 2:
    case 3:
        *sql = format.arg(QStringLiteral(" hydm like ?  and  length(hydm) = %1 ").arg(parent.code.size() + 1));
        *values = {parent.code + QLatin1Char('%')};
        return true;
    default:
        return false;
    }
}

TStateNode Tsel_hy_Form::NodeFrom(const QSqlRecord &record, const TStateNode *parent) const
{
    TStateNode n;
    // A null parent means a top-level row, whose section columns hydm_1 and hymc_1 are read
    // instead of hydm and hymc.
    n.code = FieldText(record, parent ? QStringLiteral("hydm") : QStringLiteral("hydm_1"));
    n.name = FieldText(record, parent ? QStringLiteral("hymc") : QStringLiteral("hymc_1"));
    return n;
}

bool Tsel_hy_Form::IsLeafChild(const TStateNode &parent, const TStateNode &) const
{
    // Children of a 3-char code are 4-char codes, for which ChildStatement gives no statement.
    return parent.code.size() == 3; // children of a group are classes
}

bool Tsel_hy_Form::LocatePath(const QString &code, QStringList *path)
{
    // A 1-char code is a section itself, so the path has one step.
    if (code.size() == 1) {
        *path = {code};
        return true;
    }
    // Besides sections, only codes of 2 to 4 chars can be walked; an empty code or a longer one
    // gives false.
    if (code.size() < 2 || code.size() > 4)
        return false;
    bool error = false;
    // The section is not part of the code itself, so it is read from the code's own row.
    const QString section = lookUp(QStringLiteral("select * from d_hyfl where hydm = ? order by hydm asc"), code,
                                   QStringLiteral("hydm_1"), QString(), &error);
    if (error)
        return false;
    *path = {section};
    // The path is the section followed by every prefix from 2 chars up. For example, "1311" in
    // section X gives {"X", "13", "131", "1311"}.
    for (int len = 2; len <= code.size(); ++len)
        path->append(code.left(len));
    return true;
}

QString Tsel_hy_Form::NameSearchStatement() const
{
    // Exact name matches get sx 0 and contained matches sx 1, so exact ones come first, each part
    // in hydm order.
    return QStringLiteral("select *,0 as sx  from d_hyfl where hymc = ? union all "
                          "select *,1 as sx  from d_hyfl where hymc like ? ORDER BY sx,hydm asc");
}

bool Tsel_hy_Form::IsAcceptable(QTreeWidgetItem *item) const
{
    // Levels run section (1), 2-char (2), 3-char (3), 4-char (4); only the 4-char classes are
    // accepted.
    return Level(item) == 4;
}

// ---------------------------------------------------------------------------
// Product classes

Tsel_cpfl_Form::Tsel_cpfl_Form(QWidget *parent)
    : TTreePicker({QStringLiteral("选择产品分类"), QStringLiteral("产品分类"),
                   QStringLiteral("请选择末级产品分类！"), QStringLiteral("请选择产品分类")},
                  parent)
{
    // No minimum size is set here, unlike the industry picker.
    setObjectName(QStringLiteral("sel_cpfl_Form"));
    FillTop();
}

QString Tsel_cpfl_Form::TopStatement() const
{
    // Top rows are those whose fcode is '00'.
    return QStringLiteral("select cpdm,mc,id,fcode from d_cpfl where fcode='00' order by cpdm asc");
}

bool Tsel_cpfl_Form::ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const
{
    const int len = parent.code.size();
    // Tree codes are ids that grow by two chars per level. A 2-, 4-, 6- or 8-char id lists the ids
    // two chars longer with its prefix: "0102" binds "0102%" with length 6. A 10-char id has no
    // children.
    if (len != 2 && len != 4 && len != 6 && len != 8)
        return false;
    *sql = QStringLiteral("select * from d_cpfl where 1=1 and  id like ?  and  length(id) = %1  order by cpdm asc")
               .arg(len + 2);
    *values = {parent.code + QLatin1Char('%')};
    return true;
}

TStateNode Tsel_cpfl_Form::NodeFrom(const QSqlRecord &record, const TStateNode *) const
{
    TStateNode n;
    // code holds the id used to walk the tree; code2 holds cpdm, which is shown and returned.
    n.code = FieldText(record, QStringLiteral("id"));
    n.code2 = FieldText(record, QStringLiteral("cpdm"));
    n.name = FieldText(record, QStringLiteral("mc"));
    return n;
}

bool Tsel_cpfl_Form::IsLeafChild(const TStateNode &parent, const TStateNode &child) const
{
    // A child is a leaf when it sits on the 10-char id level, or when its own cpdm is 10 chars
    // long.
    return parent.code.size() == 8 || child.code2.size() == 10;
}

bool Tsel_cpfl_Form::LocatePath(const QString &code, QStringList *path)
{
    bool error = false;
    // The caller's code is a cpdm, translated to its id here; a failed select or a missing id
    // gives false.
    QString id = lookUp(QStringLiteral("select * from d_cpfl where cpdm = ?"), code, QStringLiteral("id"),
                        QString(), &error);
    if (error || id.isEmpty())
        return false;
    // A stored id may be padded with "00" pairs up to the finest level.
    for (int pairs = id.size() / 2; pairs > 0 && id.endsWith(QLatin1String("00")); --pairs)
        id.chop(2);
    const int len = id.size();
    // Only even lengths from 2 to 10 match a tree level; any other id cannot be walked.
    if (len != 2 && len != 4 && len != 6 && len != 8 && len != 10)
        return false;
    path->clear();
    // Each level's id is a prefix: "0102" gives {"01", "0102"}.
    for (int l = 2; l <= len; l += 2)
        path->append(id.left(l));
    return true;
}

QString Tsel_cpfl_Form::NameSearchStatement() const
{
    return QStringLiteral("select *,0 as sx  from d_cpfl where mc = ? union all "
                          "select *,1 as sx  from d_cpfl where mc like ? ORDER BY sx,cpdm asc");
}

bool Tsel_cpfl_Form::IsAcceptable(QTreeWidgetItem *item) const
{
    // Any node without children may be chosen, whatever its level.
    return !HasChildren(item);
}

QString Tsel_cpfl_Form::NodeText(const TStateNode &node) const
{
    // The tree shows cpdm before the name, while the node's code stays the id.
    return node.code2 + QLatin1Char(' ') + node.name;
}

QString Tsel_cpfl_Form::GetSelCode() const
{
    // The caller gets cpdm, not the id the tree is walked by; a missing selection gives an empty
    // string.
    TStateNode *n = NodeOf(SelectedItem());
    return n ? n->code2 : QString();
}

// ---------------------------------------------------------------------------
// Waste-water treatment methods and chemical uses: two levels, walked the same way.

static bool twoLevelPath(const QString &code, QStringList *path)
{
    // A 2-char code is on the top level; a 3-char code lies under its first two chars, so "121"
    // gives {"12", "121"}. Other lengths give false.
    if (code.size() == 2)
        *path = {code};
    else if (code.size() == 3)
        *path = {code.left(2), code};
    else
        return false;
    return true;
}

Tsel_fs_clff_Form::Tsel_fs_clff_Form(QWidget *parent)
    : TTreePicker({QStringLiteral("废水处理方法"), QStringLiteral("废水处理方法"),
                   QStringLiteral("请选择详细废水处理方法！"), QStringLiteral("废水处理方法"), true, false},
                  parent)
{
    // The last two flags keep the search boxes but leave their text when the dialog is shown
    // again.
    setObjectName(QStringLiteral("sel_fs_clff_Form"));
    FillTop();
}

QString Tsel_fs_clff_Form::TopStatement() const
{
    // Top rows carry par_code '0000'.
    return QStringLiteral("select * from D_FSCLFF where par_code ='0000' order by fs_ffdm asc");
}

bool Tsel_fs_clff_Form::ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const
{
    *sql = QStringLiteral("select * from D_FSCLFF where 1=1 and  par_code = ?  order by FS_FFdm asc");
    *values = {parent.code};
    return true;
}

TStateNode Tsel_fs_clff_Form::NodeFrom(const QSqlRecord &record, const TStateNode *) const
{
    TStateNode n;
    // Only fs_ffdm and fs_ffmc are read; the parent pointer is not kept in the node.
    n.code = FieldText(record, QStringLiteral("fs_ffdm"));
    n.name = FieldText(record, QStringLiteral("fs_ffmc"));
    return n;
}

bool Tsel_fs_clff_Form::LocatePath(const QString &code, QStringList *path)
{
    return twoLevelPath(code, path);
}

QString Tsel_fs_clff_Form::NameSearchStatement() const
{
    return QStringLiteral("select *,0 as sx  from D_FFclff where fs_ffmc = ? union all "
                          "select *,1 as sx  from D_FFclff where fs_ffmc like ? ORDER BY fs_ffmc asc");
}

bool Tsel_fs_clff_Form::IsAcceptable(QTreeWidgetItem *item) const
{
    // As with product classes, only nodes without children may be chosen.
    return !HasChildren(item);
}

Tsel_cpyt_Form::Tsel_cpyt_Form(QWidget *parent)
    : TTreePicker({QStringLiteral("选择化学品用途代码"), QStringLiteral("化学品用途"),
                   QStringLiteral("请选择详细用途分类！"), QStringLiteral("请选择化学品用途"), true, false},
                  parent)
{
    // As with the waste-water picker, search boxes stay but keep their text on show.
    setObjectName(QStringLiteral("sel_cpyt_Form"));
    FillTop();
}

QString Tsel_cpyt_Form::TopStatement() const
{
    // Codes shorter than 3 chars form the top level.
    return QStringLiteral("select * from D_hxp_yt where length(xh) < 3 order by xh asc");
}

bool Tsel_cpyt_Form::ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const
{
    *sql = QStringLiteral("select * from d_hxp_yt where 1=1 and  xh like ?  and  length(xh) = 3  order by xh asc");
    *values = {parent.code + QLatin1Char('%')};
    return true;
}

TStateNode Tsel_cpyt_Form::NodeFrom(const QSqlRecord &record, const TStateNode *) const
{
    TStateNode n;
    n.code = FieldText(record, QStringLiteral("xh"));
    n.name = FieldText(record, QStringLiteral("ytmc"));
    return n;
}

bool Tsel_cpyt_Form::IsLeafChild(const TStateNode &, const TStateNode &) const
{
    // Every child is 3 chars and ChildStatement would look no deeper, so each one is marked a
    // leaf.
    return true;
}

bool Tsel_cpyt_Form::LocatePath(const QString &code, QStringList *path)
{
    return twoLevelPath(code, path);
}

QString Tsel_cpyt_Form::NameSearchStatement() const
{
    return QStringLiteral("select *,0 as sx  from d_hxp_yt where ytmc = ? union all "
                          "select *,1 as sx  from d_hxp_yt where ytmc like ? ORDER BY sx asc");
}

bool Tsel_cpyt_Form::IsAcceptable(QTreeWidgetItem *item) const
{
    // Only the 3-char codes on the second level are accepted.
    return Level(item) == 2;
}

// ---------------------------------------------------------------------------
// Receiving water bodies

Tsel_snst_Form::Tsel_snst_Form(QWidget *parent)
    : TTreePicker({QStringLiteral("选择受纳水体"), QStringLiteral("受纳水体"), QString(),
                   QStringLiteral("请选择受纳水体代码！")},
                  parent)
{
    setObjectName(QStringLiteral("sel_snst_Form"));
    FillTop();
}

QString Tsel_snst_Form::TopStatement() const
{
    // snstdmtree holds each row's parent code; '0' marks the top level.
    return QStringLiteral("select * from d_snst where snstdmtree ='0'   order by snstdm asc");
}

bool Tsel_snst_Form::ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const
{
    *sql = QStringLiteral("select * from d_snst where snstdmtree = ? order by snstdm asc");
    *values = {parent.code};
    return true;
}

TStateNode Tsel_snst_Form::NodeFrom(const QSqlRecord &record, const TStateNode *) const
{
    TStateNode n;
    n.code = FieldText(record, QStringLiteral("snstdm"));
    // code2 keeps the row's parent code.
    n.code2 = FieldText(record, QStringLiteral("snstdmtree"));
    n.name = FieldText(record, QStringLiteral("snstmc"));
    return n;
}

bool Tsel_snst_Form::IsLeafChild(const TStateNode &parent, const TStateNode &) const
{
    // Children of an 8-char code are leaves unless that code ends in "00": "12345601" has leaf
    // children, "12345600" does not.
    return parent.code.size() == 8 && !parent.code.endsWith(QLatin1String("00"));
}

bool Tsel_snst_Form::LocatePath(const QString &code, QStringList *path)
{
    *path = {code};
    QString current = code;
    // Each row names its parent; a table whose parents run in a circle must not hang us.
    for (int depth = 0; depth < 64; ++depth) {
        bool error = false;
        const QString parent = lookUp(QStringLiteral("select * from d_snst where snstdm = ? order by snstdm asc"),
                                      current, QStringLiteral("snstdmtree"), QStringLiteral("0"), &error);
        if (error)
            return false;
        // Reaching "0" means the path now starts on the top level.
        if (parent == QLatin1String("0"))
            return true;
        path->prepend(parent);
        current = parent;
    }
    // After 64 steps without reaching the top, the code is refused.
    return false;
}

QString Tsel_snst_Form::NameSearchStatement() const
{
    return QStringLiteral("select *,0 as sx  from d_snst where  snstmc = ? union all "
                          "select *,1 as sx  from d_snst where  snstmc like ? ORDER BY sx,snstdm asc");
}

// ---------------------------------------------------------------------------
// Waste-gas treatment methods

Tsel_fq_cl_Form::Tsel_fq_cl_Form(QWidget *parent)
    : TFixedTreePicker(
          {QStringLiteral("选择工艺废气处理方法代码"), QStringLiteral("工艺废气处理方法"),
           QStringLiteral("请选择具体的处理方法！"), QString(), false, false},
          {{QStringLiteral("除尘方法"),
            {QStringLiteral("A=重力沉降法"), QStringLiteral("B=惯性除尘法"), QStringLiteral("C=湿法除尘法"),
             QStringLiteral("D=静电除尘法"), QStringLiteral("E=过滤式除尘法"), QStringLiteral("F=单筒旋风除尘法"),
             QStringLiteral("G=多管旋风除尘法"), QStringLiteral("W=其它除尘方法")}},
           {QStringLiteral("脱硫方法"),
            {QStringLiteral("X0=炉内脱硫法"), QStringLiteral("X1=循环流化床锅炉"), QStringLiteral("X2=炉内喷钙法"),
             QStringLiteral("X9=其它炉内脱硫法"), QStringLiteral("Y0=烟气脱硫法"), QStringLiteral("Y1=石灰石石膏法"),
             QStringLiteral("Y2=旋转喷雾干燥法"), QStringLiteral("Y9=其它烟气脱硫法"),
             QStringLiteral("Z0=炉内脱硫与烟气脱硫组合法")}},
           {QStringLiteral("其它净化方法"),
            {QStringLiteral("J1=冷凝法"), QStringLiteral("J2=吸收法"), QStringLiteral("J3=吸附法"),
             QStringLiteral("J4=直接燃烧法"), QStringLiteral("J5=催化燃烧法"), QStringLiteral("J6=催化氧化法"),
             QStringLiteral("J7=催化还原法"), QStringLiteral("J8=冷凝净化法"), QStringLiteral("J9=其他净化方法")}}},
          parent)
{
    // The fixed groups need no database. Search is off, and with no nothingSelected text "确定"
    // without a selection does nothing. A leaf such as "X0=炉内脱硫法" gives code "X0" and name
    // "炉内脱硫法".
    setObjectName(QStringLiteral("sel_fq_cl_Form"));
}

// ---------------------------------------------------------------------------
// List pickers

Tsel_gyqu_Form::Tsel_gyqu_Form(QWidget *parent)
    : TListPicker(QStringLiteral("选择工业园区"), QStringLiteral("选择国家工业园区"),
                  {{QStringLiteral("工业园代码"), QStringLiteral("yqdm"), 90},
                   {QStringLiteral("省/市"), QStringLiteral("sheng"), 80},
                   {QStringLiteral("园区分类"), QStringLiteral("yqfl"), 150},
                   {QStringLiteral("开发区名称"), QStringLiteral("qymc"), 260}},
                  0, 3, 100, parent)
{
    setObjectName(QStringLiteral("sel_gyqu_Form"));
}

void Tsel_gyqu_Form::LoadList(const QString &parkCode, const QString &regionCode, bool provincial)
{
    // Only the title depends on `provincial`; the statement is the same either way.
    SetTitle(provincial ? QStringLiteral("选择省级工业园区") : QStringLiteral("选择国家工业园区"));
    // A region code shorter than 2 chars lists every park. Otherwise the first two chars are
    // compared with the start of yqdm, so "320500" binds "32".
    if (regionCode.size() < 2)
        LoadRows(QStringLiteral("select * from d_gyyq  ORDER BY yqdm asc"), {});
    else
        LoadRows(QStringLiteral("select * from d_gyyq where SUBSTR(yqdm FROM 1 FOR 2)=? ORDER BY yqdm asc"),
                 {regionCode.left(2)});
    // The park already chosen is marked, the current row stays where it is.
    for (int r = 0; r < tsGrid->rowCount(); ++r) {
        // Column 0 holds yqdm, the first column given in the constructor.
        if (tsGrid->item(r, 0)->text() != parkCode)
            continue;
        // The whole matching row is tinted light green; the selection itself is left alone.
        for (int c = 0; c < tsGrid->columnCount(); ++c)
            tsGrid->item(r, c)->setBackground(QColor(0xBF, 0xFF, 0xBF));
    }
}

Tsel_bhmb_Form::Tsel_bhmb_Form(QWidget *parent)
    : TListPicker(QStringLiteral("保护目标类型代码与规模表"), QStringLiteral("保护目标类型代码与规模表"),
                  {{QStringLiteral("水环境保护目标类型"), QStringLiteral("T_MC"), 220},
                   {QStringLiteral("类型代码"), QStringLiteral("T_CODE"), 80},
                   {QStringLiteral("规模"), QStringLiteral("T_GM"), 220}},
                  1, 0, 100, parent)
{
    setObjectName(QStringLiteral("sel_bhmb_Form"));
}

void Tsel_bhmb_Form::LoadList(bool water)
{
    // `water` picks group "S", otherwise "Q".
    LoadRows(QStringLiteral("select * from d_BH_taget where T_FL=? order by T_code"),
             {water ? QStringLiteral("S") : QStringLiteral("Q")});
}

Tsel_wxfl_Form::Tsel_wxfl_Form(QWidget *parent)
    : TListPicker(QStringLiteral("登记申请表化学品危险性分类表"), QString(),
                  {{QString(), QStringLiteral("WXFL_MC"), 460},
                   {QStringLiteral("代码"), QStringLiteral("WXFL_code"), 80, true}},
                  1, 0, 200, parent)
{
    setObjectName(QStringLiteral("sel_wxfl_Form"));
}

void Tsel_wxfl_Form::LoadList(int kind)
{
    struct Kind {
        const char *title;
        const char *heading;
        const char *group;
    };
    static const Kind kinds[] = {{"物理危险", "物理危险分类说明", "WL"},
                                 {"健康危害", "健康危害分类说明", "JK"},
                                 {"环境危害", "环境危害分类说明", "HJ"}};
    // Only kinds 1 to 3 exist; any other kind empties the list and leaves title and heading as
    // they were.
    if (kind < 1 || kind > 3) {
        SetRows({});
        return;
    }
    // Kinds count from 1: kind 2 reads the second entry, group "JK".
    const Kind &k = kinds[kind - 1];
    SetTitle(QString::fromUtf8(k.title));
    // Column 0 has no header text from the constructor; each kind supplies its own.
    SetHeading(0, QString::fromUtf8(k.heading));
    LoadRows(QStringLiteral("select WXFL_code,WXFL_MC from d_WXFL where WXFL_FL=? order by WXFL_code asc"),
             {QString::fromLatin1(k.group)});
}

Tsel_SCX_Form::Tsel_SCX_Form(QWidget *parent)
    : TListPicker(QStringLiteral("选择生产新信息"), QStringLiteral("选择生产新信息"),
                  {{QStringLiteral("生产线代码"), QStringLiteral("scxhx"), 100},
                   {QStringLiteral("生产线名称"), QStringLiteral("scxmc"), 300}},
                  0, 1, 200, parent)
{
    setObjectName(QStringLiteral("sel_SCX_Form"));
}

void Tsel_SCX_Form::LoadList(const QString &iid)
{
    // The rows are those of TB_dj_05 whose IID equals `iid`, in scxhx order.
    LoadRows(QStringLiteral("select * from TB_dj_05 where IID=? order by scxhx asc"), {iid});
}

Tsel_fs_pfqx_Form::Tsel_fs_pfqx_Form(QWidget *parent)
    : TListPicker(QStringLiteral("选择废水排放去向"), QStringLiteral("选择废水排放去向"),
                  {{QStringLiteral("代码"), QString(), 50},
                   {QStringLiteral("废水排放去向分类"), QString(), 240},
                   {QStringLiteral("说明"), QString(), 360}},
                  0, 1, 100, parent)
{
    setObjectName(QStringLiteral("sel_fs_pfqx_Form"));
    // Fixed rows need no database; the third column holds an explanation only where one is given,
    // and rows stay in the order listed.
    SetRows({{QStringLiteral("A"), QStringLiteral("直接进入海域"), QString()},
             {QStringLiteral("B"), QStringLiteral("直接进入江河、湖、库等水环境"), QString()},
             {QStringLiteral("C"), QStringLiteral("进入城市下水道（再入江河、湖、库）"), QString()},
             {QStringLiteral("D"), QStringLiteral("进入城市下水道（再入沿海海域）"), QString()},
             {QStringLiteral("E"), QStringLiteral("进入城市污水处理厂"),
              QStringLiteral("指对进入城镇污水收集系统的污水进行净化处理的污水处理厂")},
             {QStringLiteral("F"), QStringLiteral("直接进入污灌农田"), QString()},
             {QStringLiteral("G"), QStringLiteral("进入地渗或蒸发地"), QString()},
             {QStringLiteral("H"), QStringLiteral("进入其它单位"), QString()},
             {QStringLiteral("L"), QStringLiteral("工业废水集中处理厂"),
              QStringLiteral("指通过开发区的建设、城市规划、产业整合、在工业废水排放集中区建设的工业废水处理厂，"
                             "它通过污水收集系统实现工业废水的集中处理")},
             {QStringLiteral("K"), QStringLiteral("其他"), QStringLiteral("包括回喷、回填、回灌、回用等")}});
}

Tsel_GF_ll_Form::Tsel_GF_ll_Form(QWidget *parent)
    : TListPicker(QStringLiteral("选择利用方式"), QStringLiteral("危险废物（不含医疗废物）利用方式"),
                  {{QStringLiteral("代码"), QString(), 60}, {QStringLiteral("说明"), QString(), 420}}, 0, 1, 100,
                  parent)
{
    setObjectName(QStringLiteral("sel_GF_ll_Form"));
    // Fixed rows, listed in the order shown.
    SetRows({{QStringLiteral("R1"), QStringLiteral("作为燃料（直接燃烧除外）或以其他方式产生能量")},
             {QStringLiteral("R2"), QStringLiteral("溶剂回收/再生（如蒸馏、萃取等）")},
             {QStringLiteral("R3"), QStringLiteral("再循环/再利用不是用作溶剂的有机物")},
             {QStringLiteral("R4"), QStringLiteral("再循环/再利用金属和金属化合物")},
             {QStringLiteral("R5"), QStringLiteral("再循环/再利用其他无机物")},
             {QStringLiteral("R6"), QStringLiteral("再生酸或碱")},
             {QStringLiteral("R7"), QStringLiteral("回收污染减除剂的组分")},
             {QStringLiteral("R8"), QStringLiteral("回收催化剂组分")},
             {QStringLiteral("R9"), QStringLiteral("废油再提炼或其他废油的再利用")},
             {QStringLiteral("R15"), QStringLiteral("其他")}});
}

Tsel_GF_CZ_Form::Tsel_GF_CZ_Form(QWidget *parent)
    : TListPicker(QStringLiteral("危险废物（不含医疗废物）处置方式"), QStringLiteral("危险废物（不含医疗废物）处置方式"),
                  {{QStringLiteral("代码"), QString(), 60}, {QStringLiteral("说明"), QString(), 480}}, 0, 1, 100,
                  parent)
{
    setObjectName(QStringLiteral("sel_GF_CZ_Form"));
    // Fixed rows, listed in the order shown, D codes before C codes.
    SetRows({{QStringLiteral("D1"), QStringLiteral("填埋")},
             {QStringLiteral("D9"), QStringLiteral("物理化学处理（如蒸发，干燥、中和、沉淀等），不包括填埋或焚烧前的预处理")},
             {QStringLiteral("D10"), QStringLiteral("焚烧")},
             {QStringLiteral("D16"), QStringLiteral("其他")},
             {QStringLiteral("C1"), QStringLiteral("水泥窑共处置")},
             {QStringLiteral("C2"), QStringLiteral("生产建筑材料")},
             {QStringLiteral("C3"), QStringLiteral("清洗（包装容器）")}});
}
