// storm(): a design storm's steps as numpy arrays, and as a DataFrame.
#include "bindings.h"

#include "storm.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

namespace py = pybind11;
using namespace pybind11::literals;

namespace tavrelon::python {
namespace {

// Parses the pattern, looks up the district and builds the storm, raising ValueError for each
// failure through Take. Because the inputs are built in their own statement first, an unknown
// pattern name is reported before an unknown district.
design::Storm MakeStorm(const std::string &district, double P, double duration, double step,
                        double peak, const std::string &pattern)
{
    const design::StormInputs inputs{P, duration, step, peak,
                                     Take(design::ParseStormPattern(pattern))};
    // DistrictNamed is evaluated as an argument, so a bad district name raises before BuildStorm
    // runs. Only after that can BuildStorm's own range message surface.
    return Take(design::BuildStorm(DistrictNamed(district), inputs));
}

// One field of every step as a 1-D array.
py::array_t<double> Column(const design::Storm &storm, double design::StormStep::*field)
{
    // Allocates a fresh array of steps.size() doubles and fills it through the pointer-to-member.
    // Each property access returns a new copy, so editing it in numpy leaves the storm unchanged.
    // A storm with no steps gives an empty array.
    py::array_t<double> column(static_cast<py::ssize_t>(storm.steps.size()));
    for (std::size_t k = 0; k < storm.steps.size(); ++k)
        column.mutable_at(k) = storm.steps[k].*field;
    return column;
}

// The columns of to_pandas(), in order, with their units.
struct StormColumn {
    // The key in the dict that becomes the DataFrame's column label.
    const char *name;
    // Which double of StormStep fills the column, read by Column.
    double design::StormStep::*field;
};

// This order is the DataFrame's column order, because ToPandas inserts the columns into the dict
// in this order and pandas keeps it: "start" first, "cumulative" last.
constexpr StormColumn StormColumns[] = {
    {"start", &design::StormStep::start}, // minutes
    {"end", &design::StormStep::end},     // minutes
    {"depth", &design::StormStep::depth}, // mm
    {"mm_per_hour", &design::StormStep::millimetresPerHour},
    {"intensity", &design::StormStep::intensity},   // 升/秒·公顷
    {"cumulative", &design::StormStep::cumulative}, // mm
};

// Imports pandas only when called, so the rest of the class works without it. Then builds one
// array per StormColumns entry and labels the rows with a "step" index counted from 1.
py::object ToPandas(const design::Storm &storm)
{
    const py::module_ pandas = ImportPandas("Storm.to_pandas()");
    py::dict columns;
    for (const StormColumn &column : StormColumns)
        columns[column.name] = Column(storm, column.field);
    // arange's end is exclusive, hence the +1: 12 steps give the index 1..12. Note that peak_step
    // counts from 0, so peak_step 4 is row 5 here.
    const auto steps = py::module_::import("numpy").attr("arange")(1, storm.steps.size() + 1);
    return pandas.attr("DataFrame")(columns,
                                    "index"_a = pandas.attr("Index")(steps, "name"_a = "step"));
}

// std::to_string prints six decimals, so a total of 50.5 mm shows as "50.500000 mm".
std::string Repr(const design::Storm &storm)
{
    return "<tavrelon.Storm " + std::string(storm.district->name) + "，" +
           std::to_string(storm.steps.size()) + " 个时段，" +
           std::string(design::StormPatternName(storm.inputs.pattern)) + "，总雨量 " +
           std::to_string(storm.totalDepth) + " mm>";
}

constexpr const char *StormDoc =
    R"(设计暴雨过程线：按时段给出雨量（毫米）与雨强（毫米/小时、升/秒·公顷）。
A design storm of one district and return period, cut into equal steps,
from the same formula that gives q: as ``tavrelon-cli storm`` builds it.

P: return period, years. duration: T, minutes (at most 200, a whole
multiple of step). step: Δt, minutes (at least 1). peak: r, where the peak
sits as a fraction of T, between 0 and 1; there is no default, it is a
local statistic. pattern: "chicago" or "alternating-block".
Raises ValueError with the library's message for inputs out of range.

The result holds per step: start and end (minutes), depth (mm),
mm_per_hour (mm/h), intensity (升/秒·公顷) and cumulative (mm); total_depth
equals the depth D(T) = q(T)·T·0.006 mm of the whole duration.

>>> s = tavrelon.storm("越秀区", 2, 60, 5, 0.4)
>>> s.depth.sum(), s.total_depth
>>> s.to_pandas()
)";

} // namespace

// Every array property calls Column again, so each access builds a new numpy array rather than
// exposing the steps' memory. The district name is copied into a Python str.
void BindStorm(py::module_ &module)
{
    py::class_<design::Storm>(module, "Storm",
                              "设计暴雨（由 storm() 得到）/ A design storm, made by storm().")
        .def_property_readonly(
            "district", [](const design::Storm &s) { return std::string(s.district->name); },
            "地区名 / the district's name")
        .def_property_readonly(
            "method",
            [](const design::Storm &s) { return std::string(design::MethodName(s.method)); },
            "i(d) 所用公式 / the formula: \"single\", \"interval\" or \"general\"")
        .def_property_readonly(
            "pattern",
            [](const design::Storm &s) {
                // The pattern is read back from the inputs the storm was built with.
                return std::string(design::StormPatternName(s.inputs.pattern));
            },
            "雨型 / \"chicago\" or \"alternating-block\"")
        .def_property_readonly(
            "start", [](const design::Storm &s) { return Column(s, &design::StormStep::start); },
            "时段起点（分钟）/ step start, minutes")
        .def_property_readonly(
            "end", [](const design::Storm &s) { return Column(s, &design::StormStep::end); },
            "时段终点（分钟）/ step end, minutes")
        .def_property_readonly(
            "depth", [](const design::Storm &s) { return Column(s, &design::StormStep::depth); },
            "时段雨量（毫米）/ depth per step, mm")
        .def_property_readonly(
            "mm_per_hour",
            [](const design::Storm &s) {
                // The C++ field millimetresPerHour is exposed under the Python name mm_per_hour.
                return Column(s, &design::StormStep::millimetresPerHour);
            },
            "时段平均雨强（毫米/小时）/ mean intensity per step, mm/h")
        .def_property_readonly(
            "intensity",
            [](const design::Storm &s) { return Column(s, &design::StormStep::intensity); },
            "时段平均雨强（升/秒·公顷）/ mean intensity per step, L/(s·ha)")
        .def_property_readonly(
            "cumulative",
            [](const design::Storm &s) { return Column(s, &design::StormStep::cumulative); },
            "累计雨量（毫米）/ cumulative depth at the step's end, mm")
        .def_property_readonly(
            "total_depth", [](const design::Storm &s) { return s.totalDepth; },
            "总雨量（毫米）/ total depth, mm")
        .def_property_readonly(
            "peak_step", [](const design::Storm &s) { return s.peakStep; },
            "雨峰时段，从 0 起 / the step of the largest depth, from 0")
        .def_property_readonly("explanation", &design::ExplainStorm,
                               "所依据的输入、公式与雨型，每行一项 / what the storm rests on")
        .def("to_pandas", &ToPandas,
             "DataFrame：每时段一行（索引 step 从 1 起），列 start、end（分钟）、depth（毫米）、"
             "mm_per_hour、intensity（升/秒·公顷）、cumulative（毫米）。\n"
             "A DataFrame, one row per step (index \"step\" from 1).\n\n"
             ">>> tavrelon.storm(\"越秀区\", 2, 60, 5, 0.4).to_pandas()")
        .def("__repr__", &Repr);
    // Only pattern has a default ("chicago"); P keeps its uppercase name as a keyword argument.
    module.def("storm", &MakeStorm, StormDoc, "district"_a, "P"_a, "duration"_a, "step"_a, "peak"_a,
               "pattern"_a = "chicago");
}

} // namespace tavrelon::python
