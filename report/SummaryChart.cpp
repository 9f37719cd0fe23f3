/*
 * Creates chart views and fills them through the chart module, which is built once, on the first
 * call to either function, as a function-local static. When the module is loaded, both calls
 * forward to its exported functions. Otherwise the view is a centred, word-wrapped label naming
 * what is missing, and showing a chart does nothing.
 */
#include "SummaryChart.h"
#include "ProgramModule.h"

#include <QLabel>

namespace {

const TProgramModule &chartModule()
{
    static const TProgramModule module(QStringLiteral("solvanter_charts"), "solvanter_chart_interface",
                                       kSummaryChartInterface, {"solvanter_chart_view", "solvanter_chart_show"});
    return module;
}

} // namespace

QWidget *NewSummaryChartView(QWidget *parent)
{
    const TProgramModule &m = chartModule();
    if (m.IsLoaded())
        return m.Function<SummaryChartViewFn>("solvanter_chart_view")(parent);
    auto *label = new QLabel(QStringLiteral("图表模块不能载入，不显示图表：") + m.Missing(), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void ShowSummaryChart(QWidget *view, const TSummaryChart &chart)
{
    const TProgramModule &m = chartModule();
    if (m.IsLoaded())
        m.Function<SummaryChartShowFn>("solvanter_chart_show")(view, &chart);
}
