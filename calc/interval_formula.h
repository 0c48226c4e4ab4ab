#pragma once

#include "choices.h"
#include "input_fault.h"

#include <optional>
#include <string_view>

// The return-period-interval formulas q = 167·A1 / (t + b)^n, whose A1, b
// and n follow from P by logarithmic laws X = base - slope · ln(P - shift).
namespace tavrelon {

struct LogLaw {
    double base;
    double slope;
    double shift;
};

struct IntervalCoefficientRow {
    LogLaw A1;
    LogLaw b;
    LogLaw n;
};

// Three rows per district group (central, 花都区, 从化区), one per interval.
inline constexpr std::array<IntervalCoefficientRow, 9> IntervalCoefficients = {{
    // central group
    {{37.844, 1.142, 0.218}, {16.082, 0.715, 0.14}, {0.856, 0.057, 0.12}},
    {{37.009, 2.98, 0.313}, {15.578, 1.746, 0.295}, {0.847, 0.057, 0.245}},
    {{30.96, 2.489, 8.666}, {12.547, 1.681, 8.255}, {0.775, 0.047, 6.565}},
    // 花都区
    {{38.002, 1.128, 0.208}, {16.201, 0.722, 0.142}, {0.861, 0.055, 0.119}},
    {{36.998, 3.26, 0.322}, {15.702, 1.751, 0.294}, {0.849, 0.059, 0.272}},
    {{30.259, 2.398, 8.683}, {12.622, 1.699, 8.302}, {0.774, 0.048, 6.571}},
    // 从化区
    {{37.019, 1.071, 0.201}, {16.312, 0.701, 0.148}, {0.872, 0.057, 0.119}},
    {{36.181, 2.998, 0.302}, {15.82, 1.735, 0.294}, {0.86, 0.061, 0.269}},
    {{30.004, 2.399, 8.697}, {12.757, 1.699, 8.321}, {0.785, 0.05, 6.409}},
}};

struct IntervalParameters {
    double A1;
    double b;
    double n;
};

// The row of a district and interval position; none outside the table.
std::optional<IntervalCoefficientRow> IntervalRow(Position district, Position interval);

// base - slope * ln(P - shift), unrounded.
double EvaluateLaw(const LogLaw &law, double P);

// 0 for P < 1, 1 for P < 10, 2 for P < 100; none from 100 on.
std::optional<Position> IntervalOfPeriod(double P);

struct PeriodCheck {
    enum class Outcome { EmptyText, OutOfRange, FixedPeriod, Accepted };
    Outcome outcome;
    Position interval = -1; // the interval position when accepted
};

// The check of a typed return period: empty, outside [0.25, 100], one of the
// group's fixed periods, or accepted with its interval.
PeriodCheck ClassifyIntervalPeriod(std::string_view text, Position district);

// A1, b and n, each rounded to three decimals; none when the district or
// interval has no row or P lies at or below one of the row's shifts.
std::optional<IntervalParameters> ComputeIntervalParameters(Position district, Position interval,
                                                            double P);

double ComputeIntervalIntensity(const IntervalParameters &parameters, double t);

// Whether t gives the formula a finite value to show.
InputFault CheckIntervalDuration(const IntervalParameters &parameters, double t);

// The report's note line belongs to the central group's first interval.
bool IntervalNoteApplies(Position district, Position interval);

inline constexpr std::string_view IntervalNote =
    "注：参数 n 已按“穗水规字〔2018〕5号”附录Ⅰ内容予以修正。";

// The period check's two messages: a P outside [0.25, 100], and one of the
// group's fixed periods, which the single-period calculator serves.
inline constexpr std::string_view IntervalRangeMessage =
    "重现期区间应为 [0.25,100] ，请核实后重新输入！";
inline constexpr std::string_view IntervalRedirectMessage =
    "请通过本程序的“单一重现期公式”模块进行计算！即将为您启动该模块？";

} // namespace tavrelon
