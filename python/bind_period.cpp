// return_period() over arrays, and event(): the heaviest rain of each
// duration in a rain-gauge record, with its return period.
#include "bindings.h"
#include "elements.h"

#include "rain_series.h"
#include "return_period.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <optional>

namespace py = pybind11;
using namespace pybind11::literals;

namespace tavrelon::python {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The one observation given, and its unit.
std::pair<py::object, design::ObservedUnit>
Observation(const py::object &depth, const py::object &intensity, const py::object &q)
{
    // The three keywords in a fixed order, each with the unit its value is read in; exactly one
    // must be other than None.
    const std::array<std::pair<const py::object *, design::ObservedUnit>, 3> given = {{
        {&depth, design::ObservedUnit::Depth},
        {&intensity, design::ObservedUnit::MillimetresPerHour},
        {&q, design::ObservedUnit::LitresPerSecondHectare},
    }};
    std::optional<std::pair<py::object, design::ObservedUnit>> found;
    for (const auto &[value, unit] : given) {
        if (value->is_none())
            continue;
        // A second non-None value is refused even when equal to the first, e.g. depth=10 with
        // q=10.
        if (found)
            throw py::value_error("depth、intensity 与 q 只能给出一个。 / give one of depth, "
                                  "intensity and q.");
        found.emplace(*value, unit);
    }
    if (!found)
        throw py::value_error("请给出 depth（毫米）、intensity（毫米/小时）或 q（升/秒·公顷）之一。"
                              " / give depth (mm), intensity (mm/h) or q (L/(s·ha)).");
    return *found;
}

py::object ReturnPeriods(const py::object &district, const py::object &t, const py::object &depth,
                         const py::object &intensity, const py::object &q, bool extrapolate,
                         bool side, const std::string &errors)
{
    // Only "raise" and "nan" are accepted, checked before any array is read.
    if (errors != "raise" && errors != "nan")
        throw py::value_error("errors：应为 \"raise\" 或 \"nan\"，\"" + errors + "\" 不是。");
    const auto [value, unit] = Observation(depth, intensity, q);
    // The chosen observation takes the third slot, so forEach hands it over as observed; the text
    // is the message given when t or the observation cannot be read as numbers.
    const Elements elements(district, t, value,
                            "t 与观测值应为数或数的数组。 / t and the observation must be numbers "
                            "or arrays.");
    py::array_t<double> years(elements.shape());
    // Sides are kept as int8, one per element, beside the years.
    py::array_t<std::int8_t> sides(elements.shape());
    double *outYears = years.mutable_data();
    std::int8_t *outSides = sides.mutable_data();
    std::optional<std::pair<std::size_t, std::string>> failure;
    {
        // The GIL is released while the elements are walked, so nothing inside may touch a Python
        // object; the ValueError is made only after the block.
        py::gil_scoped_release unlocked;
        elements.forEach([&](std::size_t flat, const design::District &d, double minutes,
                             double observed) {
            // A negative observation is refused here without calling the library; std::to_string
            // prints six decimals, so -0.5 appears as -0.500000. ObservedIntensity is given t with
            // the value, as a depth in mm becomes an intensity only over a number of minutes.
            auto found = observed >= 0
                             ? design::FindReturnPeriod(
                                   d, minutes, design::ObservedIntensity(observed, unit, minutes),
                                   extrapolate)
                             : design::Outcome<design::ReturnPeriod>(design::Failure{
                                   "观测值：应不小于 0，" + std::to_string(observed) + " 不是。"});
            if (!found) {
                // Under "raise" the first failing element stops the walk; under "nan" it gets NaN
                // years and side 0, and the walk goes on.
                if (errors == "raise") {
                    failure.emplace(flat, found.message());
                    return false;
                }
                outYears[flat] = NaN;
                outSides[flat] = 0;
                return true;
            }
            // When the period is not known the years are NaN but the side is still written, so
            // side=True can still tell where the observation falls.
            outYears[flat] = found->known ? found->years : NaN;
            outSides[flat] = static_cast<std::int8_t>(found->side);
            return true;
        });
    }
    if (failure)
        throw py::value_error(elements.where(failure->first) + failure->second);
    // An all-scalar call gets a Python float instead of a 0-d array.
    py::object P = elements.scalar() ? py::object(py::float_(outYears[0])) : py::object(years);
    if (!side)
        return P;
    // With side=True the result is the tuple (P, side), the side a Python int for an all-scalar
    // call.
    py::object S = elements.scalar() ? py::object(py::int_(outSides[0])) : py::object(sides);
    return py::make_tuple(P, S);
}

// Times as seconds of their own clock: numpy datetime64 as they are, else
// each element's text read as a timestamp.
std::vector<design::Timestamp> ReadingTimes(const py::object &times)
{
    const py::module_ numpy = py::module_::import("numpy");
    const py::array array = numpy.attr("asarray")(times);
    std::vector<design::Timestamp> stamps;
    // Kind 'M' is numpy's datetime64; its values become whole-second int64 counts, so any unit the
    // caller used reads the same here.
    if (array.dtype().kind() == 'M') {
        const py::array_t<std::int64_t> seconds =
            array.attr("astype")("datetime64[s]").attr("astype")("int64");
        for (py::ssize_t k = 0; k < seconds.size(); ++k)
            stamps.push_back({seconds.data()[k], std::nullopt});
        return stamps;
    }
    // Anything else is flattened and each element turned to text by str(), so the index in an
    // error message counts elements in the flattened order.
    const auto flat = array.attr("ravel")().cast<py::list>();
    for (std::size_t k = 0; k < flat.size(); ++k) {
        const auto stamp = design::ParseTimestamp(py::str(flat[k]).cast<std::string>());
        if (!stamp)
            throw py::value_error("times 下标 " + std::to_string(k) + "：" + stamp.message());
        stamps.push_back(*stamp);
    }
    return stamps;
}

// The scan's messages name the step and the durations by their keywords.
std::string_view KeywordWording(design::Field field)
{
    switch (field) {
    case design::Field::Step:
        return "step=";
    case design::Field::Durations:
        return "durations=";
    // Every field other than the step and the durations keeps the library's own label.
    default:
        return design::FieldLabel(field);
    }
}

design::RainEvent MakeEvent(const std::string &district, const py::object &times,
                            const py::object &depths, std::optional<std::vector<int>> durations,
                            std::optional<int> step, const std::string &label, bool extrapolate)
{
    design::SeriesOptions options;
    options.wording = KeywordWording;
    // An empty durations list and a step of 0 are what None becomes here.
    options.durations = durations.value_or(std::vector<int>{});
    options.stepMinutes = step.value_or(0);
    options.extrapolate = extrapolate;
    // Only "end" leaves options.label at its default; any third text is a ValueError.
    if (label == "start")
        options.label = design::DepthLabel::Start;
    else if (label != "end")
        throw py::value_error("label：应为 \"end\" 或 \"start\"，\"" + label + "\" 不是。");
    const std::vector<design::Timestamp> stamps = ReadingTimes(times);
    // forcecast converts numeric input to doubles and ensure gives nothing when that fails; the
    // count must also equal the number of times, so three times with four depths is refused.
    const auto values = py::array_t<double, py::array::forcecast>::ensure(depths);
    if (!values || static_cast<std::size_t>(values.size()) != stamps.size())
        throw py::value_error("depths 应为与 times 等长的数的数组。 / depths must be numbers, as "
                              "many as times.");
    auto scan = Take(design::RainSeriesScan::Create(DistrictNamed(district), options, true));
    // Readings go to the scan one at a time in the given order; a fault tied to a row is prefixed
    // with that row's index, others carry the library's message alone.
    for (std::size_t k = 0; k < stamps.size(); ++k)
        if (const auto fault = scan.add(stamps[k], values.data()[k]))
            throw py::value_error((fault->ofRow ? "下标 " + std::to_string(k) + "：" : "") +
                                  fault->message);
    return Take(scan.finish());
}

// One field of every duration's maximum as a 1-D array; NaN where none.
template <class F> py::array_t<double> Column(const design::RainEvent &event, F field)
{
    // One entry per duration, in the order of event.windows.
    py::array_t<double> column(static_cast<py::ssize_t>(event.windows.size()));
    for (std::size_t k = 0; k < event.windows.size(); ++k)
        column.mutable_at(k) = event.windows[k].found ? field(event.windows[k]) : NaN;
    return column;
}

// A window time of every duration as text; None where none was found.
py::object WindowTimes(const design::RainEvent &event, std::int64_t design::WindowMaximum::*field)
{
    py::list texts;
    // field is a pointer to the start or end member, so one function serves both properties.
    for (const design::WindowMaximum &w : event.windows)
        texts.append(w.found ? py::object(py::str(design::TimestampText(w.*field)))
                             : py::object(py::none()));
    return texts;
}

py::array_t<double> Years(const design::RainEvent &event)
{
    return Column(event, [](const design::WindowMaximum &w) {
        // A period that is not known reads as NaN, as in return_period().
        return w.period.known ? w.period.years : NaN;
    });
}

py::object ToPandas(const design::RainEvent &event)
{
    const py::module_ pandas = ImportPandas("Event.to_pandas()");
    py::dict columns;
    // Columns are added in the order the frame shows them.
    columns["depth"] = Column(event, [](const auto &w) { return w.depth; });
    // to_datetime reads the window texts, None becoming NaT, so start and end are datetime
    // columns.
    columns["start"] =
        pandas.attr("to_datetime")(WindowTimes(event, &design::WindowMaximum::start));
    columns["end"] = pandas.attr("to_datetime")(WindowTimes(event, &design::WindowMaximum::end));
    columns["mm_per_hour"] = Column(event, [](const auto &w) { return w.millimetresPerHour; });
    columns["intensity"] = Column(event, [](const auto &w) { return w.intensity; });
    columns["return_period"] = Years(event);
    py::list texts;
    // The return-period text is the seventh field of the row EventRow makes for the window.
    for (const design::WindowMaximum &w : event.windows)
        texts.append(design::EventRow(w)[6]);
    columns["return_period_text"] = texts;
    py::list minutes;
    for (const design::WindowMaximum &w : event.windows)
        minutes.append(w.minutes);
    // The durations in minutes index the rows, under the name duration.
    return pandas.attr("DataFrame")(
        columns, "index"_a = pandas.attr("Index")(minutes, "name"_a = "duration"));
}

constexpr const char *ReturnPeriodDoc =
    R"(实测降雨的重现期（年），与 tavrelon-cli period 相同。
The return period in years of an observed rain: the P at which the
district's formula gives the observed mean intensity over t minutes (the
interval laws unrounded for the eight districts that have them, the general
formula for 番禺区, 黄埔区 and 增城区), as ``tavrelon-cli period`` finds it.

Give one of depth (mm over t), intensity (mm/h) or q (升/秒·公顷).
district, t and the observation broadcast against each other as in numpy.
Outside 0.25–100 years the result is NaN unless extrapolate=True (then
years from the formula continued, up to 500). side=True also returns
where each observation falls: -1 below 0.25 years, 0 within, 1 above 100.
errors: "raise" (default) or "nan" for t outside (0, 200] or a negative
observation.

>>> tavrelon.return_period("越秀区", 60, depth=95.4)
20.696...
>>> P, side = tavrelon.return_period("越秀区", [5, 60], q=[300, 5000], side=True)
)";

constexpr const char *EventDoc =
    R"(雨量计记录中各历时的最大雨量及其重现期，与 tavrelon-cli event 相同。
The heaviest rain over each duration in a rain-gauge record, with when it
fell, its mean intensity and its return period.

times: datetime64 values, or texts such as "2026-06-01 08:05"; depths: mm
in the step ending at each time (label="start": starting there); NaN is a
missing reading. Missing times are gaps: a window over a gap is not
counted. durations: minutes, each a multiple of the step (default 5, 10,
15, 20, 30, 45, 60, 90, 120, 150, 180 where they fit); step: minutes
(default the time between the first two readings). Raises ValueError
naming the index of a negative depth, a time out of order or repeated, or
an irregular step.

>>> e = tavrelon.event("越秀区", times, depths)
>>> e.to_pandas()
)";

} // namespace

void BindPeriod(py::module_ &module)
{
    // depth, intensity and q default to None so Observation can tell which one was given;
    // extrapolate, side and errors are keyword-only.
    module.def("return_period", &ReturnPeriods, ReturnPeriodDoc, "district"_a, "t"_a,
               "depth"_a = py::none(), "intensity"_a = py::none(), "q"_a = py::none(),
               py::kw_only(), "extrapolate"_a = false, "side"_a = false, "errors"_a = "raise");
    // Every property below is read-only and computed from the RainEvent at each access, so e.depth
    // builds a new array each time.
    py::class_<design::RainEvent>(module, "Event",
                                  "各历时最大雨量（由 event() 得到）/ The maxima of a record, "
                                  "made by event().")
        .def_property_readonly(
            "district", [](const design::RainEvent &e) { return std::string(e.district->name); },
            "地区名 / the district's name")
        .def_property_readonly(
            "step", [](const design::RainEvent &e) { return e.stepMinutes; }, "步长（分钟）")
        .def_property_readonly(
            "durations",
            [](const design::RainEvent &e) {
                // Durations are returned as a float array by going through Column.
                return Column(e, [](const auto &w) { return double(w.minutes); });
            },
            "历时（分钟）/ durations, minutes")
        .def_property_readonly(
            "depth",
            [](const design::RainEvent &e) {
                return Column(e, [](const auto &w) { return w.depth; });
            },
            "最大雨量（毫米），无完整窗口为 NaN / the heaviest depth, mm")
        .def_property_readonly(
            "start",
            [](const design::RainEvent &e) {
                return WindowTimes(e, &design::WindowMaximum::start);
            },
            "窗口起点 / each window's start, as text")
        .def_property_readonly(
            "end",
            [](const design::RainEvent &e) { return WindowTimes(e, &design::WindowMaximum::end); },
            "窗口终点 / each window's end, as text")
        .def_property_readonly(
            "mm_per_hour",
            [](const design::RainEvent &e) {
                return Column(e, [](const auto &w) { return w.millimetresPerHour; });
            },
            "平均雨强（毫米/小时）")
        .def_property_readonly(
            "intensity",
            [](const design::RainEvent &e) {
                return Column(e, [](const auto &w) { return w.intensity; });
            },
            "平均雨强（升/秒·公顷）")
        .def_property_readonly("return_period", &Years,
                               "重现期（年），超出 0.25～100 年为 NaN（外推时为外推值）")
        .def_property_readonly(
            "missing_minutes", [](const design::RainEvent &e) { return e.missingMinutes; },
            "缺测（分钟）/ minutes without a reading between the first and the last")
        .def_property_readonly("summary", &design::SeriesSummary, "记录概况 / one line")
        .def_property_readonly("explanation", &design::ExplainEvent, "说明 / how it was found")
        .def("to_pandas", &ToPandas,
             "DataFrame：每个历时一行（索引 duration，分钟），列 depth、start、end、mm_per_hour、"
             "intensity、return_period、return_period_text。")
        .def("__repr__", [](const design::RainEvent &e) {
            return "<tavrelon.Event " + design::EventTitle(e) + ">";
        });
    // durations and step default to None, which the optionals receive as empty.
    module.def("event", &MakeEvent, EventDoc, "district"_a, "times"_a, "depths"_a,
               "durations"_a = py::none(), "step"_a = py::none(), "label"_a = "end",
               "extrapolate"_a = false);
}

} // namespace tavrelon::python
