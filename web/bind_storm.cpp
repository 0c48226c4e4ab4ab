// The library's calls for the page's tab 设计雨型: design storms, as the command line's storm.
// Nothing is decided here: arguments converted, the library called, what it
// gives converted back.
#include "bind_values.h"

#include "number_list.h"
#include "storm.h"
#include "storm_writers.h"

#include <emscripten/bind.h>

#include <string>
#include <string_view>

namespace {

using emscripten::val;
using namespace tavrelon;
using web::TextArray;

// The tab's control each of the library's fields is typed in; a failure of
// a field not named here concerns the district.
struct FieldControl {
    design::Field field;
    std::string_view control;
};

constexpr FieldControl StormControls[] = {
    {design::Field::Period, "Period"},     {design::Field::StormDuration, "Duration"},
    {design::Field::Duration, "Duration"}, {design::Field::StormStep, "Step"},
    {design::Field::Peak, "Peak"},         {design::Field::Pattern, "Pattern"},
};

val FailureObject(const design::Failure &failure)
{
    std::string_view control = "District";
    for (const FieldControl &each : StormControls)
        if (each.field == failure.field)
            control = each.control;
    val object = val::object();
    object.set("message", failure.message);
    object.set("control", std::string(control));
    return object;
}

// The field's text read as the command line reads its argument, the
// sentence naming the field by the library's own name for it.
design::Outcome<double> Number(const std::string &text, design::Field field)
{
    return design::ParseStrictNumber(text, design::FieldLabel(field), field);
}

design::Outcome<design::Storm> Build(const std::string &districtName, const std::string &period,
                                     const std::string &duration, const std::string &step,
                                     const std::string &peak, const std::string &patternName)
{
    const auto district = design::FindDistrict(districtName);
    if (!district)
        return district.failure();
    const auto P = Number(period, design::Field::Period);
    if (!P)
        return P.failure();
    const auto T = Number(duration, design::Field::StormDuration);
    if (!T)
        return T.failure();
    const auto dt = Number(step, design::Field::StormStep);
    if (!dt)
        return dt.failure();
    const auto r = Number(peak, design::Field::Peak);
    if (!r)
        return r.failure();
    const auto pattern = design::ParseStormPattern(patternName);
    if (!pattern)
        return pattern.failure();
    return design::BuildStorm(**district, {*P, *T, *dt, *r, *pattern});
}

// Numbers for the chart, one array per column of the steps.
val StepsObject(const design::Storm &storm)
{
    val start = val::array(), end = val::array(), mmPerHour = val::array(),
        cumulative = val::array();
    for (const design::StormStep &step : storm.steps) {
        start.call<void>("push", step.start);
        end.call<void>("push", step.end);
        mmPerHour.call<void>("push", step.millimetresPerHour);
        cumulative.call<void>("push", step.cumulative);
    }
    val steps = val::object();
    steps.set("start", start);
    steps.set("end", end);
    steps.set("millimetresPerHour", mmPerHour);
    steps.set("cumulative", cumulative);
    return steps;
}

// { failure: { message, control } | null, and with a storm: totals,
//   explanation, steps, csv, swmm, markdown }
val StormBinding(const std::string &district, const std::string &period,
                 const std::string &duration, const std::string &step, const std::string &peak,
                 const std::string &pattern)
{
    const auto storm = Build(district, period, duration, step, peak, pattern);
    val object = val::object();
    if (!storm) {
        object.set("failure", FailureObject(storm.failure()));
        return object;
    }
    object.set("failure", val::null());
    object.set("totals", TextArray(design::StormTotals(*storm)));
    object.set("explanation", TextArray(design::ExplainStorm(*storm)));
    object.set("steps", StepsObject(*storm));
    object.set("csv", writers::StormCsv(*storm));
    object.set("swmm", writers::StormSwmm(*storm));
    object.set("markdown", writers::StormMarkdown(*storm));
    return object;
}

val StormPatternLabels()
{
    val labels = val::array();
    for (const design::StormPatternInfo &pattern : design::StormPatterns)
        labels.call<void>("push", std::string(pattern.label));
    return labels;
}

} // namespace

EMSCRIPTEN_BINDINGS(tavrelon_storm)
{
    using namespace emscripten;
    function("stormPatterns", &StormPatternLabels);
    function("storm", &StormBinding);
}
