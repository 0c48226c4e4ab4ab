#pragma once

#include <string_view>

namespace tavrelon {

// Why typed inputs have no intensity to show: outside the formula's domain,
// or a result too large for a double.
enum class InputFault {
    None,
    PeriodNotPositive,      // P <= 0: the logarithm is undefined
    PeriodTooLarge,         // P beyond any double
    DurationOutsideFormula, // t + b <= 0, t beyond any double, or q not finite
};

// The message that names the field to correct; empty for None.
constexpr std::string_view InputFaultMessage(InputFault fault)
{
    switch (fault) {
    case InputFault::None:
        break;
    case InputFault::PeriodNotPositive:
        return "重现期应大于 0，请核实后重新输入！";
    case InputFault::PeriodTooLarge:
        return "重现期超出公式适用范围，请核实后重新输入！";
    case InputFault::DurationOutsideFormula:
        return "降雨历时超出公式适用范围，请核实后重新输入！";
    }
    return {};
}

} // namespace tavrelon
