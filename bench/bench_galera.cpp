// One clerk keying registrations as fast as the program lets them, for the
// cluster benchmark (galera.sh): each save goes through the registration
// application form (Ttable_1_Form, the entry-form framework's write with its
// record-version check), like a click on "保存" after filling the form.
//
//   bench_galera --home FOLDER --desk N --seconds S --log FILE [--pause MS]
//
// FOLDER is a program folder whose conf/SysConfig.ini names the server (shared
// mode: the account comes from SOLVANTER_DB_USER / SOLVANTER_DB_PASSWORD, as for
// the commands). Every registration gets an organisation code of its own
// (desk N, then a running number), so that each can be found again.
//
// FILE gets one line per save, written when the program has answered it:
//   <ms since epoch> TAB ok|refused TAB iid TAB organisation code TAB message
// "ok" only when the form's save returned true. When a save is refused and the
// connection is gone (its server died), the desk connects again as a restarted
// program would, retrying until the server answers; the refusals are logged.
#include "CommandLine.h"
#include "DataModule.h"
#include "ShareCommon.h"
#include "table_1_Frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

namespace {

void fill(Ttable_1_Form &form, const QString &orgCode, int n)
{
    form.NewRecord();
    form.ED_qymc->setText(QStringLiteral("集群测试化工有限公司%1").arg(orgCode));
    form.SetOrgCode(orgCode);
    form.ED_fddbr->setText(QStringLiteral("王大明"));
    form.ED_lxr->setText(QStringLiteral("李小红 13912345678"));
    form.ck_sc->setChecked(true);
    form.ck_zd->setChecked(true);
    form.ck_sy->setChecked(n % 2 == 0);
    form.ED_tbr->setText(QStringLiteral("赵"));
    form.ED_dh->setText(QStringLiteral("025-84561234"));
    form.ED_mobil->setText(QStringLiteral("139%1").arg(n, 8, 10, QLatin1Char('0')));
}

bool connectionAnswers()
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select 1"));
    return q.isActive() && q.next();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const char *name) {
        const int at = args.indexOf(QLatin1String(name));
        return at > 0 ? args.value(at + 1) : QString();
    };
    const QString home = option("--home"), logPath = option("--log");
    const int desk = option("--desk").toInt();
    const int seconds = option("--seconds").toInt();
    const int pauseMs = option("--pause").toInt();
    if (home.isEmpty() || logPath.isEmpty() || desk < 1 || desk > 9 || seconds < 1) {
        std::fprintf(stderr, "usage: bench_galera --home FOLDER --desk 1-9 --seconds S --log FILE [--pause MS]\n");
        return 2;
    }
    InitSystemInfo(home);
    TDMOD dmod;
    if (!ConnectForCommand(dmod))
        return 1;
    dmod.LoadSettings();

    QFile log(logPath);
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return 1;
    QString lastBox;
    TShare::SetResponder([&](const TShare::Box &box) {
        lastBox = box.text;
        return (box.buttons & QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
    });
    const auto write = [&](bool ok, const QString &iid, const QString &code, const QString &message) {
        log.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                      .arg(QDateTime::currentMSecsSinceEpoch())
                      .arg(ok ? QStringLiteral("ok") : QStringLiteral("refused"), iid, code,
                           QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                      .toUtf8());
        log.flush();
    };

    Ttable_1_Form form;
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    while (clock.elapsed() < seconds * 1000LL) {
        ++n;
        // Nine characters: the desk, seven digits, and X (the check character is not verified).
        const QString code = QStringLiteral("%1%2X").arg(desk).arg(n, 7, 10, QLatin1Char('0'));
        fill(form, code, n);
        lastBox.clear();
        if (form.SaveRecord(false)) {
            write(true, form.iid(), code, QString());
        } else {
            write(false, form.iid(), code, lastBox + QStringLiteral(" ") + dmod.LastError());
            // The server is gone: connect again, as a clerk who starts the program
            // again would, until it answers (or the time is up).
            while (!connectionAnswers() && clock.elapsed() < seconds * 1000LL) {
                dmod.db().close();
                if (dmod.BringUp() == TDMOD::BringUpResult::Connected)
                    break;
                QThread::msleep(200);
            }
        }
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
        QCoreApplication::processEvents();
    }
    return 0;
}
