// Solvanter: program entry.

#include "AttachmentImport.h"
#include "DataCli.h"
#include "DataModule.h"
#include "LoginDialog.h"
#include "MainForm.h"
#include "ReferenceLoader.h"
#include "RegistrationCli.h"
#include "ShareCommon.h"
#include "SharedServer.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTimer>

#include <cerrno>
#include <fontconfig/fontconfig.h>
#include <thread>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// One copy per user and program folder.
static QString instanceLockPath(const QString &appPath)
{
    const QByteArray key = QCryptographicHash::hash((qgetenv("USER") + '|' + appPath.toUtf8()),
                                                    QCryptographicHash::Sha1).toHex().left(16);
    return QDir::temp().absoluteFilePath(QStringLiteral("solvanter-%1.lock").arg(QString::fromLatin1(key)));
}

// The lock of one running copy: an advisory lock on the lock file, which the
// system releases when the process ends however it ends, so no stale lock is
// left behind. (A lock file that records its owner is written through to the
// disk first, which on a busy machine cost a tenth of a second at every start.)
class TInstanceLock
{
public:
    explicit TInstanceLock(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~TInstanceLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TInstanceLock(const TInstanceLock &) = delete;
    TInstanceLock &operator=(const TInstanceLock &) = delete;
    bool locked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

int main(int argc, char *argv[])
{
    // "solvanter load-reference TABLE FILE.csv" replaces a reference table from a
    // user's official CSV file; it runs without a window.
    if (argc > 1 && std::strcmp(argv[1], "load-reference") == 0)
        return ReferenceLoader::RunLoadCommand(argc, argv);

    // Package commands run without a window (and without a display). They use the
    // program folder, configuration and database of the program, and, like it, only
    // one at a time per program folder: they share the work folder and the data.
    if (IsRegistrationCommand(argc, argv) || IsDataCommand(argc, argv)) {
        // The whole-record checks run the forms' own checks, so the forms are made,
        // off screen: no window is shown and no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a desktop session the platform asks for a runtime folder and warns
        // on stderr when there is none; the command makes its own (mode 0700).
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(getuid());
            if (mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST)
                qputenv("XDG_RUNTIME_DIR", runtime);
        }
        QApplication app(argc, argv);
        RegisterProgramForms();
        QLocale::setDefault(QLocale::c());
        InitSystemInfo(DefaultAppPath());
        const TInstanceLock lock(instanceLockPath(SystemInfo().GetAppPath()));
        if (!lock.locked()) {
            std::fputs("该程序已经启动 !\n", stderr);
            return 1;
        }
        return IsRegistrationCommand(argc, argv) ? RunRegistrationCommand(app.arguments())
                                                 : RunDataCommand(app.arguments());
    }

    // The first text shown reads the system's font configuration (fontconfig parses
    // some thirty files: about a quarter of the time to the main window). It needs
    // nothing of Qt, so it is read on a second thread while the application starts;
    // Qt then finds it read. (Text measured before that, such as a message box's,
    // reads it as well; fontconfig keeps one of the two.)
    std::jthread fontConfiguration([] { FcInit(); });

    QApplication app(argc, argv);
    // Then, on the same thread, Qt's list of the system's fonts is built from it,
    // which the first text measured would build otherwise, and the database
    // driver is loaded (both need the application) while the window is built; the
    // connection waits for the driver. The font database may be used from any
    // thread: should the window measure its text while the list is being built,
    // it waits for it behind the database's lock (and, before that, reads the
    // configuration itself, as above). Declared after the application,
    // the thread is done before the application goes, also when the program ends
    // early.
    std::jthread preparation([&fontConfiguration] {
        fontConfiguration.join();
        QFontDatabase::families();
        TDMOD::LoadDriver();
    });
    // The windows are Chinese: the CJK face the setup installs draws their Latin
    // letters too, so that each size is one font rather than a Latin one with the
    // Chinese glyphs looked up in another (about a fifth of the start page's
    // time). Without it, the system's default stays. (Only named here: the fonts
    // are looked up when the first text is measured.)
    QFont uiFont = QApplication::font();
    uiFont.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(uiFont);
    QApplication::setApplicationName(QStringLiteral("Solvanter"));
    QApplication::setApplicationDisplayName(QStringLiteral("Solvanter"));
    UseProgramLocale();
    // Qt's own texts (standard buttons, file dialogs, context menus) in Chinese like the rest.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // Unattended runs (scripts, process tests) write message boxes to a file and
    // answer each with its first button instead of waiting for a person.
    const QString messageLog = QString::fromLocal8Bit(qgetenv("SOLVANTER_MESSAGE_LOG"));
    if (!messageLog.isEmpty()) {
        TShare::SetResponder([messageLog](const TShare::Box &box) {
            QFile f(messageLog);
            if (f.open(QIODevice::Append | QIODevice::Text))
                f.write((box.caption + QLatin1Char('|') + box.text + QLatin1Char('\n')).toUtf8());
            if (box.buttons & QMessageBox::Ok)
                return QMessageBox::Ok;
            return (box.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::NoButton;
        });
    }

    const bool measureStartup = app.arguments().contains(QStringLiteral("--measure-startup"));

    InitSystemInfo(DefaultAppPath());
    const TInstanceLock lock(instanceLockPath(SystemInfo().GetAppPath()));
    if (!lock.locked()) {
        Share().ShowMessageBox(QStringLiteral("该程序已经启动 !"), QStringLiteral("信息"), QMessageBox::Information,
                               QMessageBox::Ok);
        return 0;
    }

    if (!SystemInfo().HasConfig()) {
        Share().WarnBox(QStringLiteral("未找到配置文件%1,系统将退出!").arg(QDir::toNativeSeparators(SystemInfo().ConfigPath())),
                        QStringLiteral("警告"));
        return 1;
    }

    TDMOD dmod;
    RegisterProgramForms();
    RegisterProgramCommands();
    // The window is built before the connection is made, and shown once it is. Its
    // start page needs no data; the work year and region are read when connected.
    TMain_Form mainForm(nullptr, TMain_Form::PageBuilding::OnFirstNeed);
    preparation.join();

    // A shared server: the clerk logs in with their own account first.
    bool cancelled = false;
    const TDMOD::BringUpResult brought = SharedServer::Enabled() ? LogInToSharedServer(dmod, &cancelled) : dmod.BringUp();
    if (cancelled)
        return 0;
    switch (brought) {
    case TDMOD::BringUpResult::Connected:
        break;
    case TDMOD::BringUpResult::BadPort:
        Share().ErrorBox(QStringLiteral("配置文件%1中的数据库端口“%2”不是有效的端口号,系统将退出!")
                             .arg(QDir::toNativeSeparators(SystemInfo().ConfigPath()), dmod.LastError()),
                         QStringLiteral("错误"));
        return 1;
    case TDMOD::BringUpResult::ForeignServer:
        Share().WarnBox(QStringLiteral("本机端口%1上运行的数据库服务器不是本程序的数据库服务器（本程序的数据库在%2），"
                                       "为免把数据写入其中，系统将退出！请在配置文件%3中改用其他端口，或先停止该服务器。")
                            .arg(SystemInfo().GetDBHostPort().trimmed(),
                                 QDir::toNativeSeparators(SystemInfo().GetAppPath() + dmod.serverFolder),
                                 QDir::toNativeSeparators(SystemInfo().ConfigPath())),
                        QStringLiteral("警告"));
        return 1;
    case TDMOD::BringUpResult::OpenFailed:
        if (SharedServer::Enabled()) { // the message says it all
            Share().ErrorBox(dmod.LastError(), QStringLiteral("错误"));
            return 1;
        }
        Share().ErrorBox(dmod.LastError(), QStringLiteral("错误"));
        [[fallthrough]];
    case TDMOD::BringUpResult::ServerDown:
        if (!dmod.LastError().isEmpty())
            Share().ErrorBox(dmod.LastError(), QStringLiteral("错误"));
        Share().WarnBox(QStringLiteral("数据库连接异常，请联系系统支持人员！"), QStringLiteral("警告"));
        return 1;
    }

    // An import or export cut short last time is finished or undone before anything else.
    TAttachmentImport::RecoverPending();

    mainForm.ReadSettings();
    mainForm.show();
    if (measureStartup) {
        QTimer::singleShot(0, &app, [] {
            std::printf("shown-at-epoch-ms=%lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return app.exec();
}
