#pragma once
// The bar chart beside a regional summary. Qt Charts draws it from a module of
// its own (solvanter_charts, next to the program), loaded when the first chart
// view is made: linked into the program, Qt Charts and the OpenGL libraries it
// brings would cost every start some 3 ms.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// One chart: a bar per category (the first drawn at the bottom), each bar made
// of one piece per quantity.
struct TSummaryChart {
    QString title;
    QStringList categories;
    QStringList quantities;      // the name of each piece
    QList<QList<double>> values; // values[quantity][category]
    double top = 0;              // the longest bar
};

// A view for charts; a label saying why there is none when the module cannot be loaded.
QWidget *NewSummaryChartView(QWidget *parent);
// Shows `chart` in a view NewSummaryChartView made.
void ShowSummaryChart(QWidget *view, const TSummaryChart &chart);

// What the module exports, and the version of this interface it must report.
constexpr int kSummaryChartInterface = 1;
extern "C" {
using SummaryChartViewFn = QWidget *(*)(QWidget *parent);
using SummaryChartShowFn = void (*)(QWidget *view, const TSummaryChart *chart);
}
