// import tavrelon: the design toolkit's library for Python.
#include "bindings.h"
#include "parallel.h"

#include "tavrelon_info.h"

#include <atomic>

namespace py = pybind11;

namespace tavrelon::python {
namespace {

// hardware_concurrency may return 0, so the max keeps the starting value at 1 or more. The value
// is atomic so that readers and _set_max_threads do not race.
std::atomic<std::size_t> maxThreads{std::max(1u, std::thread::hardware_concurrency())};

} // namespace

std::size_t MaxThreads()
{
    return maxThreads.load();
}

void SetMaxThreads(std::size_t threads)
{
    // A request for 0 threads is clamped to 1.
    maxThreads.store(std::max<std::size_t>(1, threads));
}

const design::District &DistrictNamed(const std::string &name)
{
    return *Take(design::FindDistrict(name));
}

design::Method MethodNamed(const std::string &name)
{
    return Take(design::ParseMethod(name));
}

// The optional pandas dependency is loaded on demand, and the caller's name leads the error
// message.
py::module_ ImportPandas(const char *caller)
{
    try {
        return py::module_::import("pandas");
    } catch (py::error_already_set &error) {
        // Only an ImportError is replaced by the install hint; any other error raised while
        // importing pandas propagates unchanged.
        if (!error.matches(PyExc_ImportError))
            throw;
        throw py::import_error(std::string(caller) +
                               " 需要 pandas：请安装 python3-pandas（Debian）或 pip install "
                               "pandas。 / needs pandas: install python3-pandas or pip install "
                               "pandas.");
    }
}

} // namespace tavrelon::python

// Builds the extension module _tavrelon: it sets the docstring and __version__, then lets each
// Bind function register its functions and classes on it.
PYBIND11_MODULE(_tavrelon, module)
{
    module.doc() = "广州市设计暴雨强度 / design rainstorm intensity for Guangzhou";
    module.attr("__version__") = TAVRELON_VERSION_TEXT;
    tavrelon::python::BindDistricts(module);
    tavrelon::python::BindIntensity(module);
    tavrelon::python::BindTable(module);
    tavrelon::python::BindStorm(module);
    tavrelon::python::BindFlow(module);
    tavrelon::python::BindPeriod(module);
    tavrelon::python::BindSewer(module);
    // For the tests: the element loops with one thread or several.
    module.def("_set_max_threads", &tavrelon::python::SetMaxThreads);
    module.def("_max_threads", &tavrelon::python::MaxThreads);
}
