#pragma once

#include "choices.h"
#include "input_fault.h"

#include <array>
#include <cmath>

// The general storm formula q = A(1 + C·L(P)) / (t + b)^n for the eleven
// districts, P and t typed by the user.
namespace tavrelon {

struct GeneralParameters {
    double A;
    double C;
    double b;
    double n;
};

// Central group (and -1), 花都区, 增城区, 从化区, and 番禺区/黄埔区.
inline constexpr std::array<GeneralParameters, 5> GeneralParameterTable = {{
    {3618.427, 0.438, 11.259, 0.75},
    {2017.873, 0.582, 9.437, 0.716},
    {2538.879, 0.416, 7.813, 0.732},
    {2690.403, 0.388, 7.897, 0.746},
    {2458.657, 0.476, 8.873, 0.749},
}};

GeneralParameters SelectGeneralParameters(Position district);

// The formula with its group chosen: the central group uses lg P, the
// others ln P. Inline so that loops over many inputs choose the group once
// and still evaluate exactly these operations.
template <bool CentralGroup>
inline double GeneralFormula(const GeneralParameters &parameters, double P, double t)
{
    // lg P as ln P / ln 10: a base-10 logarithm can differ in the last bit.
    const double L = CentralGroup ? std::log(P) / std::log(10.0) : std::log(P);
    const double CL = parameters.C * L;
    const double factor = 1 + CL;
    const double numerator = parameters.A * factor;
    const double base = t + parameters.b;
    const double denominator = std::pow(base, parameters.n);
    return numerator / denominator;
}

// GeneralFormula for the district's group.
double ComputeGeneralIntensity(Position district, const GeneralParameters &parameters, double P,
                               double t);

// Whether P and t give the formula a finite value to show.
InputFault CheckGeneralInputs(Position district, const GeneralParameters &parameters, double P,
                              double t);

struct GeneralEvaluation {
    InputFault fault;
    double q; // ComputeGeneralIntensity's value when fault is None
};

// CheckGeneralInputs and ComputeGeneralIntensity with one evaluation of the
// formula, for loops over many inputs.
GeneralEvaluation EvaluateGeneralFormula(Position district, const GeneralParameters &parameters,
                                         double P, double t);

} // namespace tavrelon
