/*
 * Builds the login dialog and runs the login loop. The dialog is prefilled from the remembered
 * account. Each accepted entry is set as the account and tried against the server. A refused
 * account clears the password and shows a message before the next try. The password is remembered
 * or forgotten only after a successful connection.
 */
#include "LoginDialog.h"
#include "ShareCommon.h"
#include "SharedServer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoginDialog::TLoginDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("登录共享数据库"));
    auto *layout = new QVBoxLayout(this);
    auto *server = new QLabel(QStringLiteral("数据库服务器：%1:%2")
                                  .arg(SystemInfo().GetDBHostIp().trimmed(), SystemInfo().GetDBHostPort().trimmed()),
                              this);
    layout->addWidget(server);
    auto *form = new QFormLayout;
    ED_user = new QLineEdit(this);
    ED_user->setObjectName(QStringLiteral("ED_user"));
    ED_password = new QLineEdit(this);
    ED_password->setObjectName(QStringLiteral("ED_password"));
    ED_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户名："), ED_user);
    form->addRow(QStringLiteral("密码："), ED_password);
    layout->addLayout(form);
    cb_remember = new QCheckBox(QStringLiteral("记住密码"), this);
    cb_remember->setObjectName(QStringLiteral("cb_remember"));
    layout->addWidget(cb_remember);
    lb_message = new QLabel(this);
    lb_message->setObjectName(QStringLiteral("lb_message"));
    lb_message->setWordWrap(true);
    lb_message->setStyleSheet(QStringLiteral("color: #c00000"));
    lb_message->hide();
    layout->addWidget(lb_message);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("登录"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("退出"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    const QString user = SharedServer::RememberedUser();
    ED_user->setText(user);
    const QString password = SharedServer::RememberedPassword(user);
    ED_password->setText(password);
    // The box starts ticked only when a password was remembered for this user, so logging in with
    // it unticked forgets that password.
    cb_remember->setChecked(!password.isEmpty());
    (user.isEmpty() ? ED_user : ED_password)->setFocus();
}

// An empty text hides the label, so no blank red line is left in the dialog.
void TLoginDialog::setMessage(const QString &text)
{
    lb_message->setText(text);
    lb_message->setVisible(!text.isEmpty());
}

TDMOD::BringUpResult LogInToSharedServer(TDMOD &dmod, bool *cancelled)
{
    *cancelled = false;
    // One dialog serves every try, so the typed user name stays across retries.
    TLoginDialog dialog;
    // OpenFailed is what a cancel before any try returns.
    TDMOD::BringUpResult result = TDMOD::BringUpResult::OpenFailed;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (dialog.exec() != QDialog::Accepted) {
            *cancelled = true;
            return result;
        }
        const QString user = dialog.ED_user->text().trimmed();
        // The user name is trimmed, but the password is passed exactly as typed.
        SharedServer::SetAccount(user, dialog.ED_password->text());
        result = dmod.BringUp();
        if (result == TDMOD::BringUpResult::Connected) {
            QString error;
            // Failing to store the password only shows a notice; the login still counts as
            // connected.
            if (!dialog.cb_remember->isChecked())
                SharedServer::Forget(user);
            else if (!SharedServer::Remember(user, dialog.ED_password->text(), &error))
                Share().InfoBox(QStringLiteral("本机没有可用的密码存储（桌面密钥环），密码未保存：%1").arg(error),
                                QStringLiteral("提示"));
            return result;
        }
        // 1045: the server refused the account; anything else will not get better by asking again.
        if (dmod.LastErrorCode() != 1045)
            return result;
        // Only the password is cleared, so the clerk retypes it under the same user name.
        dialog.ED_password->clear();
        dialog.setMessage(QStringLiteral("用户名或密码不正确，请重新输入。"));
    }
    // After three refused tries, the last failed result is returned with cancelled still false.
    return result;
}
