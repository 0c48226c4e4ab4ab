#pragma once

#include "anomaly_table_values.h"
#include "choices.h"

#include <optional>
#include <string_view>
#include <vector>

// The tabulated intensities for the four district and return-period
// combinations where the published tables and the single-period formulas
// differ: central 1 year, central 10 years, 花都区 30 years, 从化区 30 years.
namespace tavrelon {

std::vector<std::string_view> AnomalyPeriodChoices(Position district);
std::optional<std::string_view> AnomalyPeriodLabel(Position district, Position period);
std::optional<double> LookupAnomalyIntensity(Position district, Position period,
                                             Position duration);

} // namespace tavrelon
