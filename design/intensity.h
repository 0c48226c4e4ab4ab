#pragma once

#include "district.h"
#include "outcome.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The intensity of one district, return period and duration by a named
// method, with the same double and the same three-decimal text the matching
// calculator window shows.
namespace tavrelon::design {

enum class Method { Auto, Table, Single, Interval, General };

struct MethodInfo {
    Method method;
    std::string_view name;  // on the command line: "auto", "table", ...
    std::string_view label; // in reports and windows: "按公布图表" ...
};

inline constexpr std::array<MethodInfo, 5> Methods = {{
    {Method::Auto, "auto", "自动"},
    {Method::Table, "table", "按公布图表"},
    {Method::Single, "single", "单一重现期公式"},
    {Method::Interval, "interval", "重现期区间公式"},
    {Method::General, "general", "总公式"},
}};

std::string_view MethodName(Method method);
std::string_view MethodLabel(Method method);
Outcome<Method> ParseMethod(std::string_view name);

// The explicit methods a district offers, in the order auto tries them.
std::vector<Method> MethodsOf(const District &district);

struct Intensity {
    double value;     // 升/秒·公顷
    std::string text; // three decimals, by the rule of the matching window
    Method method;    // the method that gave it; never Auto
};

struct IntensityValue {
    double value;  // 升/秒·公顷
    Method method; // never Auto
};

// ComputeIntensity's value and method without its text, for loops over
// many inputs that show no text.
Outcome<IntensityValue> ComputeIntensityValue(const District &district, double P, double t,
                                              Method method = Method::Auto);

// The three-decimal text of a value by the rule of its method's window.
std::string IntensityTextOf(double value, Method method);

// Refuses inputs outside the method's domain with a sentence that names the
// field and what it may be. Auto picks the most precise source that
// applies: the published table, the single-period formula, the interval
// formula, the general formula.
Outcome<Intensity> ComputeIntensity(const District &district, double P, double t,
                                    Method method = Method::Auto);

// The method Auto picks for these inputs (P and t already valid).
Method AutoMethod(const District &district, double P, double t);

// Whether P is one of the fixed return periods of the district's group.
bool IsFixedPeriod(const District &district, double P);

// The fixed periods of the district's group: 11 for the central group, 12
// for the others.
std::vector<double> FixedPeriodsOf(const District &district);

// How reports name a period: "0.25 年", "1 年", "2.5 年".
std::string PeriodLabel(double P);

// Whether the published table of the district holds a tabulated series for
// P that differs from the single-period formula.
bool HasTabulatedSeries(const District &district, double P);

// The documents publish return periods up to 100 years; beyond, only the
// general formula gives a value, and it is an extrapolation.
inline constexpr double LongestPublishedPeriod = 100;
bool IsExtrapolatedPeriod(double P);

// The formulas and tables are published for durations up to 200 minutes
// (the storm tool's limit); a formula's value beyond is an extrapolation.
inline constexpr double LongestPublishedDuration = 200;
bool IsExtrapolatedDuration(double t);

// "外推：重现期 150 年超出公布的 100 年，…": for explanations and labels.
std::string ExtrapolationNote(double P);

// The one rule for a value beyond the published range, wherever a value is
// shown: "" when P and t are both within it, else one sentence naming what
// is beyond (P, t or both) and that the value is the formula's
// extrapolation, not checked against the published tables.
std::string ExtrapolationNote(double P, double t);

// What a result rests on: method, formula, parameters and source document,
// one line each, and the extrapolation note when P or t is beyond the
// published range, for a method that applies (never Auto).
std::vector<std::string> ExplainIntensity(const District &district, double P, double t,
                                          Method method);

} // namespace tavrelon::design
