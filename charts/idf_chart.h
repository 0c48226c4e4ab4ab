#pragma once

#include "chart.h"

#include "table.h"

// The intensity–duration–frequency curves of a calculation table: one line
// per return period.
namespace tavrelon::charts {

Chart IdfChart(const design::Table &table, bool logAxes);

} // namespace tavrelon::charts
