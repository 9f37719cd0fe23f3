/*
 * Fills province, city and county combo boxes from the area table and keeps three of them chained.
 * Items read code=name. The fill functions pick rows by slices of the six-character xzqh code:
 * province codes end in 0000 and city codes in 00. Each lower list is filled from the code chosen
 * in the list above. TRegionChain listens to the lists' index signals, so a province choice
 * refills cities and counties and a city choice refills counties; every change comes out as one
 * regionChanged signal. TRegionLists creates three lists in a row and wraps them in a chain.
 */
#include "RegionLists.h"
#include "DataModule.h"
#include "EntryForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSqlQuery>

namespace {

// Replaces the items of a list with the rows of a region statement, without
// letting the refill look like a user's choice.
void refill(QComboBox *list, const QString &placeholder, const QString &condition, const QString &value)
{
    // Blocking signals keeps clear, addItems and setCurrentIndex from firing currentIndexChanged,
    // so a refill never cascades through TRegionChain's slots; callers refill the lower lists
    // themselves.
    const QSignalBlocker block(list);
    list->clear();
    if (!placeholder.isEmpty())
        list->addItem(placeholder);
    // An empty condition, meaning the parent list has nothing chosen, leaves the list with the
    // placeholder alone. A null value binds nothing, which is how FillProvinces runs without a
    // parameter.
    if (!condition.isEmpty() && DMOD) {
        QSqlQuery q = DMOD->Select(QStringLiteral("select xzqh, mc from area where %1 order by xzqh").arg(condition),
                                   value.isNull() ? QVariantList() : QVariantList{value});
        QStringList items;
        while (q.next())
            items << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        list->addItems(items);
    }
    // Index 0 is the placeholder; without a placeholder, -1 leaves no item chosen.
    list->setCurrentIndex(placeholder.isEmpty() ? -1 : 0);
}

// True only for exactly six digits: "320102" passes, while "32010" and "32010A" fail.
bool isRegionCode(const QString &code)
{
    if (code.size() != 6)
        return false;
    for (QChar c : code)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

// An item without '=', such as the placeholder, gives an empty code.
QString ChosenRegionCode(const QComboBox *list)
{
    if (!list || list->currentIndex() < 0)
        return QString();
    const QString item = list->currentText();
    return item.contains(QLatin1Char('=')) ? ItemCode(item) : QString();
}

// Does not filter out the placeholder; regionName calls it only after ChosenRegionCode found a
// real choice.
QString ChosenRegionName(const QComboBox *list)
{
    if (!list || list->currentIndex() < 0)
        return QString();
    return ItemName(list->currentText());
}

// Requires both a matching code and '=' so that the placeholder never matches; the first match
// wins. Signals are not blocked here, so choosing an item fires currentIndexChanged.
bool ChooseRegionItem(QComboBox *list, const QString &code)
{
    if (code.isEmpty())
        return false;
    for (int i = 0; i < list->count(); ++i)
        if (ItemCode(list->itemText(i)) == code && list->itemText(i).contains(QLatin1Char('='))) {
            list->setCurrentIndex(i);
            return true;
        }
    return false;
}

QComboBox *MakeRegionList(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(false);
    box->setMaxVisibleItems(20);
    return box;
}

void FillProvinces(QComboBox *provinces, const QString &placeholder)
{
    // substr is 1-based, so this matches codes whose characters 3 to 6 are 0000.
    refill(provinces, placeholder, QStringLiteral("substr(xzqh,3,4) = '0000'"), QString());
}

void FillCities(QComboBox *provinces, QComboBox *cities, const QString &placeholder)
{
    const QString province = ChosenRegionCode(provinces);
    // Cities end in 00 but not 0000 and share the province's first two characters. Province 320000
    // binds "32", which matches 320100 but not 320000.
    refill(cities, placeholder,
           province.isEmpty() ? QString()
                              : QStringLiteral("substr(xzqh,5,2) = '00' and substr(xzqh,3,2) <> '00' "
                                               "and substr(xzqh,1,2) = ?"),
           province.left(2));
}

void FillCounties(QComboBox *cities, QComboBox *counties, const QString &placeholder)
{
    const QString city = ChosenRegionCode(cities);
    // Counties do not end in 00 and share the city's first four characters: city 320100 binds
    // "3201".
    refill(counties, placeholder,
           city.isEmpty() ? QString() : QStringLiteral("substr(xzqh,5,2) <> '00' and substr(xzqh,1,4) = ?"),
           city.left(4));
}

// ---------------------------------------------------------------- TRegionChain

TRegionChain::TRegionChain(QComboBox *provinces, QComboBox *cities, QComboBox *counties, const QString &placeholder,
                           QObject *parent)
    : QObject(parent), m_provinces(provinces), m_cities(cities), m_counties(counties), m_placeholder(placeholder)
{
    connect(m_provinces, &QComboBox::currentIndexChanged, this, &TRegionChain::provinceChanged);
    connect(m_cities, &QComboBox::currentIndexChanged, this, &TRegionChain::cityChanged);
    connect(m_counties, &QComboBox::currentIndexChanged, this, &TRegionChain::regionChanged);
}

// When on, a list is enabled only while the list above it has a real choice. Turning it off leaves
// the lists' enabled state as it is.
void TRegionChain::setEnableFollowsChoice(bool on)
{
    m_enableFollows = on;
    updateEnabled();
}

void TRegionChain::updateEnabled()
{
    if (!m_enableFollows)
        return;
    m_cities->setEnabled(!provinceCode().isEmpty());
    m_counties->setEnabled(!cityCode().isEmpty());
}

// Order matters: each fill reads the choice of the list filled just before it. Since a fresh list
// has the placeholder or nothing chosen, cities and counties end up empty apart from the
// placeholder.
void TRegionChain::Fill()
{
    FillProvinces(m_provinces, m_placeholder);
    FillCities(m_provinces, m_cities, m_placeholder);
    FillCounties(m_cities, m_counties, m_placeholder);
    updateEnabled();
}

void TRegionChain::provinceChanged()
{
    // Counties are refilled too, because the city refill leaves no city chosen.
    FillCities(m_provinces, m_cities, m_placeholder);
    FillCounties(m_cities, m_counties, m_placeholder);
    updateEnabled();
    emit regionChanged();
}

void TRegionChain::cityChanged()
{
    FillCounties(m_cities, m_counties, m_placeholder);
    updateEnabled();
    emit regionChanged();
}

// "320102" selects 320000, then 320100, then 320102, stopping at the first level whose list lacks
// the code. Each successful choice fires currentIndexChanged, whose handler refills the next list,
// so the next lookup finds its items.
void TRegionChain::SelectRegion(const QString &code)
{
    const QString c = code.trimmed();
    if (!isRegionCode(c))
        return;
    if (!ChooseRegionItem(m_provinces, c.left(2) + QStringLiteral("0000")))
        return;
    if (!ChooseRegionItem(m_cities, c.left(4) + QStringLiteral("00")))
        return;
    ChooseRegionItem(m_counties, c);
}

QString TRegionChain::regionCode() const
{
    // Deepest list first, so a county choice wins over the city and the province.
    for (const QComboBox *list : {m_counties, m_cities, m_provinces}) {
        const QString code = ChosenRegionCode(list);
        if (!code.isEmpty())
            return code;
    }
    return QString();
}

QString TRegionChain::regionName() const
{
    for (const QComboBox *list : {m_counties, m_cities, m_provinces})
        if (!ChosenRegionCode(list).isEmpty())
            return ChosenRegionName(list);
    return QString();
}

// ---------------------------------------------------------------- TRegionLists

TRegionLists::TRegionLists(QWidget *parent, const QStringList &names, const QStringList &captions,
                           const QString &placeholder)
    : QWidget(parent)
{
    // Zero margins let the row line up like a single field.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QComboBox *lists[3];
    for (int i = 0; i < 3; ++i) {
        // value(i) yields an empty string for missing entries, so fewer than three captions or
        // names are allowed; a missing caption adds no label.
        if (!captions.value(i).isEmpty())
            layout->addWidget(new QLabel(captions.value(i), this));
        lists[i] = new QComboBox(this);
        lists[i]->setObjectName(names.value(i));
        lists[i]->setMaxVisibleItems(20);
        lists[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        lists[i]->setMinimumContentsLength(10);
        layout->addWidget(lists[i], 1);
    }
    // Parented to the widget, so the chain is deleted with it.
    m_chain = new TRegionChain(lists[0], lists[1], lists[2], placeholder, this);
    connect(m_chain, &TRegionChain::regionChanged, this, &TRegionLists::regionChanged);
}
