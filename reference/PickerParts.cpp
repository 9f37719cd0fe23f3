/*
 * Builds the heading and button row shared by picker dialogs and runs selects through DMOD. A
 * missing connection or an inactive query becomes an error box and a false result.
 */
#include "PickerParts.h"

#include "DataModule.h"
#include "ShareCommon.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace PickerParts {

QLabel *AddHeading(QBoxLayout *layout, QWidget *owner, const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text, owner);
    label->setObjectName(objectName);
    QFont f = label->font();
    f.setBold(true);
    // The heading is 1.2 times the current size: a 10 pt font becomes 12 pt.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label->setFont(f);
    layout->addWidget(label);
    return label;
}

OkCancel AddOkCancel(QBoxLayout *layout, QWidget *owner)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    OkCancel b{new QPushButton(QStringLiteral("确定"), owner), new QPushButton(QStringLiteral("取消"), owner)};
    b.ok->setObjectName(QStringLiteral("btn_ok"));
    b.ok->setDefault(true);
    b.cancel->setObjectName(QStringLiteral("btn_cancel"));
    // With autoDefault off, focusing "取消" does not make it the default, so Enter still triggers
    // "确定".
    b.cancel->setAutoDefault(false);
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    layout->addLayout(row);
    return b;
}

bool Select(const QString &sql, const QVariantList &values, QWidget *owner, QSqlQuery *query)
{
    if (!DMOD || !DMOD->IsConnected()) {
        Share().ErrorBox(QStringLiteral("数据库未连接"), QStringLiteral("错误"), owner);
        return false;
    }
    *query = DMOD->Select(sql, values);
    // An inactive query means the statement failed; DMOD's last error text is what the user sees.
    if (!query->isActive()) {
        Share().ErrorBox(DMOD->LastError(), QStringLiteral("错误"), owner);
        return false;
    }
    return true;
}

} // namespace PickerParts
