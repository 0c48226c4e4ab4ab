// The library's calls, values and sentences for JavaScript. Nothing is
// decided here: each binding converts its arguments, calls the library and
// converts what it gives (texts as strings, lists as arrays, "none" as null).
#include "about.h"
#include "bind_values.h"
#include "anomaly_lookup.h"
#include "calculator_press.h"
#include "choices.h"
#include "general_formula.h"
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"

#include <emscripten/bind.h>

#include <string>
#include <string_view>

namespace {

using emscripten::val;
using namespace tavrelon;
using web::OrNull;
using web::TextArray;

// Every icon other than Exclamation is given to the page as "question", so the page only ever sees
// these two names.
std::string_view IconName(NoticeIcon icon)
{
    return icon == NoticeIcon::Exclamation ? "exclamation" : "question";
}

// { report: [lines] | null, notice: { text, icon } | null, emptyPeriodText,
//   emptyDurationText, interval: position | null, redirect }
val ResponseObject(const Response &response)
{
    val object = val::object();
    // An absent report becomes null rather than an empty array, so the page can tell "nothing to
    // show" from "no lines".
    object.set("report", response.report ? TextArray(*response.report) : val::null());
    if (response.notice) {
        val notice = val::object();
        notice.set("text", std::string(response.notice->text));
        notice.set("icon", std::string(IconName(response.notice->icon)));
        object.set("notice", notice);
    } else {
        object.set("notice", val::null());
    }
    object.set("emptyPeriodText", response.emptyPeriodText);
    object.set("emptyDurationText", response.emptyDurationText);
    // The interval position reaches JavaScript as a plain number through int, or null when the
    // response carries none.
    object.set("interval", response.interval ? val(int{*response.interval}) : val::null());
    object.set("redirect", response.redirect);
    return object;
}

// Each integer from the page (district, period, duration, interval) becomes a Position by a plain
// cast, so the page must pass indices that exist in the library's lists.
Position At(int position) { return static_cast<Position>(position); }

val PressGeneralBinding(int district, const std::string &period, const std::string &duration)
{
    return ResponseObject(PressGeneral(At(district), period, duration));
}

// The period choices depend on the district, so the page asks again each time the district
// changes.
val PeriodChoicesBinding(const ChosenCalculator &calculator, int district)
{
    return TextArray(calculator.PeriodChoices(At(district)));
}

// Unlike the other calculators, this press gives only text lines, not a Response, so no notice or
// redirect is built here.
val ChosenPressBinding(ChosenCalculator &calculator, int district, int period, int duration)
{
    return TextArray(calculator.Press(At(district), At(period), At(duration)));
}

// The IntervalCalculator's methods all take the same object, so whatever it keeps between
// pickDistrict, leavePeriodText and press carries over from call to call.
val PickDistrictBinding(IntervalCalculator &calculator)
{
    return ResponseObject(calculator.PickDistrict());
}

val LeavePeriodTextBinding(IntervalCalculator &calculator, int district, const std::string &period)
{
    return ResponseObject(calculator.LeavePeriodText(At(district), period));
}

val IntervalPressBinding(IntervalCalculator &calculator, int district, const std::string &period,
                         const std::string &duration)
{
    return ResponseObject(calculator.Press(At(district), period, duration));
}

// Reads the interval the calculator holds at this moment, as left by its earlier calls.
int IntervalBinding(const IntervalCalculator &calculator) { return calculator.Interval(); }

// The formulas' values, for comparing doubles with the native library.
double GeneralIntensityBinding(int district, double P, double t)
{
    // The district picks its own parameters first, and the intensity is then computed from them
    // for period P and duration t.
    return ComputeGeneralIntensity(At(district), SelectGeneralParameters(At(district)), P, t);
}

val IntervalIntensityBinding(int district, int interval, double P, double t)
{
    // The interval parameters can be absent for a period. In that case no intensity is computed
    // and JavaScript gets null.
    const auto parameters = ComputeIntervalParameters(At(district), At(interval), P);
    return parameters ? val(ComputeIntervalIntensity(*parameters, t)) : val::null();
}

val SinglePeriodIntensityBinding(int district, int period, int minutes)
{
    // The minutes are narrowed to std::int16_t before the call, so the page should pass values
    // that fit in that type.
    return OrNull(ComputeSinglePeriodIntensity(At(district), At(period),
                                               static_cast<std::int16_t>(minutes)));
}

val AnomalyIntensityBinding(int district, int period, int duration)
{
    // A combination the lookup does not hold comes back as null through OrNull.
    return OrNull(LookupAnomalyIntensity(At(district), At(period), At(duration)));
}

val AboutObject()
{
    val about = val::object();
    about.set("heading", std::string(design::AboutHeading));
    about.set("statement", design::PublisherStatement());
    about.set("basisHeading", std::string(design::BasisHeading));
    about.set("basis", TextArray(design::BasisLines()));
    return about;
}

val ChoicesObject()
{
    val choices = val::object();
    choices.set("elevenDistricts", TextArray(ElevenDistricts));
    choices.set("eightDistricts", TextArray(EightDistricts));
    choices.set("intervals", TextArray(IntervalChoices));
    choices.set("durations", TextArray(DurationChoices()));
    return choices;
}

// ParsedNumberLength and ParseNumber are bound as a pair, so the page can read the number from a
// text and also how much of that text it took.
std::size_t ParsedLengthBinding(const std::string &text) { return ParsedNumberLength(text); }
double ParseNumberBinding(const std::string &text) { return ParseNumber(text); }

} // namespace

EMSCRIPTEN_BINDINGS(tavrelon)
{
    using namespace emscripten;

    // All the lists for the page's controls come in one call. The durations are produced by a
    // call, while the other lists are named constants.
    function("choices", &ChoicesObject);
    function("about", &AboutObject);
    constant("noticeTitle", std::string(NoticeTitle));

    function("pressGeneral", &PressGeneralBinding);

    enum_<ChosenCalculatorKind>("ChosenCalculatorKind")
        .value("SinglePeriod", ChosenCalculatorKind::SinglePeriod)
        .value("AnomalyLookup", ChosenCalculatorKind::AnomalyLookup);
    // The constructor takes a ChosenCalculatorKind, so JavaScript builds one with, for example,
    // new ChosenCalculator(ChosenCalculatorKind.SinglePeriod).
    class_<ChosenCalculator>("ChosenCalculator")
        .constructor<ChosenCalculatorKind>()
        .function("periodChoices", &PeriodChoicesBinding)
        .function("press", &ChosenPressBinding);

    class_<IntervalCalculator>("IntervalCalculator")
        .constructor<>()
        .function("interval", &IntervalBinding)
        .function("pickDistrict", &PickDistrictBinding)
        .function("leavePeriodText", &LeavePeriodTextBinding)
        .function("press", &IntervalPressBinding);

    function("parseNumber", &ParseNumberBinding);
    function("parsedNumberLength", &ParsedLengthBinding);
    // These formatters need no wrapper, because they are bound directly and embind converts their
    // string and number arguments and results itself.
    function("numberText", &NumberText);
    function("formatThreeDecimals", &FormatThreeDecimals);
    function("intensityText", &IntensityText);
    function("plainIntensityText", &PlainIntensityText);
    function("roundThreeDecimals", &RoundThreeDecimals);

    function("generalIntensity", &GeneralIntensityBinding);
    function("intervalIntensity", &IntervalIntensityBinding);
    function("singlePeriodIntensity", &SinglePeriodIntensityBinding);
    function("anomalyIntensity", &AnomalyIntensityBinding);
}
