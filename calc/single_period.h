#pragma once

#include "choices.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The single-return-period formulas q = A / (t + b)^n, one row for every
// district group and fixed return period.
namespace tavrelon {

struct SinglePeriodRow {
    double A;
    double b;
    double n;
};

// The central group has no 30-year period: 11 rows, then 12 for 花都区 and
// 12 for 从化区, keyed by the period's position in the group's list.
inline constexpr std::array<SinglePeriodRow, 35> SinglePeriodParameters = {{
    // central group: 0.25, 0.33, 0.5, 1, 2, 3, 5, 10, 20, 50, 100 years
    {6976.425, 17.66, 0.972},
    {6737.448, 17.269, 0.945},
    {6561.43, 16.812, 0.911},
    {6366.875, 16.19, 0.863},
    {5920.317, 14.646, 0.815},
    {5688.521, 13.841, 0.789},
    {5411.802, 12.874, 0.758},
    {5050.414, 11.61, 0.717},
    {4161.139, 8.406, 0.653},
    {3623.399, 6.274, 0.598},
    {3293.741, 4.951, 0.562},
    // 花都区: 0.25, 0.33, 0.5, 1, 2, 3, 5, 10, 20, 30, 50, 100 years
    {6943.501, 17.808, 0.973},
    {6742.627, 17.408, 0.947},
    {6578.225, 16.943, 0.914},
    {6390.262, 16.312, 0.868},
    {5896.873, 14.767, 0.817},
    {5642.374, 13.959, 0.79},
    {5338.696, 12.99, 0.757},
    {4942.912, 11.722, 0.715},
    {4081.6, 8.443, 0.649},
    {3828.025, 7.394, 0.623},
    {3563.01, 6.284, 0.593},
    {3245.415, 4.945, 0.556},
    // 从化区: 0.25, 0.33, 0.5, 1, 2, 3, 5, 10, 20, 30, 50, 100 years
    {6721.595, 17.912, 0.988},
    {6548.462, 17.506, 0.961},
    {6398.109, 17.044, 0.927},
    {6222.308, 16.424, 0.879},
    {5777.148, 14.893, 0.827},
    {5545.311, 14.093, 0.799},
    {5267.628, 13.133, 0.765},
    {4904.754, 11.877, 0.721},
    {4039.106, 8.581, 0.655},
    {3785.193, 7.53, 0.627},
    {3519.938, 6.42, 0.596},
    {3202.137, 5.08, 0.558},
}};

// The fixed periods a district group offers, as indices into FixedPeriods.
std::span<const FixedPeriod *const> SinglePeriodList(Position district);

std::vector<std::string_view> SinglePeriodChoices(Position district);
std::optional<std::string_view> SinglePeriodLabel(Position district, Position period);
std::optional<double> ComputeSinglePeriodIntensity(Position district, Position period,
                                                   std::int16_t minutes);

// The row of a district group and period position; none outside the table.
std::optional<SinglePeriodRow> SinglePeriodRowOf(Position district, Position period);

// The same formula at any duration in minutes, whole or not: the design
// toolkit asks between and beyond the offered choices. For a whole number
// of minutes it is the very double the calculator computes.
double ComputeSinglePeriodFormula(const SinglePeriodRow &row, double t);

} // namespace tavrelon
