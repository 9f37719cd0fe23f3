/*
 * Program-wide helpers. TShare sends every message box through one function, which a test
 * responder can take over; it also makes record ids and grades six-character region codes.
 * TSystemInfo reads the [System] section of an INI file below the program folder. Both are reached
 * through Share() and SystemInfo(). SystemInfo() builds its instance from DefaultAppPath() on
 * first use unless InitSystemInfo() ran before. InitSystemInfo() replaces the instance, so a
 * reference taken earlier must not be kept across that call.
 */
#include "ShareCommon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>

// The responder is empty until SetResponder is called, and an empty one means ShowMessageBox shows
// a real dialog.
static TShare::Responder &responder()
{
    static TShare::Responder r;
    return r;
}

void TShare::SetResponder(Responder r)
{
    responder() = std::move(r);
}

QMessageBox::StandardButton TShare::ShowMessageBox(const QString &text, const QString &caption,
                                                   QMessageBox::Icon icon,
                                                   QMessageBox::StandardButtons buttons,
                                                   QWidget *owner) const
{
    // With a responder set, no dialog is built and the focus restoring below is skipped. The
    // responder's answer is returned as it is.
    if (responder())
        return responder()(Box{text, caption, icon, buttons});
    QWidget *parent = owner ? owner : QApplication::activeWindow();
    // QPointer turns a window or widget deleted while the modal box runs into null instead of
    // leaving it dangling.
    QPointer<QWidget> window = parent ? parent->window() : nullptr;
    QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(icon, caption, text, buttons, parent);
    const auto answer = QMessageBox::StandardButton(box.exec());
    // Give the activation back to the window the box was shown over. Without a
    // window manager nobody else does, and an inactive window moves its focus
    // without the focus events that the forms' checks listen for.
    if (window && window->isVisible()) {
        window->activateWindow();
        if (focus && focus->window() == window)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    return answer;
}

void TShare::ErrorBox(const QString &text, const QString &caption, QWidget *owner) const
{
    ShowMessageBox(text, caption, QMessageBox::Critical, QMessageBox::Ok, owner);
}

void TShare::InfoBox(const QString &text, const QString &caption, QWidget *owner) const
{
    ShowMessageBox(text, caption, QMessageBox::Information, QMessageBox::Ok, owner);
}

void TShare::WarnBox(const QString &text, const QString &caption, QWidget *owner) const
{
    ShowMessageBox(text, caption, QMessageBox::Warning, QMessageBox::Ok, owner);
}

bool TShare::AskYesNo(const QString &text, const QString &caption, QWidget *owner) const
{
    return ShowMessageBox(text, caption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, owner)
           == QMessageBox::Yes;
}

bool TShare::AskOkCancel(const QString &text, const QString &caption, QWidget *owner) const
{
    return ShowMessageBox(text, caption, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, owner)
           == QMessageBox::Ok;
}

QString TShare::NewRecordId() const
{
    // Day, hour, minute, second and millisecond, e.g. 05143007123 at 14:30:07.123 on the 5th,
    // followed by a random 1 to 1000. An id is therefore 12 to 15 characters, and ids made in the
    // same millisecond differ only in that suffix.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("ddhhmmsszzz"));
    return stamp + QString::number(QRandomGenerator::global()->bounded(1000) + 1);
}

unsigned char TShare::RegionLevel(const QString &code) const
{
    // Trims spaces and control characters (code 32 or below) from both ends before the length
    // check.
    int b = 0, e = code.size();
    while (b < e && code.at(b).unicode() <= 32)
        ++b;
    while (e > b && code.at(e - 1).unicode() <= 32)
        --e;
    const QString c = code.mid(b, e - b);
    if (c.length() != 6)
        return 255;
    if (c == QLatin1String("000000"))
        return 0;
    // Graded by trailing zero pairs: 000000 gives 0, 110000 gives 1, 110100 gives 2, 110101 gives
    // 3. Any other length after trimming gives 255.
    if (c.mid(2, 4) == QLatin1String("0000"))
        return 1;
    if (c.mid(4, 2) == QLatin1String("00"))
        return 2;
    return 3;
}

TSystemInfo::TSystemInfo(const QString &appPath)
    : m_appPath(QDir::fromNativeSeparators(appPath))
{
    // The trailing slash lets ConfigPath append the relative file name directly.
    if (!m_appPath.endsWith(QLatin1Char('/')))
        m_appPath += QLatin1Char('/');
    // Without the file m_ini stays null, and read() then returns empty strings rather than the
    // fallbacks.
    if (HasConfig()) {
        m_ini = std::make_unique<QSettings>(ConfigPath(), QSettings::IniFormat);
    }
}

TSystemInfo::~TSystemInfo() = default;

QString TSystemInfo::ConfigPath() const
{
    return m_appPath + QStringLiteral("conf/SysConfig.ini");
}

bool TSystemInfo::HasConfig() const
{
    return QFileInfo(ConfigPath()).isFile();
}

QString TSystemInfo::read(const char *key, const char *fallback)
{
    if (!m_ini)
        return QString();
    // Re-reads the file, so every getter sees the current contents.
    m_ini->sync(); // pick up edits made while the program runs
    const QVariant v = m_ini->value(QStringLiteral("System/") + QLatin1String(key));
    // The fallback is used only when the file exists but lacks the key.
    if (!v.isValid())
        return QString::fromLatin1(fallback);
    // A value with a comma comes back as a list; the configuration has no lists.
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
}

// Each getter re-reads the file. For example, a missing DBHostPort gives 3306, and a missing
// DBPassWord gives an empty string.
QString TSystemInfo::GetDBHostIp() { return read("DBHostIp", "127.0.0.1"); }
QString TSystemInfo::GetDBHostPort() { return read("DBHostPort", "3306"); }
QString TSystemInfo::GetDBUserName() { return read("DBUserName", "root"); }
QString TSystemInfo::GetDBPassWord() { return read("DBPassWord", ""); }
QString TSystemInfo::GetCodeOrName() { return read("codeOrName", "1"); }

TShare &Share()
{
    static TShare share;
    return share;
}

static std::unique_ptr<TSystemInfo> &systemInfoSlot()
{
    static std::unique_ptr<TSystemInfo> info;
    return info;
}

void InitSystemInfo(const QString &appPath)
{
    // Destroys any earlier instance along with its QSettings.
    systemInfoSlot() = std::make_unique<TSystemInfo>(appPath);
}

TSystemInfo &SystemInfo()
{
    if (!systemInfoSlot())
        InitSystemInfo(DefaultAppPath());
    return *systemInfoSlot();
}

QString DefaultAppPath()
{
    // A non-empty environment variable overrides the executable's folder. It is made absolute, and
    // both branches end the path with '/'.
    const QByteArray home = qgetenv("SOLVANTER_HOME");
    if (!home.isEmpty())
        return QDir(QString::fromLocal8Bit(home)).absolutePath() + QLatin1Char('/');
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void UseProgramLocale()
{
    // Only QLocale objects made after this call pick up the new default.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}
