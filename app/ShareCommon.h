#pragma once
// TShare: message boxes, flags, record ids and region levels.
// TSystemInfo: the reader of conf/SysConfig.ini.

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QSettings;
class QWidget;

class TShare
{
public:
    // Every message box of the program goes through ShowMessageBox. A test installs
    // a responder that records the box and answers it instead of a person.
    struct Box {
        QString text;
        QString caption;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    using Responder = std::function<QMessageBox::StandardButton(const Box &)>;
    static void SetResponder(Responder responder);

    QMessageBox::StandardButton ShowMessageBox(const QString &text, const QString &caption,
                                               QMessageBox::Icon icon,
                                               QMessageBox::StandardButtons buttons,
                                               QWidget *owner = nullptr) const;
    void ErrorBox(const QString &text, const QString &caption = QStringLiteral("错误"), QWidget *owner = nullptr) const;
    void InfoBox(const QString &text, const QString &caption = QStringLiteral("提示"), QWidget *owner = nullptr) const;
    void WarnBox(const QString &text, const QString &caption = QStringLiteral("警告"), QWidget *owner = nullptr) const;
    bool AskYesNo(const QString &text, const QString &caption = QStringLiteral("提示"), QWidget *owner = nullptr) const;
    // OK / Cancel question; true for OK.
    bool AskOkCancel(const QString &text, const QString &caption = QStringLiteral("提示"), QWidget *owner = nullptr) const;

    bool IsFlagOne(const QString &text) const { return text == QLatin1String("1"); }
    QString FlagText(bool flag) const { return flag ? QStringLiteral("1") : QStringLiteral("0"); }
    QString NewRecordId() const;
    unsigned char RegionLevel(const QString &code) const;
};

class TSystemInfo
{
public:
    // appPath: the program folder (with trailing separator). The configuration is
    // conf/SysConfig.ini below it.
    explicit TSystemInfo(const QString &appPath);
    ~TSystemInfo();

    bool HasConfig() const;
    QString ConfigPath() const;
    QString GetDBHostIp();
    QString GetDBHostPort();
    QString GetDBUserName();
    QString GetDBPassWord();
    QString GetCodeOrName();
    QString GetAppPath() const { return m_appPath; }

private:
    QString read(const char *key, const char *fallback);
    QString m_appPath;
    std::unique_ptr<QSettings> m_ini;
};

// The program-wide instances, made before any window.
TShare &Share();
TSystemInfo &SystemInfo();
// Points SystemInfo at another program folder (start-up and tests).
void InitSystemInfo(const QString &appPath);
// The calendar, and every date and number the controls show, speak Chinese
// whatever the desktop's locale. Stored values never go through the locale:
// they are written and read in one fixed form (QString::number, "yyyy-MM-dd").
void UseProgramLocale();
// The program folder: the executable's folder, or SOLVANTER_HOME when set.
QString DefaultAppPath();
