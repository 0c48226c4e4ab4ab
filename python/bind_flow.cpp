// flow(): the design flow Q = ψ·q·F over broadcast arrays.
#include "bindings.h"
#include "broadcast.h"

#include "runoff.h"

#include <pybind11/numpy.h>

#include <limits>
#include <optional>

namespace py = pybind11;
using namespace pybind11::literals;

namespace tavrelon::python {
namespace {

using Doubles = py::array_t<double, py::array::forcecast>;

Doubles Numbers(const py::object &value, const char *name)
{
    Doubles array = Doubles::ensure(value);
    if (!array)
        throw py::type_error(std::string(name) +
                             " 应为数或数的数组。 / must be a number or an array.");
    return array;
}

py::object Flows(const py::object &q, const py::object &psi, const py::object &area,
                 const std::string &errors)
{
    if (errors != "raise" && errors != "nan")
        throw py::value_error("errors：应为 \"raise\" 或 \"nan\"，\"" + errors + "\" 不是。");
    const bool raise = errors == "raise";
    const Doubles arrays[] = {Numbers(q, "q"), Numbers(psi, "psi"), Numbers(area, "area")};
    const std::array<Operand, 3> operands = {OperandOf(arrays[0]), OperandOf(arrays[1]),
                                             OperandOf(arrays[2])};
    const Shape shape = BroadcastShape({operands.begin(), operands.end()});
    py::array_t<double> flows(shape);
    double *out = flows.mutable_data();
    std::optional<std::pair<std::size_t, std::string>> failure;
    ForEachElement(operands, shape, [&](std::size_t flat, const auto &at) {
        const auto Q = design::DesignFlow(*reinterpret_cast<const double *>(at[0]),
                                          *reinterpret_cast<const double *>(at[1]),
                                          *reinterpret_cast<const double *>(at[2]));
        if (!Q && raise) {
            failure.emplace(flat, Q.message());
            return false;
        }
        out[flat] = Q ? *Q : std::numeric_limits<double>::quiet_NaN();
        return true;
    });
    if (failure)
        throw py::value_error(
            (shape.empty() ? "" : "下标 " + IndexText(shape, failure->first) + "：") +
            failure->second);
    if (shape.empty())
        return py::float_(out[0]);
    return flows;
}

constexpr const char *FlowDoc = R"(设计流量 Q = ψ·q·F（升/秒）。
The design flow Q = ψ·q·F of a catchment, in L/s (升/秒), by the rational
formula. q: intensity in L/(s·ha) (升/秒·公顷), as intensity() gives it;
psi: runoff coefficient ψ, above 0 and at most 1; area: catchment area F in
hectares (公顷). All three broadcast as in numpy; errors as in intensity().

A function of its own rather than psi=/area= on intensity(): q is computed
once and reused for many catchments, and intensity() keeps one unit.

>>> q = tavrelon.intensity("越秀区", 5, 10)
>>> tavrelon.flow(q, psi=[0.6, 0.9], area=2.5)
)";

} // namespace

void BindFlow(py::module_ &module)
{
    module.def("flow", &Flows, FlowDoc, "q"_a, "psi"_a, "area"_a, py::kw_only(),
               "errors"_a = "raise");
}

} // namespace tavrelon::python
