/*
 * Builds the message list and progress bar of the exchange dialogs, and the sinks that feed them
 * while work runs on the GUI thread. A line sink adds an item with an icon for its kind and stores
 * the kind itself. Both sinks call processEvents with user input excluded, so the widgets repaint
 * at once without the user re-entering the dialog mid-work.
 */
#include "MessageLines.h"

#include <QApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

void AddMessageLine(QTreeWidget *list, const QString &text, TRegistrationPackage::LineKind kind)
{
    QStyle::StandardPixmap icon = QStyle::SP_DialogApplyButton;
    switch (kind) {
    case TRegistrationPackage::LineKind::Ok: icon = QStyle::SP_DialogApplyButton; break;
    case TRegistrationPackage::LineKind::Fail: icon = QStyle::SP_MessageBoxCritical; break;
    case TRegistrationPackage::LineKind::Done: icon = QStyle::SP_DialogYesButton; break;
    case TRegistrationPackage::LineKind::Warn: icon = QStyle::SP_MessageBoxWarning; break;
    }
    auto *item = new QTreeWidgetItem(list, {text});
    item->setIcon(0, list->style()->standardIcon(icon));
    // The kind is kept as an int under Qt::UserRole on column 0, next to the icon.
    item->setData(0, Qt::UserRole, int(kind));
    list->scrollToItem(item);
}

TRegistrationPackage::LineSink MessageLineSink(QTreeWidget *list)
{
    return [list](const QString &text, TRegistrationPackage::LineKind kind) {
        AddMessageLine(list, text, kind);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

TRegistrationPackage::ProgressSink ProgressBarSink(QProgressBar *bar)
{
    return [bar](int percent) {
        // The first report makes the bar appear, since NewProgressBar creates it hidden.
        if (bar->isHidden())
            bar->show();
        // A repeated percent returns early and skips processEvents, so frequent equal reports cost
        // little.
        if (bar->value() == percent)
            return;
        bar->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QTreeWidget *NewMessageList(const QString &caption, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("Tree"));
    list->setHeaderLabels({caption});
    list->setRootIsDecorated(false);
    // No selection: the list only displays lines.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->header()->setStretchLastSection(true);
    return list;
}

QProgressBar *NewProgressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("ProgressStatus"));
    bar->setRange(0, 100);
    bar->hide();
    return bar;
}

QToolButton *ActionButton(QAction *action, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(80);
    return b;
}
