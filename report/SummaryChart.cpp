#include "SummaryChart.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLibrary>

namespace {

struct ChartModule {
    SummaryChartViewFn view = nullptr;
    SummaryChartShowFn show = nullptr;
    QString missing; // why there is none
};

// Loaded once, from the program's folder (or, for a program in the build tree
// such as the tests, the folder the build puts the module in).
const ChartModule &chartModule()
{
    static const ChartModule module = [] {
        ChartModule m;
        QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef SOLVANTER_MODULE_DIR
        folders << QStringLiteral(SOLVANTER_MODULE_DIR);
#endif
        for (const QString &folder : std::as_const(folders)) {
            QLibrary library(folder + QStringLiteral("/solvanter_charts"));
            if (!library.load()) {
                if (m.missing.isEmpty())
                    m.missing = library.errorString();
                continue;
            }
            const auto interface = reinterpret_cast<SummaryChartInterfaceFn>(library.resolve("solvanter_chart_interface"));
            m.view = reinterpret_cast<SummaryChartViewFn>(library.resolve("solvanter_chart_view"));
            m.show = reinterpret_cast<SummaryChartShowFn>(library.resolve("solvanter_chart_show"));
            if (interface && interface() == kSummaryChartInterface && m.view && m.show)
                return m;
            m = ChartModule();
            m.missing = QStringLiteral("%1 不是本程序这一版本的图表模块").arg(library.fileName());
        }
        return m;
    }();
    return module;
}

} // namespace

QWidget *NewSummaryChartView(QWidget *parent)
{
    const ChartModule &m = chartModule();
    if (m.view)
        return m.view(parent);
    auto *label = new QLabel(QStringLiteral("图表模块不能载入，不显示图表：") + m.missing, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void ShowSummaryChart(QWidget *view, const TSummaryChart &chart)
{
    const ChartModule &m = chartModule();
    if (m.show)
        m.show(view, &chart);
}
