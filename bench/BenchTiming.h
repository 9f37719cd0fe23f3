#pragma once
// Timing helpers shared by the benchmarks: medians of repeated runs.

#include <QElapsedTimer>
#include <QList>

#include <algorithm>

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Median wall time of `runs` calls of f, in milliseconds.
template <typename F>
double timeMs(F &&f, int runs = 7)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms << t.nsecsElapsed() / 1e6;
    }
    return median(ms);
}
