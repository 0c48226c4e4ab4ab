#pragma once

#include "rain_series.h"

#include <cstdint>
#include <vector>

// What a picture of a rain-gauge record shows, for every front end that
// draws one: the stretch of the record around its heaviest windows, and its
// readings summed into bars few enough to draw.
namespace tavrelon::design {

// More bars than this are thinner than a pixel at the usual sizes.
inline constexpr std::int64_t MostRecordBars = 600;

// Every window found, with a twentieth of the windows' spread (at least one
// step, in whole steps) on either side, within the record: the windows fill
// the plot, and a year of readings does not squeeze them to nothing.
struct RecordView {
    std::int64_t from = 0; // seconds as written, on step (or bar) edges
    std::int64_t to = 0;
    int binSteps = 1; // steps summed into one bar, so that bars stay countable
};

RecordView ShownRecord(const RainEvent &event);

struct RecordBar {
    std::int64_t start; // seconds as written, within the view
    std::int64_t end;
    double depth; // mm
};

// The readings in the view, summed per bar; bars of only empty readings are
// left out, so gaps in the record stay gaps. Needs the event's series.
std::vector<RecordBar> RecordBars(const RainEvent &event, const RecordView &view);

} // namespace tavrelon::design
