#pragma once

#include "chart.h"

#include "storm.h"

// A design storm as a picture: the mean intensity of each step as bars, and
// the cumulative depth as a line on the right-hand axis.
namespace tavrelon::charts {

Chart StormChart(const design::Storm &storm);

} // namespace tavrelon::charts
