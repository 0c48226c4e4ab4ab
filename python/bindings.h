#pragma once

#include "district.h"
#include "intensity.h"
#include "outcome.h"

#include <pybind11/pybind11.h>

#include <string>
#include <utility>

// The module's parts, each registering its functions and classes. They
// present the library's results; every number and sentence comes from it.
namespace tavrelon::python {

void BindDistricts(pybind11::module_ &module);
void BindIntensity(pybind11::module_ &module);
void BindTable(pybind11::module_ &module);
void BindStorm(pybind11::module_ &module);
void BindFlow(pybind11::module_ &module);
void BindPeriod(pybind11::module_ &module);
void BindSewer(pybind11::module_ &module);

// The value, or a ValueError carrying the library's sentence.
template <class T> T Take(design::Outcome<T> outcome)
{
    if (!outcome)
        throw pybind11::value_error(outcome.message());
    return std::move(*outcome);
}

const design::District &DistrictNamed(const std::string &name);
design::Method MethodNamed(const std::string &name);

// pandas, or an ImportError that says which package to install.
pybind11::module_ ImportPandas(const char *caller);

} // namespace tavrelon::python
