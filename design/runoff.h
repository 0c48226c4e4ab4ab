#pragma once

#include "outcome.h"

// The design flow of a catchment by the rational formula Q = ψ·q·F, from an
// intensity the library gave.
namespace tavrelon::design {

// q in 升/秒·公顷, ψ the runoff coefficient, F the catchment area in 公顷
// (hectares); Q in 升/秒. Refuses each input outside its range with one
// sentence naming it.
Outcome<double> DesignFlow(double q, double psi, double area);

} // namespace tavrelon::design
