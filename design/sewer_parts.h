#pragma once

#include "sewer.h"

#include <string>

// What the sewer units share inside the library: exact decimals compared,
// and the texts of their numbers. Not part of the library's face.
namespace tavrelon::design {

// The same number, whatever its decimals: 10.0 and 10.00.
bool SameDecimal(Decimal a, Decimal b);

// x to decimals places, correctly rounded; never "-0.00".
std::string FixedText(double x, int decimals);

// As few decimals as the value needs, at most 6: sums of typed areas.
std::string TrimmedText(double x);

// i in ‰ to one decimal: units of 0.0001 are tenths of ‰.
std::string SlopeText(SlopeUnits units);

// A diameter in mm as typed or in the series: "1350".
std::string DiameterText(double mm);

} // namespace tavrelon::design
