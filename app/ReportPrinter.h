#pragma once
// The print engine. A report is an HTML template under res/ (named after its
// stem, e.g. res/dj00.html) filled from named data sets and variables, laid out
// by QTextDocument and shown in a print preview from which the user prints or
// saves a PDF.
//
// Template language (a small subset of mustache, HTML-escaped output):
//   {{DJ_00.qymc}}          column of the first row of data set DJ_00
//   {{#DJ_13_S}}…{{/DJ_13_S}}  the block once per row; inside, {{qymc}} is the row's column,
//                           {{_no}} the row number (from 1)
//   {{^DJ_13_S}}…{{/DJ_13_S}}  the block when the data set has no rows
//   {{$c1}}                 variable c1 (asked from the caller; an unserved name stays empty)
//   {{[x] DJ_00.djlx_1}}    a check mark: "☑" for 1/true, "☐" otherwise (works with rows and variables too)
//   {{! comment }}          nothing

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

struct TDataSet {
    QStringList columns;
    QList<QVariantList> rows;
    // Runs a select with bound values; the columns keep the names the statement gives them.
    static TDataSet FromQuery(const QString &sql, const QVariantList &values = {});
    QVariant value(int row, const QString &column) const;
};

class TPrintData
{
public:
    void setDataSet(const QString &name, const TDataSet &set) { m_sets.insert(name.toLower(), set); }
    void setVariable(const QString &name, const QString &value) { m_vars.insert(name.toLower(), value); }
    // Asked for every variable the template names that is not set.
    void setVariableProvider(std::function<QVariant(const QString &)> provider) { m_provider = std::move(provider); }
    const TDataSet *dataSet(const QString &name) const;
    QVariant variable(const QString &name) const;

private:
    QHash<QString, TDataSet> m_sets;
    QHash<QString, QString> m_vars;
    std::function<QVariant(const QString &)> m_provider;
};

namespace TReportPrinter {
// Path of a template in the program folder: res/<stem>.html.
QString TemplatePath(const QString &stem);
// The filled HTML; empty with error set when the template cannot be read.
QString Render(const QString &templateText, const TPrintData &data);
// Shows the template's missing-file message and returns false when it is absent.
bool CheckTemplate(const QString &path, QWidget *owner = nullptr);
// Fills the template and shows the preview (modal).
void Preview(const QString &path, const TPrintData &data, QWidget *owner = nullptr);
// Fills the template and writes a PDF (A4); false when it cannot be written.
bool SavePdf(const QString &path, const TPrintData &data, const QString &pdfPath);
} // namespace TReportPrinter
