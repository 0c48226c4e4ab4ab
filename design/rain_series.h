#pragma once

#include "district.h"
#include "outcome.h"
#include "return_period.h"
#include "timestamp.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A rain-gauge record read once from start to end: for each duration, the
// heaviest rain over any window of that length, and its return period.
// Memory holds the longest window, not the record.
namespace tavrelon::design {

inline constexpr std::array<int, 11> StandardDurations = {5,  10, 15,  20,  30, 45,
                                                          60, 90, 120, 150, 180};
// The formulas are published for durations up to 200 minutes.
inline constexpr int LongestWindowMinutes = 200;
// More than any step of rain ever measured; keeps the sums exact integers.
inline constexpr double LargestReadingMillimetres = 10000;

// Whether a reading's depth fell in the step that ends at its time (as most
// gauges and loggers record) or in the step that starts there.
enum class DepthLabel { End, Start };

struct SeriesOptions {
    std::vector<int> durations; // minutes; empty: the standard ones that fit the step
    int stepMinutes = 0;        // 0: the time between the first two readings
    DepthLabel label = DepthLabel::End;
    bool extrapolate = false;
    FieldWording wording = FieldLabel; // how messages name the step and durations
};

struct WindowMaximum {
    int minutes = 0;
    bool found = false;     // some window of this length had every step read
    double depth = 0;       // mm
    std::int64_t start = 0; // as written, like the readings' times
    std::int64_t end = 0;
    double millimetresPerHour = 0;
    double intensity = 0; // 升/秒·公顷
    ReturnPeriod period;
};

struct Reading {
    std::int64_t time; // as written
    double depth;      // mm; NaN when the reading is empty
};

struct RainEvent {
    const District *district = nullptr;
    DepthLabel label = DepthLabel::End;
    int stepMinutes = 0;
    std::vector<int> skippedDurations; // standard durations that are no multiple of the step
    std::size_t readings = 0;          // rows read, empty ones included
    std::size_t emptyReadings = 0;     // rows without a depth
    std::int64_t first = 0;            // the first and last readings' times
    std::int64_t last = 0;
    std::int64_t missingMinutes = 0; // steps between first and last without a depth
    double totalDepth = 0;           // mm
    std::vector<WindowMaximum> windows;
    std::vector<Reading> series; // every reading, when asked for (for pictures)
};

// What stopped a reading: a fault of the row (the caller names its line),
// or of the options (the message names the option).
struct SeriesFault {
    std::string message;
    bool ofRow = true;
    Field field = Field::None; // the option, for a fault of the options
};

// The durations and the step as typed, each "" for its default, read into
// options: a list of whole minutes from 1 to 200, and whole minutes. The
// sentences name them by options.wording.
Outcome<SeriesOptions> ReadSeriesTexts(SeriesOptions options, std::string_view durations,
                                       std::string_view step);

class RainSeriesScan {
public:
    // Refuses durations that are not whole minutes from 1 to 200, and a step
    // below 1 minute; keepSeries keeps the readings for a picture.
    static Outcome<RainSeriesScan> Create(const District &district, SeriesOptions options,
                                          bool keepSeries = false);

    // One reading in the order of the record; depth NaN when empty. A
    // reading refused for its time leaves the scan as it was; one refused
    // for its depth counts as empty. Either way reading can go on to report
    // further faults.
    std::optional<SeriesFault> add(const Timestamp &time, double depth);

    // The maxima and their return periods; fails on a record too short to
    // give a step.
    Outcome<RainEvent> finish();

private:
    RainSeriesScan(const District &district, SeriesOptions options, bool keepSeries);
    std::optional<SeriesFault> start(std::int64_t step);
    void push(std::int64_t slot, std::int64_t microns);

    struct Window {
        std::int64_t length;   // steps
        std::int64_t sum = 0;  // micrometres of rain in the window
        std::int64_t read = 0; // steps of the window with a depth
        std::int64_t best = -1;
        std::int64_t bestEnd = 0; // the slot the best window ends in
    };
    struct Slot {
        std::int64_t index = -1;
        std::int64_t microns = -1; // -1: no depth
    };

    const District *district_;
    SeriesOptions options_;
    bool keepSeries_;
    RainEvent event_;
    std::optional<Timestamp> firstTime_;
    std::int64_t firstMicrons_ = -1;
    std::int64_t stepSeconds_ = 0;
    std::int64_t lastSlot_ = -1;
    std::int64_t lastTime_ = 0;
    std::int64_t totalMicrons_ = 0;
    std::vector<Window> windows_;
    std::vector<Slot> ring_;
};

// The table of maxima as every front end shows it: a row of texts per
// duration, empty cells where no window of it was read in full.
inline constexpr std::array<std::string_view, 7> EventColumns = {
    "历时（分钟）",          "最大雨量（毫米）",       "开始",        "结束",
    "平均雨强（毫米/小时）", "平均雨强（升/秒·公顷）", "重现期（年）"};

std::array<std::string, EventColumns.size()> EventRow(const WindowMaximum &window);

// "越秀区各历时最大雨量与重现期（2026-06-01 08:00 至 2026-06-01 09:00）"
std::string EventTitle(const RainEvent &event);

// One line for stderr: rows, step, span, missing minutes.
std::string SeriesSummary(const RainEvent &event);

// How the table's figures were found, one line each.
std::vector<std::string> ExplainEvent(const RainEvent &event);

// The start of the step a reading's depth fell in: a step before the
// reading's time when depths are labelled at the end of their step.
std::int64_t StepStart(const RainEvent &event, std::int64_t readingTime);

// Bins of a number of the record's steps, to show a long record: they start
// at round clock times (whole bins from 1970-01-01 00:00) moved onto the
// record's steps. The bin edge at or before a time, and at or after it.
std::int64_t BinEdgeAtOrBefore(const RainEvent &event, std::int64_t time, int steps);
std::int64_t BinEdgeAtOrAfter(const RainEvent &event, std::int64_t time, int steps);

} // namespace tavrelon::design
