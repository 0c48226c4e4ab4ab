/*
 * Works out where chart axes put their ticks and what those ticks say. It handles linear scales on
 * 1-2-5 steps, second axes with a fixed number of steps, log ranges with major and minor ticks,
 * clock-time ticks with date-aware labels, and tick text with as many decimals as the step needs.
 * Every function is pure. They share one Slack tolerance, so a ratio that floating point leaves a
 * hair off a whole number still counts as on it. LinearTicks expands the LinearScale that
 * NiceLinearScale or LinearScaleOfSteps returns, and TickText is meant to be given that scale's
 * step.
 */
#include "ticks.h"

#include "timestamp.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tavrelon::charts {
namespace {

// Ratios are compared with this slack so that 0.1 + 0.2 still lands on a tick.
constexpr double Slack = 1e-9;

// Ascending order matters: the scale searches try 1 before 2 before 5 and take the first that
// fits. NiceLogRange also snaps its ends to these values.
constexpr std::array<double, 3> NiceMantissas = {1, 2, 5};
// A second axis has its number of steps given; 2.5 keeps it from running on
// to twice its data.
constexpr std::array<double, 4> AlignedMantissas = {1, 2, 2.5, 5};

// Negative exponents give fractions, e.g. PowerOfTen(-2) is 0.01.
double PowerOfTen(int exponent)
{
    return std::pow(10.0, exponent);
}

// Requires value > 0. The decade is the exponent of the power of ten at or below value, e.g.
// DecadeOf(0.37) is -1 and DecadeOf(200) is 2.
int DecadeOf(double value)
{
    // Slack is added before flooring so that a log10 that comes out just under a whole number,
    // such as 2.9999999999 for 1000, still gives that decade.
    return static_cast<int>(std::floor(std::log10(value) + Slack));
}

// The clock runs in seconds, so Hour is 3600 and Day is 86400.
constexpr std::int64_t Minute = 60;
constexpr std::int64_t Hour = 60 * Minute;
constexpr std::int64_t Day = 24 * Hour;
// Steps a clock is read in, from minutes through hours to days.
constexpr std::array<std::int64_t, 20> ClockSteps = {
    Minute,  2 * Minute, 5 * Minute, 10 * Minute, 15 * Minute, 20 * Minute, 30 * Minute,
    Hour,    2 * Hour,   3 * Hour,   6 * Hour,    12 * Hour,   Day,         2 * Day,
    5 * Day, 10 * Day,   20 * Day,   50 * Day,    100 * Day,   200 * Day};

// Built-in division truncates toward zero. This rounds toward minus infinity instead: FloorDiv(-7,
// 60) is 0 - 1 = -1, because -7 % 60 is nonzero and the signs differ.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The first multiple of step at or after from.
std::int64_t FirstOnStep(std::int64_t from, std::int64_t step)
{
    // The largest multiple of step at or below from. For from = 125 and step = 60 this is 120, so
    // the result is 180; a negative from like -7 gives -60, then 0.
    const std::int64_t below = FloorDiv(from, step) * step;
    return below == from ? from : below + step;
}

// Counts the multiples of step in [from, to], or 0 when none reach to. For from 125, to 400 and
// step 60 the first is 180, and (400 - 180) / 60 + 1 = 4 ticks: 180, 240, 300 and 360.
std::int64_t TickCount(std::int64_t from, std::int64_t to, std::int64_t step)
{
    const std::int64_t first = FirstOnStep(from, step);
    return first > to ? 0 : (to - first) / step + 1;
}

} // namespace

std::vector<ClockTick> ClockTicks(std::int64_t from, std::int64_t to, int maxLabels)
{
    // The largest step is the fallback in case no step in the list fits.
    std::int64_t step = ClockSteps.back();
    // The list ascends, so the first step that fits is the smallest one.
    for (const std::int64_t candidate : ClockSteps) {
        if (TickCount(from, to, candidate) <= maxLabels) {
            step = candidate;
            break;
        }
    }
    // This only loops when even the largest listed step gives too many ticks; it keeps doubling
    // until few enough remain. The floor of 2 lets a maxLabels of 0 or 1 stop at two ticks.
    while (TickCount(from, to, step) > std::max(maxLabels, 2))
        step *= 2;
    // "2026-06-01 14:30": the date's parts, then the time.
    const bool days = step % Day == 0;
    // These offsets assume TimestampText gives "YYYY-MM-DD hh:mm": the date is the first 10
    // characters and the time starts after the space at index 10.
    const std::size_t dateLength = 10;
    const std::size_t yearLength = 5; // with its "-"
    const std::string last = design::TimestampText(to);
    // True when from and to fall on different dates; only then do time labels carry a date.
    const bool manyDays =
        design::TimestampText(from).compare(0, dateLength, last, 0, dateLength) != 0;
    std::vector<ClockTick> ticks;
    std::string previous;
    // Ticks fall on multiples of step counted from zero seconds, not from from itself.
    for (std::int64_t at = FirstOnStep(from, step); at <= to; at += step) {
        const std::string full = design::TimestampText(at);
        std::string text;
        if (days) {
            // previous starts empty, so this comparison differs and the first tick always shows
            // its year.
            const bool newYear = previous.compare(0, yearLength, full, 0, yearLength) != 0;
            // A new year gives the whole "YYYY-MM-DD"; otherwise the year and its dash are
            // skipped, leaving "MM-DD".
            text = full.substr(newYear ? 0 : yearLength, dateLength - (newYear ? 0 : yearLength));
        } else {
            // Here too the empty previous makes the first tick count as a new day.
            const bool newDay = previous.compare(0, dateLength, full, 0, dateLength) != 0;
            // When the range spans several dates, the first tick of each date gets an "MM-DD "
            // prefix; every label then ends with the five characters "hh:mm".
            text =
                (manyDays && newDay ? full.substr(yearLength, dateLength - yearLength) + " " : "") +
                full.substr(dateLength + 1, 5);
        }
        ticks.push_back({at, std::move(text)});
        // The full timestamp is kept, not the label, so the next tick is compared with this tick's
        // real date.
        previous = full;
    }
    return ticks;
}

LinearScale NiceLinearScale(double min, double max, int maxTicks)
{
    // The negated test also catches NaN. A zero-width range at 50 is widened by 5 to [45, 55]; one
    // at 0 becomes [-1, 1].
    if (!(max > min)) {
        const double widen = min == 0 ? 1 : std::abs(min) * 0.1;
        min -= widen;
        max += widen;
    }
    // At least two ticks, so maxTicks - 1 is never zero.
    maxTicks = std::max(maxTicks, 2);
    const double rough = (max - min) / (maxTicks - 1);
    // The search starts one decade below the rough step so that smaller steps are tried first. For
    // min 3, max 97 and maxTicks 6, rough is 18.8 and exponent 0 is tried first. Steps 1, 2, 5 and
    // 10 each give too many ticks; 20 spans 0..5, six ticks, giving {0, 100, 20}.
    for (int exponent = static_cast<int>(std::floor(std::log10(rough))) - 1;; ++exponent) {
        for (const double mantissa : NiceMantissas) {
            const double step = mantissa * PowerOfTen(exponent);
            // Without Slack, a quotient like 2.9999999999 would floor to 2 and add a needless tick
            // below the data. ceil is guarded the same way for the top.
            const double first = std::floor(min / step + Slack);
            const double last = std::ceil(max / step - Slack);
            if (last - first + 1 <= maxTicks)
                return {first * step, last * step, step};
        }
    }
}

LinearScale LinearScaleOfSteps(double min, double max, int steps)
{
    // Zero or negative step counts are treated as one.
    steps = std::max(steps, 1);
    // A degenerate range is widened upward only, so min stays the bottom.
    if (!(max > min))
        max = min + (min == 0 ? 1 : std::abs(min) * 0.1);
    const double rough = (max - min) / steps;
    for (int exponent = static_cast<int>(std::floor(std::log10(rough))) - 1;; ++exponent) {
        for (const double mantissa : AlignedMantissas) {
            const double step = mantissa * PowerOfTen(exponent);
            const double first = std::floor(min / step + Slack);
            // Accepts the first step whose steps-th multiple from the floored start reaches max.
            // For 0..9.5 with 4 steps, step 2 reaches only 8, but step 2.5 reaches 10. Without
            // 2.5, step 5 would run on to 20.
            if ((first + steps) * step >= max * (1 - Slack))
                return {first * step, (first + steps) * step, step};
        }
    }
}

std::vector<double> LinearTicks(const LinearScale &scale)
{
    std::vector<double> ticks;
    // lround absorbs rounding error, so a quotient of 4.9999999 still gives count 5.
    const auto count = static_cast<int>(std::lround((scale.max - scale.min) / scale.step));
    for (int i = 0; i <= count; ++i)
        ticks.push_back(scale.min + i * scale.step);
    return ticks;
}

LogRange NiceLogRange(double min, double max)
{
    // Mantissa 1 times the decade is never above min, so it is a valid fallback.
    double low = PowerOfTen(DecadeOf(min));
    // Ascending order keeps the largest candidate not above min. For min 3.7 the candidates 1 and
    // 2 qualify, so low becomes 2.
    for (const double mantissa : NiceMantissas) {
        const double candidate = mantissa * PowerOfTen(DecadeOf(min));
        if (candidate <= min * (1 + Slack))
            low = candidate;
    }
    // Defaults to the next decade up, for a max above 5 times its decade, e.g. 60 gives 100.
    double high = PowerOfTen(DecadeOf(max) + 1);
    // Descending order leaves the smallest candidate at or above max: for 37, 50 is taken, and 20
    // and 10 fall short.
    for (auto mantissa = NiceMantissas.rbegin(); mantissa != NiceMantissas.rend(); ++mantissa) {
        const double candidate = *mantissa * PowerOfTen(DecadeOf(max));
        if (candidate >= max * (1 - Slack))
            high = candidate;
    }
    return {low, high};
}

std::vector<LogTick> LogTicks(double min, double max, int maxLabels)
{
    std::vector<LogTick> ticks;
    std::vector<int> mantissas;
    // mantissas runs parallel to ticks and records each tick's m, so the labelling rules below can
    // test it. Slack lets endpoints that equal a tick after rounding be kept.
    for (int exponent = DecadeOf(min); exponent <= DecadeOf(max); ++exponent) {
        for (int mantissa = 1; mantissa <= 9; ++mantissa) {
            const double value = mantissa * PowerOfTen(exponent);
            if (value >= min * (1 - Slack) && value <= max * (1 + Slack)) {
                ticks.push_back({value, false});
                mantissas.push_back(mantissa);
            }
        }
    }
    const auto countWhere = [&](auto wanted) {
        return std::count_if(mantissas.begin(), mantissas.end(), wanted);
    };
    const auto isNice = [](int m) { return m == 1 || m == 2 || m == 5; };
    const auto isDecade = [](int m) { return m == 1; };
    const auto decades = countWhere(isDecade);
    // For a short range such as [3, 4] there are no nice ticks or decades, so every tick is
    // labelled rather than none.
    if (countWhere(isNice) < 2 && decades < 2) {
        for (LogTick &tick : ticks)
            tick.labelled = true;
    } else if (countWhere(isNice) <= maxLabels) {
        for (std::size_t i = 0; i < ticks.size(); ++i)
            ticks[i].labelled = isNice(mantissas[i]);
    } else {
        // Computes ceil(decades / maxLabels), at least 1; maxLabels is floored at 1 so the
        // division is defined. With 10 decades and 4 labels, every = 3, so decades 0, 3, 6 and 9
        // are labelled.
        const long every = std::max(1L, (decades + maxLabels - 1) / std::max(maxLabels, 1));
        long decade = 0;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            if (isDecade(mantissas[i]))
                ticks[i].labelled = decade++ % every == 0;
        }
    }
    return ticks;
}

std::string TickText(double value, double step)
{
    // One decimal per decade below one: step 0.02 gives 2, step 0.5 gives 1, and step 200 gives 0.
    const int decimals = std::max(0, -DecadeOf(std::abs(step)));
    const double quantum = PowerOfTen(-decimals);
    // Rounding to the step's precision first stops values like 0.30000000000000004 from printing
    // extra noise.
    double rounded = std::round(value / quantum) * quantum;
    if (rounded == 0)
        rounded = 0; // drops the sign of -0
    std::array<char, 64> text{};
    // to_chars ignores the locale, and fixed format with this precision prints exactly decimals
    // digits after the point.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), rounded,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    return std::string(text.data(), end);
}

} // namespace tavrelon::charts
