#pragma once
// Pieces every picker dialog is made of: the heading above the list, the
// "确定" / "取消" row below it, and reading rows with errors shown.

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace PickerParts {

QLabel *AddHeading(QBoxLayout *layout, QWidget *owner, const QString &text, const QString &objectName);

struct OkCancel {
    QPushButton *ok;
    QPushButton *cancel;
};
// "确定" is the default button; "取消" never is.
OkCancel AddOkCancel(QBoxLayout *layout, QWidget *owner);

// Runs a select on the program's connection. A failure is shown in an error box
// with the server's text and gives false.
bool Select(const QString &sql, const QVariantList &values, QWidget *owner, QSqlQuery *query);

} // namespace PickerParts
