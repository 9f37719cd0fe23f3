#pragma once
// The message list of the exchange dialogs: one line per step with an icon for
// success, failure, done or warning, and the progress bar that goes with it.

#include "RegistrationPackage.h"

class QAction;
class QProgressBar;
class QToolButton;
class QTreeWidget;

void AddMessageLine(QTreeWidget *list, const QString &text, TRegistrationPackage::LineKind kind);
// Routes a package's lines into list and its progress into bar (repainted at once:
// the work runs on this thread).
void ConnectPackage(TRegistrationPackage &package, QTreeWidget *list, QProgressBar *bar);
// A message list with its one column headed by caption.
QTreeWidget *NewMessageList(const QString &caption, QWidget *parent);
// A push button for an action of the dialog (text, enabled state and trigger follow the action).
QToolButton *ActionButton(QAction *action, QWidget *parent);
