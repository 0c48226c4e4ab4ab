#pragma once

#include "intensity.h"
#include "outcome.h"

#include <string>

// The design flow of a catchment by the rational formula Q = ψ·q·F, from an
// intensity the library gave.
namespace tavrelon::design {

struct DesignFlowResult {
    double value;     // 升/秒
    std::string text; // three decimals
};

// Q from the q a report shows (its three-decimal text), not from the
// unrounded double: whoever checks a row by hand multiplies the printed q
// and gets the printed Q. The published tables are three-decimal values
// too, and the difference is at most ψ·F·0.0005 升/秒. Every front end that
// shows a Q next to its q computes it here.
Outcome<DesignFlowResult> ComputeDesignFlow(const Intensity &q, double psi, double area);

// Q = ψ·q·F from the q given, as it is: q in 升/秒·公顷, ψ the runoff
// coefficient, F the catchment area in 公顷 (hectares); Q in 升/秒. Refuses
// each input outside its range with one sentence naming it.
Outcome<double> DesignFlow(double q, double psi, double area);

} // namespace tavrelon::design
