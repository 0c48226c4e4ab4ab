// flow() and design_flow(): the design flow Q = ψ·q·F over broadcast arrays.
#include "bindings.h"
#include "broadcast.h"
#include "elements.h"

#include "runoff.h"

#include <pybind11/numpy.h>

#include <limits>
#include <optional>

namespace py = pybind11;
using namespace pybind11::literals;

namespace tavrelon::python {
namespace {

// Reads value through Doubles::ensure. When that yields nothing, the argument could not be taken
// as numbers, and the TypeError names it, so flow(q="x", ...) reports "q" instead of failing later
// in broadcasting.
Doubles Numbers(const py::object &value, const char *name)
{
    Doubles array = Doubles::ensure(value);
    if (!array)
        throw py::type_error(std::string(name) +
                             " 应为数或数的数组。 / must be a number or an array.");
    return array;
}

// Only the exact texts "raise" and "nan" pass; "Raise" or "" gives a ValueError quoting what was
// given.
void CheckErrors(const std::string &errors)
{
    if (errors != "raise" && errors != "nan")
        throw py::value_error("errors：应为 \"raise\" 或 \"nan\"，\"" + errors + "\" 不是。");
}

py::object Flows(const py::object &q, const py::object &psi, const py::object &area,
                 const std::string &errors)
{
    CheckErrors(errors);
    const bool raise = errors == "raise";
    // The order q, psi, area is the order DesignFlow takes its arguments: at[0], at[1] and at[2]
    // below index these operands by position.
    const Doubles arrays[] = {Numbers(q, "q"), Numbers(psi, "psi"), Numbers(area, "area")};
    const std::array<Operand, 3> operands = {OperandOf(arrays[0]), OperandOf(arrays[1]),
                                             OperandOf(arrays[2])};
    const Shape shape = BroadcastShape({operands.begin(), operands.end()});
    // With all three inputs scalar the shape is empty, and this is a 0-d array of one element,
    // which is where out[0] is read for the float return.
    py::array_t<double> flows(shape);
    double *out = flows.mutable_data();
    std::optional<std::pair<std::size_t, std::string>> failure;
    ForEachElement(operands, shape, [&](std::size_t flat, const auto &at) {
        // Each at[k] points at operand k's current element; the cast to double holds because
        // Numbers made every operand an array of doubles.
        const auto Q = design::DesignFlow(*reinterpret_cast<const double *>(at[0]),
                                          *reinterpret_cast<const double *>(at[1]),
                                          *reinterpret_cast<const double *>(at[2]));
        // Under errors="nan" a failure is never recorded: the element gets NaN and the walk goes
        // on. Under "raise", returning false ends the walk at the first failure.
        if (!Q && raise) {
            failure.emplace(flat, Q.message());
            return false;
        }
        out[flat] = Q ? *Q : std::numeric_limits<double>::quiet_NaN();
        return true;
    });
    // The index prefix is added only for array results; an all-scalar call gets the library's
    // message alone.
    if (failure)
        throw py::value_error(
            (shape.empty() ? "" : "下标 " + IndexText(shape, failure->first) + "：") +
            failure->second);
    if (shape.empty())
        return py::float_(out[0]);
    return flows;
}

py::object DesignFlows(const py::object &district, const py::object &P, const py::object &t,
                       const py::object &psi, const py::object &area, const std::string &methodName,
                       const std::string &errors)
{
    CheckErrors(errors);
    const bool raise = errors == "raise";
    const design::Method method = MethodNamed(methodName);
    // All five broadcast together; ψ and F, made contiguous, then follow
    // the elements' C order.
    const py::module_ numpy = py::module_::import("numpy");
    // Object dtype keeps each district name a Python str for Elements to read. broadcast_arrays
    // raises numpy's ValueError if the five shapes do not fit together, before any element is
    // computed.
    const py::tuple all = numpy.attr("broadcast_arrays")(
        numpy.attr("asarray")(district, "dtype"_a = "object"), Numbers(P, "P"), Numbers(t, "t"),
        Numbers(psi, "psi"), Numbers(area, "area"));
    const Elements elements(all[0], all[1], all[2]);
    // Broadcast views can repeat one value with a zero stride, so psi=0.9 against three P values
    // is copied here to [0.9, 0.9, 0.9] and flattened, letting psis.data()[flat] be read with the
    // flat index forEach gives.
    const Doubles psis = Numbers(numpy.attr("ascontiguousarray")(all[3]).attr("ravel")(), "psi");
    const Doubles areas = Numbers(numpy.attr("ascontiguousarray")(all[4]).attr("ravel")(), "area");
    py::array_t<double> flows(elements.shape());
    double *out = flows.mutable_data();
    std::optional<std::pair<std::size_t, std::string>> failure;
    elements.forEach([&](std::size_t flat, const design::District &d, double p, double minutes) {
        // ComputeDesignFlow is reached only through and_then on the intensity's outcome, and it is
        // given the Intensity record rather than a bare double.
        const auto Q =
            design::ComputeIntensity(d, p, minutes, method)
                .and_then([&](const design::Intensity &q) {
                    return design::ComputeDesignFlow(q, psis.data()[flat], areas.data()[flat]);
                });
        if (!Q && raise) {
            failure.emplace(flat, Q.message());
            return false;
        }
        out[flat] = Q ? Q->value : std::numeric_limits<double>::quiet_NaN();
        return true;
    });
    if (failure)
        throw py::value_error(elements.where(failure->first) + failure->second);
    if (elements.scalar())
        return py::float_(out[0]);
    return flows;
}

constexpr const char *FlowDoc = R"(设计流量 Q = ψ·q·F（升/秒），q 按所给的数值计算。
The design flow Q = ψ·q·F of a catchment, in L/s (升/秒), by the rational
formula, from the q given, as given. q: intensity in L/(s·ha) (升/秒·公顷);
psi: runoff coefficient ψ, above 0 and at most 1; area: catchment area F in
hectares (公顷). All three broadcast as in numpy; errors as in intensity().

Which q: the unrounded intensity() gives a Q that may differ in the third
decimal from the one tavrelon-cli and the batch table print, which multiply
the q they show (three decimals) so that a check by hand agrees. For that
Q, use design_flow(district, P, t, psi, area).

>>> q = tavrelon.intensity("越秀区", 5, 10)
>>> tavrelon.flow(q, psi=[0.6, 0.9], area=2.5)
)";

constexpr const char *DesignFlowDoc = R"(设计流量 Q = ψ·q·F（升/秒），q 取显示的三位小数。
The design flow Q = ψ·q·F in L/s (升/秒) as ``tavrelon-cli q --psi --area``
and ``tavrelon-cli batch`` give it: from the three-decimal q the calculator
windows and the command line show, so that a check by hand from the printed
q gives the printed Q (to three decimals). district, P, t and method as in
intensity(); psi: runoff coefficient ψ, above 0 and at most 1; area:
catchment area F in hectares (公顷). All five broadcast as in numpy; errors
as in intensity().

>>> tavrelon.design_flow("越秀区", 5, 10, psi=0.9, area=1.5)
681.23025...
)";

} // namespace

void BindFlow(py::module_ &module)
{
    // errors follows py::kw_only(), so it can be given only by keyword; q, psi and area may be
    // positional.
    module.def("flow", &Flows, FlowDoc, "q"_a, "psi"_a, "area"_a, py::kw_only(),
               "errors"_a = "raise");
    module.def("design_flow", &DesignFlows, DesignFlowDoc, "district"_a, "P"_a, "t"_a, "psi"_a,
               "area"_a, "method"_a = "auto", py::kw_only(), "errors"_a = "raise");
}

} // namespace tavrelon::python
