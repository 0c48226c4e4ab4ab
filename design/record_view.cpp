/*
 * Chooses the stretch of a rain record to draw and sums its readings into bars. ShownRecord starts
 * from the steps the record covers, narrows them to the found windows plus a margin, picks how
 * many steps make one bar and snaps both ends to bar edges. RecordBars then walks the kept series
 * and totals each bar within that view, using the same StepStart and BinEdgeAtOrBefore edges so
 * that bars and view line up.
 */
#include "record_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tavrelon::design {
namespace {

constexpr std::int64_t SecondsPerMinute = 60;
constexpr std::int64_t MinutesPerDay = 1440;

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    // Rounds the quotient up for either sign. For example, 7/2 gives 3 + 1 = 4, while −7/2 gives
    // −3, because truncation has already rounded it up.
    return a / b + (a % b != 0 && (a < 0) == (b < 0));
}

std::int64_t StepSeconds(const RainEvent &event)
{
    // A step of 0 minutes counts as one, so later divisions by the step cannot divide by zero.
    return std::max<std::int64_t>(event.stepMinutes, 1) * SecondsPerMinute;
}

// Bars of a round length read as "per 10 minutes", "per day".
bool RoundMinutes(std::int64_t minutes)
{
    constexpr std::array<std::int64_t, 13> round = {2,  3,   5,   10,  15,  20, 30,
                                                    60, 120, 180, 240, 360, 720};
    return std::find(round.begin(), round.end(), minutes) != round.end() ||
           minutes % MinutesPerDay == 0;
}

int BinSteps(std::int64_t steps, int stepMinutes)
{
    if (steps <= MostRecordBars)
        return 1;
    // Uses the fewest steps per bar that keep the bars within MostRecordBars, raised up to twice
    // that while looking for a round length. For example, 1000 five-minute steps need 2, which
    // gives ten-minute bars. With 7-minute steps and 2000 steps, no k from 4 to 8 is round, so 4
    // stays.
    const std::int64_t needed = CeilDiv(steps, MostRecordBars);
    for (std::int64_t k = needed; k <= 2 * needed; ++k) {
        if (RoundMinutes(k * stepMinutes))
            return static_cast<int>(k);
    }
    return static_cast<int>(needed);
}

} // namespace

RecordView ShownRecord(const RainEvent &event)
{
    const std::int64_t step = StepSeconds(event);
    // The record runs from the start of its first reading's step to the end of its last one.
    const std::int64_t coverFrom = StepStart(event, event.first);
    const std::int64_t coverTo = StepStart(event, event.last) + step;
    RecordView view{coverFrom, coverTo, 1};
    std::optional<std::int64_t> low;
    std::optional<std::int64_t> high;
    for (const WindowMaximum &w : event.windows) {
        if (w.found) {
            low = std::min(low.value_or(w.start), w.start);
            high = std::max(high.value_or(w.end), w.end);
        }
    }
    if (low) {
        // The windows fill the plot but for a margin of whole steps, so
        // that none sits on the frame.
        const std::int64_t pad = CeilDiv(std::max(step, (*high - *low) / 20), step) * step;
        // For example, with 300-second steps, windows spread over 36000 s get 1800 s on either
        // side, while a spread of 3600 s gets a single step.
        view.from = std::max(coverFrom, *low - pad);
        view.to = std::min(coverTo, *high + pad);
    }
    // Bars are sized by the steps in the view, not in the whole record, so a narrowed view keeps
    // finer bars.
    view.binSteps = BinSteps(CeilDiv(view.to - view.from, step), event.stepMinutes);
    if (view.binSteps > 1) {
        // Bars on round clock times where the steps allow it, whole at both
        // ends unless the record ends there.
        view.from = std::max(coverFrom, BinEdgeAtOrBefore(event, view.from, view.binSteps));
        view.to = std::min(coverTo, BinEdgeAtOrAfter(event, view.to, view.binSteps));
    }
    return view;
}

std::vector<RecordBar> RecordBars(const RainEvent &event, const RecordView &view)
{
    const std::int64_t bin = StepSeconds(event) * view.binSteps;
    std::vector<RecordBar> bars;
    std::optional<std::int64_t> open;
    double depth = 0;
    const auto close = [&] {
        // Each bar is clipped to the view, since its bin can start before view.from or run past
        // view.to.
        if (open)
            bars.push_back({std::max(*open, view.from), std::min(*open + bin, view.to), depth});
    };
    for (const Reading &reading : event.series) {
        const std::int64_t start = StepStart(event, reading.time);
        if (std::isnan(reading.depth) || start < view.from || start >= view.to)
            continue;
        const std::int64_t binStart = BinEdgeAtOrBefore(event, start, view.binSteps);
        // A bar closes whenever a reading falls in a different bin from the one before, so each
        // bar sums a run of consecutive readings. A bin holding only empty readings never opens
        // and leaves no bar.
        if (open != binStart) {
            close();
            open = binStart;
            depth = 0;
        }
        depth += reading.depth;
    }
    // Flushes the last bar, which no later reading closes.
    close();
    return bars;
}

} // namespace tavrelon::design
