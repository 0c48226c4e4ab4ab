#include "series_styles.h"

#include <algorithm>
#include <cmath>

namespace tavrelon::charts::style {
namespace {

struct DashLengths {
    Dash dash;
    std::array<double, 6> lengths;
    std::size_t count;
};

// Qt's own patterns (qpen.cpp) for its pen styles of the same names.
constexpr std::array<DashLengths, 5> DashPatterns = {{
    {Dash::Solid, {}, 0},
    {Dash::Dashed, {4, 2}, 2},
    {Dash::Dotted, {1, 2}, 2},
    {Dash::DashDot, {4, 2, 1, 2}, 4},
    {Dash::DashDotDot, {4, 2, 1, 2, 1, 2}, 6},
}};

// The central group's eleven come first, so that its curves take the first
// eleven styles in order; 30 years, which only the others publish, last.
constexpr std::array<double, 12> StyledPeriods = {0.25, 0.33, 0.5, 1, 2, 3, 5, 10, 20, 50, 100, 30};

} // namespace

SeriesStyle StyleOf(std::size_t index)
{
    const SeriesStyle &base = SeriesStyles[index % SeriesStyles.size()];
    const std::size_t round = (index / SeriesStyles.size()) % (Dashes.size() * Markers.size());
    if (round == 0)
        return base;
    // Round r moves the dash on by r and the marker by r + r / 5: every round
    // up to 24 a pairing of its own, each apart from the base's in its dash or
    // its marker and mostly in both.
    const auto dash = static_cast<std::size_t>(std::find(Dashes.begin(), Dashes.end(), base.dash) -
                                               Dashes.begin());
    const auto marker = static_cast<std::size_t>(
        std::find(Markers.begin(), Markers.end(), base.marker) - Markers.begin());
    return {base.colour, Dashes[(dash + round) % Dashes.size()],
            Markers[(marker + round + round / Dashes.size()) % Markers.size()]};
}

std::span<const double> DashPattern(Dash dash)
{
    for (const DashLengths &pattern : DashPatterns)
        if (pattern.dash == dash)
            return {pattern.lengths.data(), pattern.count};
    return {};
}

std::vector<std::size_t> PeriodStyles(std::span<const double> periods)
{
    std::vector<std::size_t> styles(periods.size(), 0);
    std::vector<bool> taken(DistinctStyles, false);
    std::vector<std::size_t> others;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const auto fixed = std::find(StyledPeriods.begin(), StyledPeriods.end(), periods[i]);
        if (fixed == StyledPeriods.end()) {
            others.push_back(i);
            continue;
        }
        styles[i] = static_cast<std::size_t>(fixed - StyledPeriods.begin());
        taken[styles[i]] = true;
    }
    std::sort(others.begin(), others.end(),
              [&](std::size_t a, std::size_t b) { return periods[a] < periods[b]; });
    const std::size_t free = DistinctStyles - StyledPeriods.size();
    for (const std::size_t i : others) {
        // Hundredths of a year tell the periods a user types apart; scattered
        // (Knuth's multiplicative hash) so that round periods seldom meet.
        const auto hundredths = static_cast<std::uint32_t>(std::llround(periods[i] * 100));
        const std::uint32_t scattered = hundredths * 2654435761u;
        std::size_t place = StyledPeriods.size() + scattered % free;
        for (std::size_t tries = 0; taken[place] && tries < free; ++tries)
            place = StyledPeriods.size() + (place - StyledPeriods.size() + 1) % free;
        styles[i] = place;
        taken[place] = true;
    }
    return styles;
}

} // namespace tavrelon::charts::style
