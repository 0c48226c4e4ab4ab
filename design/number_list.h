#pragma once

#include "outcome.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// Numbers as the command line and the companion window read them: the whole
// text must be one number, nothing before or after it.
namespace tavrelon::design {

// ASCII or full-width digits, one optional point and sign, blanks around
// allowed. "2年", "1e3", "" and "." are refused. field names the input in
// the message: "重现期 P".
Outcome<double> ParseStrictNumber(std::string_view text, std::string_view field,
                                  Field id = Field::None);

inline constexpr std::size_t MaxListValues = 10000;

// Comma-separated values and ranges: "5,10,15", "1-200", "5-60/5". Every
// value must be > 0; a range runs upwards; at most MaxListValues values.
Outcome<std::vector<double>> ParseNumberList(std::string_view text, std::string_view field,
                                             Field id = Field::None);

// from, from + step, ... up to to (a hair of rounding allowed, so the end of
// 0.1 to 1 by 0.1 stays in), each value from its index rather than by adding
// steps up. Refuses from <= 0, to < from, step <= 0 and more than
// MaxListValues values, each naming its field by wording.
Outcome<std::vector<double>> DurationRange(double from, double to, double step,
                                           FieldWording wording = FieldLabel);

// The periods a window asks for: the fixed ones ticked and a list typed
// ("其他重现期", read as ParseNumberList reads it), from the shortest, each
// once; refused when none is left.
Outcome<std::vector<double>> ChosenPeriods(std::span<const double> ticked, std::string_view typed);

// The durations a window asks for: from, to and step as typed, each read as
// ParseStrictNumber reads it, then DurationRange.
Outcome<std::vector<double>> TypedDurationRange(std::string_view from, std::string_view to,
                                                std::string_view step);

} // namespace tavrelon::design
