#pragma once
// Chained region lists (province -> city -> county) over the area table. Items
// read "code=name"; ItemCode and ItemName (EntryForm.h) split them.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;

// Fill one list from the area table. `placeholder` (e.g. "-请选择-") becomes the
// first item and is chosen; without one, no item is chosen. A list whose parent
// has no region chosen is left with the placeholder alone (or empty).
// An empty province, city or county list as the forms lay them out: chosen from,
// never typed into, twenty items shown when open. Its width is the form's.
QComboBox *MakeRegionList(QWidget *parent, const QString &name);

void FillProvinces(QComboBox *provinces, const QString &placeholder = QString());
void FillCities(QComboBox *provinces, QComboBox *cities, const QString &placeholder = QString());
void FillCounties(QComboBox *cities, QComboBox *counties, const QString &placeholder = QString());

// Code of the region chosen in a list; empty when none (or the placeholder) is chosen.
QString ChosenRegionCode(const QComboBox *list);
QString ChosenRegionName(const QComboBox *list);
// Chooses the item whose code is `code`; false (and the choice unchanged) when there is none.
bool ChooseRegionItem(QComboBox *list, const QString &code);

// Keeps three existing lists chained: choosing a province refills the cities and
// empties the counties, choosing a city refills the counties.
class TRegionChain : public QObject
{
    Q_OBJECT
public:
    TRegionChain(QComboBox *provinces, QComboBox *cities, QComboBox *counties,
                 const QString &placeholder = QString(), QObject *parent = nullptr);

    // A list is enabled only while the list above it has a region chosen.
    void setEnableFollowsChoice(bool on);
    // Fills the province list (and empties the others).
    void Fill();
    // Chooses province, city and county from a region code as far as the lists
    // have them; an empty code chooses nothing.
    void SelectRegion(const QString &code);

    QString provinceCode() const { return ChosenRegionCode(m_provinces); }
    QString cityCode() const { return ChosenRegionCode(m_cities); }
    QString countyCode() const { return ChosenRegionCode(m_counties); }
    // The deepest region chosen (county, else city, else province) and its name.
    QString regionCode() const;
    QString regionName() const;

    QComboBox *provinces() const { return m_provinces; }
    QComboBox *cities() const { return m_cities; }
    QComboBox *counties() const { return m_counties; }

signals:
    // Any change of the choice, by the user or by SelectRegion.
    void regionChanged();

private:
    void provinceChanged();
    void cityChanged();
    void updateEnabled();

    QComboBox *m_provinces;
    QComboBox *m_cities;
    QComboBox *m_counties;
    QString m_placeholder;
    bool m_enableFollows = false;
};

// The three chained lists as one widget, laid out in a row. `names` are the
// lists' object names (province, city, county); `captions`, when given, label them.
class TRegionLists : public QWidget
{
    Q_OBJECT
public:
    explicit TRegionLists(QWidget *parent = nullptr,
                          const QStringList &names = {QStringLiteral("ED_sheng"), QStringLiteral("ED_shi"),
                                                      QStringLiteral("ED_xian")},
                          const QStringList &captions = {}, const QString &placeholder = QString());

    TRegionChain *chain() const { return m_chain; }
    void Fill() { m_chain->Fill(); }
    void SelectRegion(const QString &code) { m_chain->SelectRegion(code); }
    QString regionCode() const { return m_chain->regionCode(); }
    QString regionName() const { return m_chain->regionName(); }

signals:
    void regionChanged();

private:
    TRegionChain *m_chain;
};
