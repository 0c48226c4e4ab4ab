#pragma once

#include "district.h"
#include "intensity.h"
#include "outcome.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The storm formulas run backwards: how many years, on average, lie between
// rains as heavy as one observed over a duration.
namespace tavrelon::design {

// The range of return periods the interval laws are published for; the
// general-formula districts are answered over the same range.
inline constexpr double ShortestReturnPeriod = 0.25;
inline constexpr double LongestReturnPeriod = 100;
// With extrapolation asked for, answers go no further than this: the
// central group's 10–100-year law stops rising near 920 years (t ≈ 15).
inline constexpr double LongestExtrapolatedPeriod = 500;

enum class ObservedUnit { Depth, MillimetresPerHour, LitresPerSecondHectare };

struct ObservedUnitInfo {
    ObservedUnit unit;
    std::string_view label; // in messages and explanations
};

inline constexpr std::array<ObservedUnitInfo, 3> ObservedUnits = {{
    {ObservedUnit::Depth, "雨量（毫米）"},
    {ObservedUnit::MillimetresPerHour, "平均雨强（毫米/小时）"},
    {ObservedUnit::LitresPerSecondHectare, "平均雨强（升/秒·公顷）"},
}};

// The mean intensity in 升/秒·公顷 of an observation over t minutes: a
// depth in mm, or a mean intensity in mm/h or 升/秒·公顷.
double ObservedIntensity(double value, ObservedUnit unit, double t);

// An observed value as typed: one number, not below 0. field names the input
// in the sentence as the front end shows it: "--depth 雨量（毫米）".
Outcome<double> ParseObservedValue(std::string_view text, std::string_view field);

// Where an observation falls against the published range.
enum class PeriodSide { Below = -1, Within = 0, Above = 1 };

struct ReturnPeriod {
    PeriodSide side = PeriodSide::Within;
    // The years found, when within the range or extrapolated; otherwise the
    // bound passed (0.25 or 100, or 500 beyond the extrapolation).
    double years = 0;
    bool extrapolated = false;        // years lies outside [0.25, 100]
    bool known = true;                // false: only the side is known (">100")
    Method method = Method::Interval; // Interval or General
    int interval = -1;                // the interval law used: 0, 1, 2; -1 for the general formula
    // The observation lies in the step up between two interval laws at
    // their common bound: years is that bound, the smallest P whose
    // intensity reaches the observation.
    bool atJunction = false;
    double observed = 0; // 升/秒·公顷
};

// The formula the inversion runs on: the interval laws, unrounded, for the
// eight districts that have them; the general formula for the other three.
Method ReturnPeriodMethod(const District &district);

// The intensity the inversion runs on, at P and t: the interval law of the
// interval holding P (the 10–100-year law from 10 on, 100 and beyond
// included), with A1, b and n not rounded; or the general formula.
double UnroundedIntensity(const District &district, double P, double t);

// The smallest P in [0.25, 100] whose intensity at t reaches the observed
// one, found by bisection. Outside the range: the side only, unless
// extrapolate — then the general formula's P for the general-formula
// districts, the 10–100-year law continued above 100 for the others (the
// general formula there contradicts the laws; below 0.25 the first law
// turns back between 0.21 and 0.24 years) — up to 500 years.
Outcome<ReturnPeriod> FindReturnPeriod(const District &district, double t, double observed,
                                       bool extrapolate = false);

// "20.47"; "<0.25", ">100", ">500"; "~323.41" when extrapolated.
std::string ReturnPeriodText(const ReturnPeriod &period);

// The formula, the law or bound used, and the intensity at the P found.
std::vector<std::string> ExplainReturnPeriod(const District &district, double t,
                                             const ReturnPeriod &period);

} // namespace tavrelon::design
