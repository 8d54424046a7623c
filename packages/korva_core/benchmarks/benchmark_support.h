#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <QElapsedTimer>
#include <vector>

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

/// Medians of two pieces of work measured in alternation, so that the machine's drift touches both alike.
inline std::pair<qint64, qint64> interleavedMedianNanoseconds(int runs, const std::function<void()> &first,
                                                              const std::function<void()> &second)
{
    first();
    second();
    std::vector<qint64> firstTimes, secondTimes;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        first();
        firstTimes.push_back(timer.nsecsElapsed());
        timer.restart();
        second();
        secondTimes.push_back(timer.nsecsElapsed());
    }
    const auto median = [runs](std::vector<qint64> &times) {
        std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
        return times[size_t(runs / 2)];
    };
    return {median(firstTimes), median(secondTimes)};
}

/// Prints one result line and returns whether the target holds.
inline bool reportRatio(const char *what, double measured, double reference, double target)
{
    const double ratio = measured / reference;
    std::printf("%-60s %8.3f ms vs %8.3f ms  ratio %.2f (target <= %.2f)  %s\n", what, measured / 1e6,
                reference / 1e6, ratio, target, ratio <= target ? "ok" : "MISSED");
    return ratio <= target;
}
