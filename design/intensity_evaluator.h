#pragma once

#include "district.h"
#include "general_formula.h"
#include "intensity.h"

#include <cstddef>

// Intensities over many inputs, for the element loops of a front end.
namespace tavrelon::design {

// One district and method made ready for many (P, t), as element loops over
// arrays ask: the formula's constants are chosen once and no sentence is
// built per element. A refused element comes out as NaN, for the caller to
// explain with ComputeIntensityValue; every other is its double.
class IntensityEvaluator {
public:
    IntensityEvaluator(const District &district, Method method);

    // q[k] for P[k·stepP] and t[k·stepT], k < count: a step of 0 repeats
    // one value, 1 walks an array; q overlaps neither. Returns the first
    // refused k, or count.
    std::size_t fill(const double *P, std::size_t stepP, const double *t, std::size_t stepT,
                     double *q, std::size_t count) const;

private:
    const District *district_;
    Method method_; // General wherever Auto could pick nothing else
    GeneralParameters general_;
};

} // namespace tavrelon::design
