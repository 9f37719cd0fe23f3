#pragma once
// The clerk's login to the shared server (shared mode, see SharedServer.h).

#include "DataModule.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

class TLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginDialog(QWidget *parent = nullptr);
    void setMessage(const QString &text);

    QLineEdit *ED_user;
    QLineEdit *ED_password;
    QCheckBox *cb_remember;
    QLabel *lb_message;
};

// Asks for the clerk's account and connects to the shared server, asking again
// (three tries in all) while the server refuses the account. The password is kept
// in the desktop's secret store only when the clerk ticks "记住密码", and
// forgotten when they untick it. `cancelled`: the clerk closed the dialog.
TDMOD::BringUpResult LogInToSharedServer(TDMOD &dmod, bool *cancelled);
