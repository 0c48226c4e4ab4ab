/*
 * Maps a district and a position in its offered period list to a row of SinglePeriodParameters and
 * evaluates q = A / (t + b)^n there. The central group lists CentralPeriods, whose rows start at
 * 0; 花都区 and 从化区 both list OuterPeriods, with rows starting at 11 and 23. Any other district still
 * gets the OuterPeriods list and its labels from SinglePeriodList, but RowsOf gives it no row, so
 * its intensity is none.
 */
#include "single_period.h"

#include <cmath>

namespace tavrelon {
namespace {

// Used in constant expressions so the period arrays are built at compile time; order must index
// into FixedPeriods, and up to 11 is used here.
constexpr const FixedPeriod *Period(std::size_t order)
{
    return &FixedPeriods[order];
}

// Every fixed period but 30 years.
constexpr std::array<const FixedPeriod *, 11> CentralPeriods = {
    Period(0), Period(1), Period(2), Period(3),  Period(4),  Period(5),
    Period(6), Period(7), Period(8), Period(10), Period(11),
};
// All twelve fixed periods in order, index 9 included, which CentralPeriods leaves out.
constexpr std::array<const FixedPeriod *, 12> OuterPeriods = {
    Period(0), Period(1), Period(2), Period(3), Period(4),  Period(5),
    Period(6), Period(7), Period(8), Period(9), Period(10), Period(11),
};

// The first row of a group in SinglePeriodParameters and how many rows follow.
struct GroupRows {
    std::size_t first;
    std::size_t count;
};

// For 从化区, first = 11 + 12 = 23 and count = 12, so rows 23 to 34, the last of the 35.
std::optional<GroupRows> RowsOf(Position district)
{
    if (InCentralGroup(district))
        return GroupRows{0, CentralPeriods.size()};
    if (district == 6) // 花都区
        return GroupRows{CentralPeriods.size(), OuterPeriods.size()};
    if (district == 7) // 从化区
        return GroupRows{CentralPeriods.size() + OuterPeriods.size(), OuterPeriods.size()};
    return std::nullopt;
}

} // namespace

std::span<const FixedPeriod *const> SinglePeriodList(Position district)
{
    if (InCentralGroup(district))
        return CentralPeriods;
    return OuterPeriods;
}

std::vector<std::string_view> SinglePeriodChoices(Position district)
{
    std::vector<std::string_view> choices;
    for (const FixedPeriod *period : SinglePeriodList(district))
        choices.push_back(period->choiceText);
    return choices;
}

std::optional<std::string_view> SinglePeriodLabel(Position district, Position period)
{
    const auto list = SinglePeriodList(district);
    // The sign is checked before the cast, so a negative period cannot wrap to a huge index.
    if (period < 0 || static_cast<std::size_t>(period) >= list.size())
        return std::nullopt;
    return list[static_cast<std::size_t>(period)]->reportLabel;
}

std::optional<SinglePeriodRow> SinglePeriodRowOf(Position district, Position period)
{
    const auto rows = RowsOf(district);
    if (!rows || period < 0 || static_cast<std::size_t>(period) >= rows->count)
        return std::nullopt;
    return SinglePeriodParameters[rows->first + static_cast<std::size_t>(period)];
}

double ComputeSinglePeriodFormula(const SinglePeriodRow &row, double t)
{
    // Central group, period 3 selects row 3, giving q = 6366.875 / (t + 16.19)^0.863.
    return row.A / std::pow(t + row.b, row.n);
}

std::optional<double> ComputeSinglePeriodIntensity(Position district, Position period,
                                                   std::int16_t minutes)
{
    const auto row = SinglePeriodRowOf(district, period);
    if (!row)
        return std::nullopt;
    // minutes converts to double exactly, so this equals ComputeSinglePeriodFormula called with
    // the same whole number.
    return ComputeSinglePeriodFormula(*row, minutes);
}

} // namespace tavrelon
