#include "EnterpriseQuery.h"

#include "DataModule.h"
#include "RegionTree.h"
#include "ShareCommon.h"

#include <QGridLayout>
#include <QHeaderView>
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

TEnterpriseStatement EnterpriseSearchStatement(const TEnterpriseSearch &s, int limit)
{
    // One condition text for both tables; each branch binds its own values.
    QStringList where;
    QVariantList values;
    const QString name = s.name.trimmed(), code = s.code.trimmed(), chemical = s.chemical.trimmed();
    if (!name.isEmpty()) {
        where << QStringLiteral("qymc like ?");
        values << QLatin1Char('%') + literalPattern(name) + QLatin1Char('%');
    }
    if (!code.isEmpty()) {
        where << QStringLiteral("zzjgdm like ?");
        values << literalPattern(code) + QLatin1Char('%');
    }
    const QString region = s.region.trimmed();
    switch (Share().RegionLevel(region)) {
    case 1:
        where << QStringLiteral("xzqh like ?");
        values << region.left(2) + QLatin1Char('%');
        break;
    case 2:
        where << QStringLiteral("xzqh like ?");
        values << region.left(4) + QLatin1Char('%');
        break;
    case 3:
        where << QStringLiteral("xzqh = ?");
        values << region;
        break;
    default: // the country, or no region: everywhere
        break;
    }
    QString registrations = where.join(QStringLiteral(" and "));
    QString reports = registrations;
    QVariantList registrationValues = values, reportValues = values;
    if (!chemical.isEmpty()) {
        const auto add = [](QString &condition, const QString &more) {
            condition = condition.isEmpty() ? more : condition + QStringLiteral(" and ") + more;
        };
        // Names by their start (an index serves it); a CAS number whole. Report
        // sheets carry no CAS number: the catalogue names its chemicals.
        add(registrations, QStringLiteral("iid in (select iid from tb_dj_06 where whpmc like ? or WH_CAS = ?)"));
        registrationValues << literalPattern(chemical) + QLatin1Char('%') << chemical;
        add(reports, QStringLiteral("iid in (select iid from tb_ppr_02 where CP_Name like ? or CP_Name in "
                                    "(select cname from d_xhwz where cas = ?))"));
        reportValues << literalPattern(chemical) + QLatin1Char('%') << chemical;
    }
    const auto branch = [](const QString &select, const QString &condition) {
        return condition.isEmpty() ? select : select + QStringLiteral(" where ") + condition;
    };
    TEnterpriseStatement st;
    // Each branch is cut to the limit in name order first, so a broad search
    // does not sort every row of both tables.
    st.sql = QStringLiteral("select * from ((%1 order by qymc, iid limit %3) union all (%2 order by qymc, iid limit %3)) r "
                            "order by qymc, year desc, kind, iid limit %3")
                 .arg(branch(QStringLiteral("select 1 as kind, iid, reg_year as year, qymc, zzjgdm, xzqh from tb_dj_00"),
                             registrations),
                      branch(QStringLiteral("select 2 as kind, iid, tb_year as year, qymc, zzjgdm, xzqh from tb_ppr_00"),
                             reports))
                 .arg(limit);
    st.values = registrationValues + reportValues;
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
