#pragma once
// The two settings dialogs of the start page. Both end with the result 200 when
// they changed the setting; the caller then rewrites its status bar.

#include <QDialog>
#include <QStringList>

class QComboBox;
class TRegionChain;

// The result of a settings dialog that changed its setting.
constexpr int SettingsChanged = 200;

// Years first..last as text, where `last` is at least the current calendar year.
QStringList YearItems(int first, int last);

// Work region: province, city and county lists.
class Tinit_dq_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Tinit_dq_Form(QWidget *parent = nullptr);
    TRegionChain *chain() const { return m_chain; }
    // "启用"
    void Apply();

private:
    TRegionChain *m_chain = nullptr;
};

// Work year.
class Tini_year_Form : public QDialog
{
    Q_OBJECT
public:
    explicit Tini_year_Form(QWidget *parent = nullptr);
    QComboBox *yearList() const { return m_years; }
    // "启用"
    void Apply();

private:
    QComboBox *m_years = nullptr;
    QString m_startYear;
    bool m_wasSet = false;
};
