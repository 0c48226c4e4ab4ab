#pragma once

#include "district.h"
#include "intensity.h"
#include "outcome.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A design storm: the rain of one district and return period over time, cut
// into equal steps, built from the same formula that gives the intensity.
namespace tavrelon::design {

// 1 升/秒·公顷 is 3.6 m³/h on 10 000 m², that is 0.36 mm/h exactly. The 167
// inside the formulas is a rounded constant of the formulas themselves.
inline constexpr double MillimetresPerHourPerUnit = 0.36;

// The formulas and tables are published for durations up to this.
inline constexpr double LongestStormMinutes = 200;
inline constexpr double ShortestStepMinutes = 1;

enum class StormPattern { Chicago, AlternatingBlock };

struct StormPatternInfo {
    StormPattern pattern;
    std::string_view name;  // on the command line
    std::string_view label; // in reports
};

inline constexpr std::array<StormPatternInfo, 2> StormPatterns = {{
    {StormPattern::Chicago, "chicago", "芝加哥雨型"},
    {StormPattern::AlternatingBlock, "alternating-block", "交替区块雨型"},
}};

std::string_view StormPatternName(StormPattern pattern);
std::string_view StormPatternLabel(StormPattern pattern);
Outcome<StormPattern> ParseStormPattern(std::string_view name);

struct StormInputs {
    double P;        // return period, years
    double duration; // T, minutes
    double step;     // Δt, minutes
    double peak;     // r: where the peak sits, as a fraction of T; no default
    StormPattern pattern = StormPattern::Chicago;
};

struct StormStep {
    double start;              // minutes from the start of the storm
    double end;                // minutes
    double depth;              // mm
    double millimetresPerHour; // mean intensity over the step
    double intensity;          // the same, 升/秒·公顷
    double cumulative;         // mm from the start to the end of the step
};

struct Storm {
    const District *district;
    StormInputs inputs;
    Method method; // the formula that gave i(d): single, interval or general
    std::vector<StormStep> steps;
    double totalDepth;    // mm, the sum of the steps
    std::size_t peakStep; // the step of the largest depth, the first of equals

    const StormStep &peak() const { return steps[peakStep]; }
};

// The formula a storm rests on: the published tables exist only at whole
// minutes, so single for a fixed period of the group, else interval for P
// from 0.25 to 100 years, else general; the general-only districts always
// general.
Method StormMethod(const District &district, double P);

// Refuses inputs outside their ranges with one sentence naming the field.
Outcome<Storm> BuildStorm(const District &district, const StormInputs &inputs);

// What a storm rests on, one line each: the inputs, the formula and its
// parameters, how depths follow from it, the pattern, the total and the peak.
std::vector<std::string> ExplainStorm(const Storm &storm);

// The total depth and the peak step, one line each, as the explanation ends
// with them: what a front end states beside the hyetograph.
std::vector<std::string> StormTotals(const Storm &storm);

} // namespace tavrelon::design
