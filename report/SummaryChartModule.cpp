// The chart module: what the program asks of Qt Charts (see SummaryChart.h).

#include "SummaryChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalStackedBarSeries>
#include <QValueAxis>

// Reports the interface version compiled into the module: kSummaryChartInterface from the shared
// header.
extern "C" Q_DECL_EXPORT int solvanter_chart_interface()
{
    return kSummaryChartInterface;
}

extern "C" Q_DECL_EXPORT QWidget *solvanter_chart_view(QWidget *parent)
{
    auto *view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

extern "C" Q_DECL_EXPORT void solvanter_chart_show(QWidget *widget, const TSummaryChart *data)
{
    // Any widget other than a QChartView is left as it is.
    auto *view = qobject_cast<QChartView *>(widget);
    if (!view)
        return;
    auto *chart = new QChart;
    chart->setTitle(data->title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    if (!data->categories.isEmpty()) {
        auto *series = new QHorizontalStackedBarSeries;
        for (int q = 0; q < data->quantities.size(); ++q) {
            auto *set = new QBarSet(data->quantities.at(q));
            // values.value(q) gives an empty list when values has fewer entries than quantities,
            // so such a piece gets no bars.
            for (const double v : data->values.value(q))
                *set << v;
            series->append(set);
        }
        chart->addSeries(series);
        auto *categories = new QBarCategoryAxis;
        categories->append(data->categories);
        chart->addAxis(categories, Qt::AlignLeft);
        series->attachAxis(categories);
        auto *values = new QValueAxis;
        // Adds 5% room past the longest bar: top 200 gives 0–210 before applyNiceNumbers rounds
        // it. A top of 0 or less gives 0–1, so the axis always has a span.
        values->setRange(0, data->top > 0 ? data->top * 1.05 : 1);
        values->applyNiceNumbers();
        // Whole numbers from 10 up; below that up to three significant digits, e.g. 0.125 stays
        // 0.125.
        values->setLabelFormat(data->top >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.3g"));
        chart->addAxis(values, Qt::AlignBottom);
        series->attachAxis(values);
    }
    // setChart releases the previous chart without deleting it, so it is deleted here, after the
    // new one is in place.
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}
