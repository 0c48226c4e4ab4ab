#pragma once

#include "chart.h"
#include "style.h"

#include <vector>

// What the chart routine's layout and its painting both measure; not for
// use outside them.
namespace tavrelon::charts {

double WidestTick(const QFont &font, const AxisLayout &axis);

// Finite, and above zero on a log scale.
bool Plottable(double value, AxisScale scale);

// The least distance between distinct neighbours; infinite for fewer than two.
double SmallestStep(const std::vector<double> &sorted);

double LegendRowHeight(const style::Fonts &fonts);

} // namespace tavrelon::charts
