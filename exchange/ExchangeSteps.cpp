/*
 * Finds a directory entry by case-insensitive name, hidden ones included, prefixed with dir and
 * '/'.
 */
#include "ExchangeSteps.h"

QString FindEntry(const QString &dir, const QString &name, QDir::Filters filter)
{
    for (const QString &e : QDir(dir).entryList(filter | QDir::NoDotAndDotDot | QDir::Hidden))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + e;
    return QString();
}
