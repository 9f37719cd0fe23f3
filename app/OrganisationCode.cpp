/*
 * Joins the main cells, only when all nine are filled, with the extension unless it reads "0" "0".
 */
#include "OrganisationCode.h"
#include "FormControls.h"

#include <QLineEdit>

QString OrganisationCode(const TCodeCells *cells)
{
    QString code = cells->isComplete(1, 9) ? cells->text(1, 9) : QString();
    const QString c10 = cells->cell(10)->text();
    const QString c11 = cells->cell(11)->text();
    if (!(c10 == QLatin1String("0") && c11 == QLatin1String("0")))
        code += c10 + c11;
    return code;
}
