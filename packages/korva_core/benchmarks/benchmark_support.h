#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QElapsedTimer>

/// Median wall time of `runs` runs of `work`, in nanoseconds, after one warm-up run.
inline qint64 medianNanoseconds(int runs, const std::function<void()> &work)
{
    work();
    std::vector<qint64> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[size_t(runs / 2)];
}

/// Prints one result line and returns whether the target holds.
inline bool reportRatio(const char *what, double measured, double reference, double target)
{
    const double ratio = measured / reference;
    std::printf("%-60s %8.3f ms vs %8.3f ms  ratio %.2f (target <= %.2f)  %s\n", what, measured / 1e6,
                reference / 1e6, ratio, target, ratio <= target ? "ok" : "MISSED");
    return ratio <= target;
}
