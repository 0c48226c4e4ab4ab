#include "ticks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tavrelon::charts {
namespace {

// Ratios are compared with this slack so that 0.1 + 0.2 still lands on a tick.
constexpr double Slack = 1e-9;

constexpr std::array<double, 3> NiceMantissas = {1, 2, 5};
// A second axis has its number of steps given; 2.5 keeps it from running on
// to twice its data.
constexpr std::array<double, 4> AlignedMantissas = {1, 2, 2.5, 5};

double PowerOfTen(int exponent)
{
    return std::pow(10.0, exponent);
}

int DecadeOf(double value)
{
    return static_cast<int>(std::floor(std::log10(value) + Slack));
}

} // namespace

LinearScale NiceLinearScale(double min, double max, int maxTicks)
{
    if (!(max > min)) {
        const double widen = min == 0 ? 1 : std::abs(min) * 0.1;
        min -= widen;
        max += widen;
    }
    maxTicks = std::max(maxTicks, 2);
    const double rough = (max - min) / (maxTicks - 1);
    for (int exponent = static_cast<int>(std::floor(std::log10(rough))) - 1;; ++exponent) {
        for (const double mantissa : NiceMantissas) {
            const double step = mantissa * PowerOfTen(exponent);
            const double first = std::floor(min / step + Slack);
            const double last = std::ceil(max / step - Slack);
            if (last - first + 1 <= maxTicks)
                return {first * step, last * step, step};
        }
    }
}

LinearScale LinearScaleOfSteps(double min, double max, int steps)
{
    steps = std::max(steps, 1);
    if (!(max > min))
        max = min + (min == 0 ? 1 : std::abs(min) * 0.1);
    const double rough = (max - min) / steps;
    for (int exponent = static_cast<int>(std::floor(std::log10(rough))) - 1;; ++exponent) {
        for (const double mantissa : AlignedMantissas) {
            const double step = mantissa * PowerOfTen(exponent);
            const double first = std::floor(min / step + Slack);
            if ((first + steps) * step >= max * (1 - Slack))
                return {first * step, (first + steps) * step, step};
        }
    }
}

std::vector<double> LinearTicks(const LinearScale &scale)
{
    std::vector<double> ticks;
    const auto count = static_cast<int>(std::lround((scale.max - scale.min) / scale.step));
    for (int i = 0; i <= count; ++i)
        ticks.push_back(scale.min + i * scale.step);
    return ticks;
}

LogRange NiceLogRange(double min, double max)
{
    double low = PowerOfTen(DecadeOf(min));
    for (const double mantissa : NiceMantissas) {
        const double candidate = mantissa * PowerOfTen(DecadeOf(min));
        if (candidate <= min * (1 + Slack))
            low = candidate;
    }
    double high = PowerOfTen(DecadeOf(max) + 1);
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
    if (countWhere(isNice) < 2 && decades < 2) {
        for (LogTick &tick : ticks)
            tick.labelled = true;
    } else if (countWhere(isNice) <= maxLabels) {
        for (std::size_t i = 0; i < ticks.size(); ++i)
            ticks[i].labelled = isNice(mantissas[i]);
    } else {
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
    const int decimals = std::max(0, -DecadeOf(std::abs(step)));
    const double quantum = PowerOfTen(-decimals);
    double rounded = std::round(value / quantum) * quantum;
    if (rounded == 0)
        rounded = 0; // drops the sign of -0
    std::array<char, 64> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), rounded,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    return std::string(text.data(), end);
}

} // namespace tavrelon::charts
