#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where an axis puts its ticks: pure functions of the data range and of how
// many labels the axis has room for.
namespace tavrelon::charts {

// A linear axis runs over whole steps of 1, 2 or 5 times a power of ten.
struct LinearScale {
    double min;
    double max;
    double step;
};

// The smallest 1-2-5 step that keeps the ticks over [min, max] (widened to
// whole steps) at most maxTicks, with the widened range.
LinearScale NiceLinearScale(double min, double max, int maxTicks);

// The smallest 1-2-2.5-5 step such that exactly `steps` of them, from the
// largest whole step at or below min, reach max: a second axis whose ticks
// fall on the first one's gridlines.
LinearScale LinearScaleOfSteps(double min, double max, int steps);

// min, min + step, ... max.
std::vector<double> LinearTicks(const LinearScale &scale);

// A log axis runs between values 1, 2 or 5 times a power of ten.
struct LogRange {
    double min;
    double max;
};

// The largest such value at or below min and the smallest at or above max;
// both must be > 0.
LogRange NiceLogRange(double min, double max);

struct LogTick {
    double value;  // 1 to 9 times a power of ten
    bool labelled; // the others are minor ticks
};

// Every m × 10^k (m = 1 ... 9) in [min, max]. Labels go on 1, 2 and 5 where
// at most maxLabels fit, else on the decades (every few decades if even
// those are too many), else, when a range holds fewer than two of them, on
// every tick.
std::vector<LogTick> LogTicks(double min, double max, int maxLabels);

// A time axis runs over seconds of the record's own clock (as
// design::TimestampText reads them).
struct ClockTick {
    std::int64_t seconds;
    std::string text; // "14:30", "06-02 00:00", "06-02"
};

// Ticks on the smallest round clock step (minutes, hours, days) that gives
// at most maxLabels of them in [from, to]. Within a day they read "14:30";
// where the ticks reach into another day, the first tick and the first of
// each day carry the date, "06-02 00:00". Steps of days read "06-02", the
// first tick and the first of each year "2026-06-02".
std::vector<ClockTick> ClockTicks(std::int64_t from, std::int64_t to, int maxLabels);

// A tick's text with as many decimals as the step needs: "0.5", "200",
// "0.02". Never "-0"; always a ".", whatever the locale.
std::string TickText(double value, double step);

} // namespace tavrelon::charts
