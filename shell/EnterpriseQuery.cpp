#include "EnterpriseQuery.h"

#include "DataModule.h"
#include "NameGrams.h"
#include "RegionTree.h"
#include "ShareCommon.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A LIKE pattern that matches `text` literally.
QString literalPattern(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

namespace {

// One kind of record in the search: its kind in the name pair table, its head
// table with the year column and the index that reads it in name order.
struct Branch {
    int kind;
    QString table, year, nameOrder;
};

constexpr int MostGrams = 8;

// The records of one kind holding every pair of the part, when they are few.
struct Holders {
    bool few = false;
    QStringList iids;
};

// One statement for both kinds: how many records hold all the pairs (counted up
// to one more than a common part's), and their ids when they are few, as one
// JSON array per kind so that a common part sends nothing back.
// A part of one character has no pair: the records holding it are those with a
// pair starting with it or ending their name with it (kept on its own), one
// range of the table's key.
QList<Holders> holders(const QString &part, int commonPart, const QList<Branch> &branches, TEnterpriseStatement &st)
{
    const QStringList grams = NameGrams(part, MostGrams);
    QStringList selects;
    for (const Branch &b : branches) {
        if (grams.isEmpty()) {
            selects << QStringLiteral("(select distinct %1 as kind, g.iid from name_gram g "
                                      "where g.kind = ? and g.gram like ? limit %2)")
                           .arg(b.kind)
                           .arg(commonPart + 1);
            st.probeValues << b.kind << literalPattern(part) + QLatin1Char('%');
            continue;
        }
        const TGramMatch m = GramMatch(QStringLiteral("name_gram"), b.kind, grams);
        selects << QStringLiteral("(select %1 as kind, %2 as iid from %3 where %4 limit %5)")
                       .arg(b.kind)
                       .arg(m.iid, m.tables, m.condition)
                       .arg(commonPart + 1);
        st.probeValues += m.values;
    }
    st.probeSql = QStringLiteral("select kind, count(*), if(count(*) <= %1, json_arrayagg(iid), null) from (%2) x "
                                 "group by kind")
                      .arg(commonPart)
                      .arg(selects.join(QStringLiteral(" union all ")));
    QList<Holders> out(branches.size());
    QSqlQuery q = DMOD->Select(st.probeSql, st.probeValues);
    if (!q.isActive())
        return out; // every kind read in name order: slower, the same rows
    for (Holders &h : out)
        h.few = true; // a kind without a row has no holder
    while (q.next()) {
        for (int i = 0; i < branches.size(); ++i) {
            if (branches.at(i).kind != q.value(0).toInt())
                continue;
            if (q.value(1).toInt() > commonPart) {
                out[i].few = false;
                continue;
            }
            const QJsonArray iids = QJsonDocument::fromJson(q.value(2).toString().toUtf8()).array();
            for (const QJsonValue &iid : iids)
                out[i].iids << iid.toString();
        }
    }
    return out;
}

} // namespace

// A part of the name whose pairs many records of a kind hold together is common:
// reading the names in their order finds a page of them sooner than fetching
// every one of those records and sorting them.
TEnterpriseStatement EnterpriseSearchStatement(const TEnterpriseSearch &s, int limit, int commonPart)
{
    const QList<Branch> branches{{1, QStringLiteral("tb_dj_00"), QStringLiteral("reg_year"), QStringLiteral("ix_list")},
                                 {2, QStringLiteral("tb_ppr_00"), QStringLiteral("tb_year"), QStringLiteral("ix_name")}};
    // The conditions on the head row, the same for both kinds.
    QStringList where;
    QVariantList values;
    const QString name = s.name.trimmed(), code = s.code.trimmed(), chemical = s.chemical.trimmed();
    if (!name.isEmpty()) {
        where << QStringLiteral("h.qymc like ?");
        values << QLatin1Char('%') + literalPattern(name) + QLatin1Char('%');
    }
    if (!code.isEmpty()) {
        where << QStringLiteral("h.zzjgdm like ?");
        values << literalPattern(code) + QLatin1Char('%');
    }
    const QString region = s.region.trimmed();
    const int level = Share().RegionLevel(region);
    switch (level) {
    case 1:
        where << QStringLiteral("h.xzqh like ?");
        values << region.left(2) + QLatin1Char('%');
        break;
    case 2:
        where << QStringLiteral("h.xzqh like ?");
        values << region.left(4) + QLatin1Char('%');
        break;
    case 3:
        where << QStringLiteral("h.xzqh = ?");
        values << region;
        break;
    default: // the country, or no region: everywhere
        break;
    }

    TEnterpriseStatement st;
    // The records holding all the part's pairs (or its one character), when
    // they are few, are the only ones read and matched; the name condition above
    // still decides, so the rows are exactly those of matching every name.
    const QList<Holders> held = name.isEmpty() ? QList<Holders>(branches.size()) : holders(name, commonPart, branches, st);

    QStringList selects;
    for (int i = 0; i < branches.size(); ++i) {
        const Branch &b = branches.at(i);
        QString from = b.table + QStringLiteral(" h");
        QStringList conditions;
        QVariantList fromValues, conditionValues;
        if (held.at(i).few) {
            const QStringList &iids = held.at(i).iids;
            conditions << (iids.isEmpty() ? QStringLiteral("false")
                                          : QStringLiteral("h.iid in (%1)")
                                                .arg(QStringList(iids.size(), QStringLiteral("?")).join(QLatin1Char(','))));
            for (const QString &iid : iids)
                conditionValues << iid;
        } else if (!name.isEmpty() && level >= 1 && level <= 3) {
            // A common part within a region: the region's rows, fetched by its
            // index and sorted, are far fewer than the names read in order
            // before a page of them is in both.
            from += QStringLiteral(" ignore index for order by (%1)").arg(b.nameOrder);
        }
        if (!chemical.isEmpty()) {
            // Each way of naming the chemical reads its own index; the union
            // names each record once. Names by their start; a CAS number whole.
            // Report sheets carry no CAS number: the catalogue names its chemicals.
            from += b.kind == 1 ? QStringLiteral(" join (select iid from tb_dj_06 where whpmc like ? union "
                                                 "select iid from tb_dj_06 where WH_CAS = ?) c on c.iid = h.iid")
                                : QStringLiteral(" join (select iid from tb_ppr_02 where CP_Name like ? union "
                                                 "select iid from tb_ppr_02 where CP_Name in "
                                                 "(select cname from d_xhwz where cas = ?)) c on c.iid = h.iid");
            fromValues << literalPattern(chemical) + QLatin1Char('%') << chemical;
        }
        conditions += where;
        conditionValues += values;
        // Each branch is cut to the limit in name order first, so a broad search
        // does not sort every row of both tables.
        selects << QStringLiteral("(select %1 as kind, h.iid, h.%2 as year, h.qymc, h.zzjgdm, h.xzqh from %3%4 "
                                  "order by h.qymc, h.iid limit %5)")
                       .arg(b.kind)
                       .arg(b.year, from,
                            conditions.isEmpty() ? QString()
                                                 : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")))
                       .arg(limit);
        st.values += fromValues + conditionValues;
    }
    st.sql = QStringLiteral("select * from (%1) r order by qymc, year desc, kind, iid limit %2")
                 .arg(selects.join(QStringLiteral(" union all ")))
                 .arg(limit);
    return st;
}

TQuery_Form::TQuery_Form(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("query_Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    auto *fields = new QGridLayout;
    const auto box = [this, fields](const char *name, const QString &caption, int column) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setClearButtonEnabled(true);
        auto *label = new QLabel(caption, this);
        label->setBuddy(edit);
        fields->addWidget(label, 0, column);
        fields->addWidget(edit, 0, column + 1);
        connect(edit, &QLineEdit::returnPressed, this, [this] { Search(); });
        return edit;
    };
    query_Name = box("query_Name", QStringLiteral("企业名称"), 0);
    query_Code = box("query_Code", QStringLiteral("组织机构代码"), 2);
    query_Chem = box("query_Chem", QStringLiteral("危险化学品（名称或CAS号）"), 4);
    query_Name->setPlaceholderText(QStringLiteral("名称的任意部分"));
    query_Chem->setPlaceholderText(QStringLiteral("名称开头或CAS号"));
    auto *search = new QPushButton(QStringLiteral("查询"), this);
    search->setObjectName(QStringLiteral("query_Btn"));
    connect(search, &QPushButton::clicked, this, [this] { Search(); });
    fields->addWidget(search, 0, 6);
    layout->addLayout(fields);

    auto *split = new QSplitter(Qt::Horizontal, this);
    query_Tree = new QTreeWidget(split);
    query_Tree->setObjectName(QStringLiteral("query_Tree"));
    query_Tree->setHeaderHidden(true);
    connect(query_Tree, &QTreeWidget::currentItemChanged, this, [this] { Search(); });
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    query_Info = new QLabel(right);
    query_Info->setObjectName(QStringLiteral("query_Info"));
    rightLayout->addWidget(query_Info);
    query_List = new QTreeWidget(right);
    query_List->setObjectName(QStringLiteral("query_List"));
    query_List->setRootIsDecorated(false);
    query_List->setAlternatingRowColors(true);
    query_List->setHeaderLabels({QStringLiteral("类别"), QStringLiteral("年度"), QStringLiteral("企业名称"),
                                 QStringLiteral("组织机构代码"), QStringLiteral("行政区划")});
    query_List->header()->resizeSection(0, 70);
    query_List->header()->resizeSection(1, 60);
    query_List->header()->resizeSection(2, 340);
    query_List->header()->resizeSection(3, 130);
    connect(query_List, &QTreeWidget::itemDoubleClicked, this, &TQuery_Form::chosen);
    connect(query_List, &QTreeWidget::itemActivated, this, &TQuery_Form::chosen);
    rightLayout->addWidget(query_List, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 900});
    layout->addWidget(split, 1);
}

void TQuery_Form::prepare(const QString &region)
{
    if (query_Tree->topLevelItemCount() > 0)
        return;
    const QSignalBlocker quiet(query_Tree);
    if (BuildRegionTree(query_Tree, region.isEmpty() ? QStringLiteral("000000") : region))
        LoadRegionChildrenOnExpand(query_Tree);
    query_Tree->setCurrentItem(nullptr);
}

TEnterpriseSearch TQuery_Form::criteria() const
{
    TEnterpriseSearch s;
    s.name = query_Name->text();
    s.code = query_Code->text();
    s.chemical = query_Chem->text();
    if (const TStateNode *node = StateNode(query_Tree->currentItem()))
        s.region = node->code;
    return s;
}

int TQuery_Form::Search()
{
    const TEnterpriseStatement st = EnterpriseSearchStatement(criteria(), Limit + 1);
    QSqlQuery q = DMOD->Select(st.sql, st.values);
    query_List->clear();
    if (!q.isActive()) {
        Share().ErrorBox(DMOD->LastError(), QStringLiteral("错误"), this);
        return 0;
    }
    QList<QTreeWidgetItem *> items;
    int found = 0;
    while (q.next()) {
        if (++found > Limit)
            break;
        const bool report = q.value(0).toInt() == 2;
        auto *item = new QTreeWidgetItem({report ? QStringLiteral("报告表") : QStringLiteral("登记"), q.value(2).toString(),
                                          q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
        item->setData(0, Qt::UserRole, report);
        item->setData(1, Qt::UserRole, q.value(1));
        items << item;
    }
    query_List->addTopLevelItems(items);
    query_Info->setText(found > Limit ? QStringLiteral("找到%1条以上，只显示前%1条，请加条件缩小范围").arg(Limit)
                                      : QStringLiteral("找到%1条").arg(found));
    return std::min(found, Limit);
}

void TQuery_Form::chosen(QTreeWidgetItem *item)
{
    if (item)
        emit openRecord(item->data(0, Qt::UserRole).toBool(), item->data(1, Qt::UserRole).toString());
}
