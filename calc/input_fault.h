#pragma once

namespace tavrelon {

// Why typed inputs have no intensity to show: outside the formula's domain,
// or a result too large for a double.
enum class InputFault {
    None,
    PeriodNotPositive,      // P <= 0: the logarithm is undefined
    PeriodTooLarge,         // P beyond any double
    DurationOutsideFormula, // t + b <= 0, t beyond any double, or q not finite
};

} // namespace tavrelon
