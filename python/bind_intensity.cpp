// intensity, intensity_text and method_used: one element or numpy arrays
// broadcast against each other, the loop in C++.
#include "bindings.h"
#include "broadcast.h"
#include "elements.h"
#include "intensity_evaluator.h"
#include "parallel.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace tavrelon::python {
namespace {

enum class OnError { Raise, Nan };

// Maps the errors keyword to OnError once per call, so the element loops compare an enum instead
// of strings; any other text is a ValueError quoting it.
OnError ParseOnError(const std::string &errors)
{
    if (errors == "raise")
        return OnError::Raise;
    if (errors == "nan")
        return OnError::Nan;
    throw py::value_error("errors：应为 \"raise\" 或 \"nan\"，\"" + errors + "\" 不是。");
}

// Runs compute (ComputeIntensity or its value alone) on every element, over
// the cores; with OnError::Raise the first failure in element order becomes
// the ValueError, else store gets a failed outcome there.
template <class Compute, class Store>
void ForEachResult(const Elements &elements, OnError onError, Compute &&compute, Store &&store)
{
    // The earliest failing element found so far: its flat index and the library's message for it.
    struct FirstFailure {
        std::size_t flat;
        std::string message;
    };
    // Guards failure, which runs on different cores may write at the same time.
    std::mutex failures;
    std::optional<FirstFailure> failure;
    {
        // The GIL is released for the whole parallel loop, so compute and store must touch only
        // C++ data, never a Python object. It is taken back at the end of this block, before the
        // ValueError below is made.
        py::gil_scoped_release unlocked;
        InParallel(elements.count(), [&](std::size_t begin, std::size_t end) {
            elements.forEachIn(
                begin, end,
                [&](std::size_t flat, const design::District &district, double P, double t) {
                    auto q = compute(district, P, t);
                    if (!q && onError == OnError::Raise) {
                        // A run stops at its first failure; the earliest run's wins.
                        const std::lock_guard lock(failures);
                        // Keeping the smallest flat index makes the reported element independent
                        // of thread timing: if one run fails at 320 and another at 510, 320 is
                        // kept whichever takes the lock first.
                        if (!failure || flat < failure->flat)
                            failure = FirstFailure{flat, q.message()};
                        return false;
                    }
                    // Reached for every success, and for failures under OnError::Nan, so store
                    // must handle a failed q as well.
                    store(flat, q);
                    return true;
                });
        });
    }
    if (failure)
        throw py::value_error(elements.where(failure->flat) + failure->message);
}

// intensity() where one district's inputs lie in order: the library's tight
// loop over the cores, then the first refusal, if any, explained.
void FillRun(const Elements &elements, const Elements::Run &run, design::Method method,
             OnError onError, double *out)
{
    // One evaluator for the run's district and method, shared by every range below.
    const design::IntensityEvaluator evaluator(*run.district, method);
    const std::size_t count = elements.count();
    std::mutex refusals;
    // count stands for "nothing refused", as no element has that index.
    std::size_t firstRefused = count;
    {
        py::gil_scoped_release unlocked;
        InParallel(count, [&](std::size_t begin, std::size_t end) {
            // Each range starts its P and t pointers begin steps in. begin plus fill's result is a
            // flat index, and only a value below end counts as a refusal: begin 100, end 200 and a
            // result of 37 give 137, while a result of 100 gives 200 and records nothing.
            const std::size_t refused = begin + evaluator.fill(run.P + begin * run.stepP, run.stepP,
                                                               run.t + begin * run.stepT, run.stepT,
                                                               out + begin, end - begin);
            const std::lock_guard lock(refusals);
            if (refused < end)
                firstRefused = std::min(firstRefused, refused);
        });
    }
    // With OnError::Nan the filled values are returned as they are; with Raise and no refusal
    // there is nothing to explain.
    if (onError == OnError::Nan || firstRefused == count)
        return;
    // fill gives only where it stopped, so that one element is computed again on the general path
    // to get the library's message for the ValueError.
    const auto q = design::ComputeIntensityValue(*run.district, run.P[firstRefused * run.stepP],
                                                 run.t[firstRefused * run.stepT], method);
    throw py::value_error(elements.where(firstRefused) + q.message());
}

bool IsPlainNumber(const py::object &value)
{
    // PyLong_Check also accepts bool, and a numpy float64 passes PyFloat_Check as a subclass of
    // float, while numpy integers fail both and go the array way.
    return PyFloat_Check(value.ptr()) || PyLong_Check(value.ptr());
}

py::object Intensities(const py::object &district, const py::object &P, const py::object &t,
                       const std::string &methodName, const std::string &errors)
{
    const design::Method method = MethodNamed(methodName);
    const OnError onError = ParseOnError(errors);
    // One name and two Python numbers skip the arrays: most of a scalar
    // call's time would go to making and reading them.
    if (py::isinstance<py::str>(district) && IsPlainNumber(P) && IsPlainNumber(t)) {
        // The same ComputeIntensityValue as the element-by-element path, so the number matches;
        // the error message carries no index prefix here.
        const auto q = design::ComputeIntensityValue(DistrictNamed(district.cast<std::string>()),
                                                     P.cast<double>(), t.cast<double>(), method);
        if (!q && onError == OnError::Raise)
            throw py::value_error(q.message());
        return py::float_(q ? q->value : std::numeric_limits<double>::quiet_NaN());
    }
    const Elements elements(district, P, t);
    py::array_t<double> values(elements.shape());
    double *out = values.mutable_data();
    // When run() gives nothing, every element is computed one by one through ForEachResult.
    if (const auto run = elements.run()) {
        FillRun(elements, *run, method, onError, out);
    } else {
        ForEachResult(
            elements, onError,
            [method](const design::District &district, double P, double t) {
                return design::ComputeIntensityValue(district, P, t, method);
            },
            [out](std::size_t flat, const auto &q) {
                // Failures reach here only under OnError::Nan and become NaN.
                out[flat] = q ? q->value : std::numeric_limits<double>::quiet_NaN();
            });
    }
    if (elements.scalar())
        return py::float_(out[0]);
    return values;
}

// Texts as a numpy array of str of the broadcast shape, or one str.
py::object Texts(const Elements &elements, std::vector<std::string> texts)
{
    if (elements.scalar())
        return py::str(texts.front());
    // numpy makes a fixed-width str array wide enough for the longest text; reshape then restores
    // the broadcast shape from the flat vector.
    const py::array array = py::module_::import("numpy").attr("array")(texts, "dtype"_a = "str");
    return array.attr("reshape")(elements.shape());
}

py::object IntensityTexts(const py::object &district, const py::object &P, const py::object &t,
                          const std::string &methodName, const std::string &errors)
{
    const design::Method method = MethodNamed(methodName);
    const OnError onError = ParseOnError(errors);
    const Elements elements(district, P, t);
    // One entry per element, in flat order; entries for elements that failed under errors="nan"
    // stay empty strings.
    std::vector<std::string> texts(ElementCount(elements.shape()));
    ForEachResult(
        elements, onError,
        [method](const design::District &district, double P, double t) {
            // ComputeIntensity, whose result carries the text, is used here; q is taken non-const
            // below so its text can be moved into texts.
            return design::ComputeIntensity(district, P, t, method);
        },
        [&texts](std::size_t flat, auto &q) {
            if (q)
                texts[flat] = std::move(q->text);
        });
    return Texts(elements, std::move(texts));
}

py::object MethodsUsed(const py::object &district, const py::object &P, const py::object &t,
                       const std::string &methodName, const std::string &errors)
{
    const design::Method method = MethodNamed(methodName);
    const OnError onError = ParseOnError(errors);
    const Elements elements(district, P, t);
    std::vector<std::string> names(ElementCount(elements.shape()));
    ForEachResult(
        elements, onError,
        [method](const design::District &district, double P, double t) {
            // The same computation intensity() uses on its element-by-element path, so the method
            // reported is the one that gives that number.
            return design::ComputeIntensityValue(district, P, t, method);
        },
        [&names](std::size_t flat, const auto &q) {
            if (q)
                names[flat] = std::string(design::MethodName(q->method));
        });
    return Texts(elements, std::move(names));
}

py::list Explanation(const std::string &districtName, double P, double t,
                     const std::string &methodName)
{
    const design::District &district = DistrictNamed(districtName);
    // Explaining with q.method, the method actually chosen, turns method="auto" into a concrete
    // method before ExplainIntensity sees it.
    const auto q = Take(design::ComputeIntensity(district, P, t, MethodNamed(methodName)));
    return py::cast(design::ExplainIntensity(district, P, t, q.method));
}

py::list DistrictList()
{
    py::list list;
    // Districts come in the order of design::Districts, and each one's methods in the order
    // MethodsOf lists them.
    for (const design::District &district : design::Districts) {
        py::list methods;
        for (design::Method method : design::MethodsOf(district))
            methods.append(py::str(std::string(design::MethodName(method))));
        list.append(py::dict("name"_a = std::string(district.name),
                             "short_name"_a = std::string(district.shortName),
                             "pinyin"_a = std::string(district.pinyin), "methods"_a = methods,
                             "periods"_a = design::FixedPeriodsOf(district)));
    }
    return list;
}

constexpr const char *IntensityDoc =
    R"(暴雨强度 q（升/秒·公顷），与计算窗口和 tavrelon-cli q 的数值相同。
Design rainstorm intensity q in L/(s·ha) (升/秒·公顷), the same double the
calculator windows and ``tavrelon-cli q`` give.

district: "越秀区", "越秀" or "yuexiu", or an array of such names.
P: return period in years; t: rainfall duration in minutes. Numbers or
array-likes; district, P and t broadcast against each other as in numpy.
method: "auto" (the most precise source that applies: published table,
single-period formula, interval formula, general formula), "table",
"single", "interval" or "general".
errors: "raise" (default) raises ValueError with the library's message; for
arrays it starts with the index of the first offending element, "下标 (2,)：".
"nan" puts NaN where an element is outside its method's domain instead.

Returns a float when every input is a scalar, else a float64 array of the
broadcast shape.

>>> tavrelon.intensity("越秀区", 2, 5, method="general")
505.81...
>>> tavrelon.intensity("越秀区", [1, 2, 5], np.array([[5], [10]])).shape
(2, 3)
)";

constexpr const char *IntensityTextDoc = R"(q 的三位小数文本，与计算窗口显示的一致。
The three-decimal text of q (升/秒·公顷) the calculator windows show,
rounded by the rule of the matching window. Arguments and errors as in
intensity(); with errors="nan" an element outside its domain is "".

>>> tavrelon.intensity_text("越秀区", 2, 5, method="general")
'505.812'
)";

constexpr const char *MethodUsedDoc = R"(给出 q 的方法：table、single、interval 或 general。
The method that gives q: "table", "single", "interval" or "general"; for
method="auto", the one auto picks. Arguments and errors as in
intensity(); with errors="nan" an element outside its domain is "".

>>> tavrelon.method_used("越秀区", [2, 3], 5)
array(['table', 'interval'], dtype='<U8')
)";

constexpr const char *ExplainDoc = R"(q 所依据的方法、公式、参数与出处，每行一项。
What one q rests on: method, formula, parameters and source document, one
line each, as ``tavrelon-cli q --explain`` prints them. P in years, t in
minutes.

>>> tavrelon.explain("花都区", 30, 10)[0]
'方法：...'
)";

constexpr const char *DistrictsDoc = R"(十一个区：名称、简称、拼音、可用方法与固定重现期（年）。
The eleven districts, each a dict: name ("越秀区"), short_name ("越秀"),
pinyin ("yuexiu"), methods (the explicit methods it offers, in the order
auto tries them) and periods (its fixed return periods, years).

>>> [d["pinyin"] for d in tavrelon.districts()][:3]
['yuexiu', 'liwan', 'haizhu']
>>> pandas.DataFrame(tavrelon.districts())
)";

} // namespace

void BindDistricts(py::module_ &module)
{
    module.def("districts", &DistrictList, DistrictsDoc);
}

void BindIntensity(py::module_ &module)
{
    module.def("intensity", &Intensities, IntensityDoc, "district"_a, "P"_a, "t"_a,
               "method"_a = "auto", py::kw_only(), "errors"_a = "raise");
    module.def("intensity_text", &IntensityTexts, IntensityTextDoc, "district"_a, "P"_a, "t"_a,
               "method"_a = "auto", py::kw_only(), "errors"_a = "raise");
    module.def("method_used", &MethodsUsed, MethodUsedDoc, "district"_a, "P"_a, "t"_a,
               "method"_a = "auto", py::kw_only(), "errors"_a = "raise");
    // explain has no errors keyword and takes scalars only, as Explanation takes a string and two
    // doubles.
    module.def("explain", &Explanation, ExplainDoc, "district"_a, "P"_a, "t"_a,
               "method"_a = "auto");
}

} // namespace tavrelon::python
