/*
 * Builds the two start-page settings dialogs, work region and work year, each with a "启用"/"关闭" row
 * from dialogButtons whose "启用" calls the dialog's Apply. Each constructor preselects the value
 * held in DMOD. Apply stores the choice through DMOD and closes with SettingsChanged only when the
 * save succeeds, so the caller can tell a change from "关闭", which rejects. The region dialog hands
 * its three lists to a TRegionChain and reads the province, code and name back from it.
 */
#include "SettingsDialogs.h"
#include "DataModule.h"
#include "RegionLists.h"
#include "ShareCommon.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

static const QString kChoose = QStringLiteral("-请选择-");

// The list always reaches the later of `last` and this year, so a new year appears without a
// change here: YearItems(2010, 2025) gives 2010…2025 in any year up to 2025, and 2010…2027 in
// 2027. A `first` past that end gives an empty list.
QStringList YearItems(int first, int last)
{
    const int end = qMax(last, QDate::currentDate().year());
    QStringList out;
    for (int y = first; y <= end; ++y)
        out << QString::number(y);
    return out;
}

// "启用" and "关闭" under a dialog's content.
static QHBoxLayout *dialogButtons(QDialog *dialog, const std::function<void()> &apply)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *ok = new QPushButton(QStringLiteral("启用"), dialog);
    ok->setObjectName(QStringLiteral("enable_Btn"));
    // 启用 is the default button, so Enter applies, and 关闭 never becomes default when it has the
    // focus. Applying does not close the dialog by itself; Apply decides with done().
    ok->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("关闭"), dialog);
    close->setObjectName(QStringLiteral("close_Btn"));
    close->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, dialog, apply);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(close);
    return row;
}

// ---------------------------------------------------------------- work region

Tinit_dq_Form::Tinit_dq_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("init_dq_Form"));
    setWindowTitle(QStringLiteral("设置使用地区"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // names and captions run in parallel: entry i is the list's object name and the label of grid
    // row i, from province down to county.
    const char *names[] = {"sheng_com", "shi_com", "xian_com"};
    const char *captions[] = {"省（自治区、直辖市）", "地（区、市、州、盟）", "县（区、市、旗）"};
    QComboBox *lists[3];
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0, Qt::AlignRight);
        lists[i] = new QComboBox(this);
        lists[i]->setObjectName(QString::fromLatin1(names[i]));
        lists[i]->setMaxVisibleItems(20);
        lists[i]->setMinimumWidth(260);
        grid->addWidget(lists[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto *note = new QLabel(QStringLiteral("  注意：使用地区设置为县级一级，才可以使用该系统。  "), this);
    note->setObjectName(QStringLiteral("note_Label"));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addLayout(dialogButtons(this, [this] { Apply(); }));

    m_chain = new TRegionChain(lists[0], lists[1], lists[2], kChoose, this);
    m_chain->setEnableFollowsChoice(true);
    m_chain->Fill();
    // A stored region whose province the table lacks leaves every list as filled,
    // so that a new region can still be chosen.
    if (DMOD)
        m_chain->SelectRegion(DMOD->WorkRegionCode);
}

void Tinit_dq_Form::Apply()
{
    // Without a province nothing is stored and the dialog stays open.
    if (m_chain->provinceCode().isEmpty()) {
        Share().ShowMessageBox(QStringLiteral("请选择省地区信息"), QStringLiteral("提示"), QMessageBox::Question,
                               QMessageBox::Ok, this);
        return;
    }
    const QString code = m_chain->regionCode();
    const QString name = m_chain->regionName();
    if (!Share().AskYesNo(QStringLiteral("是否设置到") + code + QLatin1Char('\n') + QStringLiteral("( ") + name
                              + QStringLiteral(" ) ？"),
                          QStringLiteral("提示"), this))
        return;
    // The held code and name change only after the save succeeds; a failed save leaves the dialog
    // open and nothing changed.
    if (!DMOD->SaveRegion(code, name))
        return;
    DMOD->WorkRegionCode = code;
    DMOD->WorkRegionName = name;
    Share().InfoBox(QStringLiteral("地区信息设置成功！"), QStringLiteral("提示"), this);
    done(SettingsChanged);
}

// ---------------------------------------------------------------- work year

Tini_year_Form::Tini_year_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ini_year_Form"));
    setWindowTitle(QStringLiteral("初始化系统工作年度"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("工作年度"), this));
    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("year_Com"));
    m_years->addItems(YearItems(2010, 2025));
    m_years->setMinimumWidth(200);
    row->addWidget(m_years, 1);
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(dialogButtons(this, [this] { Apply(); }));
    setMinimumWidth(340);

    m_wasSet = DMOD && !DMOD->WorkYear.isEmpty();
    m_startYear = m_wasSet ? DMOD->WorkYear : QString::number(QDate::currentDate().year());
    const int at = m_years->findText(m_startYear);
    // A stored year outside the list, such as 2005, finds no item and falls back to the first one,
    // 2010.
    m_years->setCurrentIndex(at < 0 ? 0 : at);
}

void Tini_year_Form::Apply()
{
    const QString year = m_years->currentText();
    // A year that could not be stored is not reported as set.
    if (!DMOD->SaveWorkYear(year))
        return;
    // The year is saved in any case, but the dialog closes only on a real change. With 2020
    // stored, choosing 2020 again saves it and stays open without a message; with no year stored,
    // even the preselected current year counts as a change.
    if (year != m_startYear || !m_wasSet) {
        Share().InfoBox(QStringLiteral("工作年度设置成功！"), QStringLiteral("提示"), this);
        done(SettingsChanged);
    }
}
