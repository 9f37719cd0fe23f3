#pragma once
// The message list of the exchange dialogs: one line per step with an icon for
// success, failure, done or warning, and the progress bar that goes with it.

#include "RegistrationPackage.h"

class QAction;
class QProgressBar;
class QToolButton;
class QTreeWidget;

void AddMessageLine(QTreeWidget *list, const QString &text, TRegistrationPackage::LineKind kind);
// Sinks that show lines in list and progress in bar (repainted at once: the work
// runs on this thread).
TRegistrationPackage::LineSink MessageLineSink(QTreeWidget *list);
TRegistrationPackage::ProgressSink ProgressBarSink(QProgressBar *bar);
// Routes the lines and progress of a package, backup or restore into list and bar.
template <class Steps>
void ConnectSteps(Steps &steps, QTreeWidget *list, QProgressBar *bar)
{
    steps.setLineSink(MessageLineSink(list));
    steps.setProgressSink(ProgressBarSink(bar));
}
inline void ConnectPackage(TRegistrationPackage &package, QTreeWidget *list, QProgressBar *bar)
{
    ConnectSteps(package, list, bar);
}
// A message list with its one column headed by caption.
QTreeWidget *NewMessageList(const QString &caption, QWidget *parent);
// The progress bar ProgressStatus, 0 to 100, hidden until work runs.
QProgressBar *NewProgressBar(QWidget *parent);
// A push button for an action of the dialog (text, enabled state and trigger follow the action).
QToolButton *ActionButton(QAction *action, QWidget *parent);
