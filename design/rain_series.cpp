/*
 * Scans a rain-gauge record of timestamped depths once, in time order, to find for each duration
 * the wettest run of consecutive steps and the return period of its intensity. RainSeriesScan
 * takes readings through add. The step comes from the options or from the gap between the first
 * two readings. start then sizes one sliding window per duration over a ring of recent slots,
 * which push keeps current. finish turns the windows' best sums into WindowMaximum rows with
 * times, rates and periods. The remaining functions format an event for reports and place bin
 * edges on the record's step grid.
 */
#include "rain_series.h"

#include "blanks.h"
#include "number_list.h"
#include "numeric_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tavrelon::design {
namespace {

constexpr std::int64_t SecondsPerMinute = 60;
// Depths are summed as whole millionths of a millimetre, so window sums add and subtract exactly
// without floating-point drift.
constexpr double MicronsPerMillimetre = 1e6;

std::string Minutes(std::int64_t minutes)
{
    return std::to_string(minutes) + " 分钟";
}

std::string Named(FieldWording wording, Field field)
{
    return std::string(wording(field)) + "：";
}

// Whole minutes from 1 to 200: the scan checks the range, this the form.
Outcome<int> WholeMinutes(double minutes, FieldWording wording, Field field)
{
    // The equality with trunc refuses fractions and NaN alike: 30 passes, while 7.5 and 0 do not.
    if (minutes != std::trunc(minutes) || !(minutes >= 1 && minutes <= LongestWindowMinutes))
        return Failure{Named(wording, field) + "应为 1 至 200 的整数分钟，" + NumberText(minutes) +
                           " 不是。",
                       field};
    return static_cast<int>(minutes);
}

} // namespace

Outcome<SeriesOptions> ReadSeriesTexts(SeriesOptions options, std::string_view durations,
                                       std::string_view step)
{
    // An empty text leaves the options as given. Parsed durations are appended to any already in
    // options.durations.
    if (!durations.empty()) {
        const auto list =
            ParseNumberList(durations, options.wording(Field::Durations), Field::Durations);
        if (!list)
            return list.failure();
        for (const double d : *list) {
            // ParseNumberList has already refused values not above 0; this adds the whole-minute
            // rule and the upper bound.
            const auto minutes = WholeMinutes(d, options.wording, Field::Durations);
            if (!minutes)
                return minutes.failure();
            options.durations.push_back(*minutes);
        }
    }
    if (!step.empty()) {
        const auto value = ParseStrictNumber(step, options.wording(Field::Step), Field::Step);
        if (!value)
            return value.failure();
        const auto minutes = WholeMinutes(*value, options.wording, Field::Step);
        if (!minutes)
            return minutes.failure();
        options.stepMinutes = *minutes;
    }
    return options;
}

RainSeriesScan::RainSeriesScan(const District &district, SeriesOptions options, bool keepSeries)
    : district_(&district), options_(std::move(options)), keepSeries_(keepSeries)
{
    // The event keeps the district by pointer, as the scan does; EventTitle and ExplainEvent later
    // read through it.
    event_.district = district_;
    event_.label = options_.label;
}

Outcome<RainSeriesScan> RainSeriesScan::Create(const District &district, SeriesOptions options,
                                               bool keepSeries)
{
    // Durations set directly in options, rather than through ReadSeriesTexts, are checked here
    // too.
    for (const int minutes : options.durations)
        if (minutes < 1 || minutes > LongestWindowMinutes)
            return Failure{Named(options.wording, Field::Durations) +
                               "历时应为 1 至 200 的整数分钟（暴雨公式的适用范围），" +
                               std::to_string(minutes) + " 不是。",
                           Field::Durations};
    // A step of 0 means none was given; add then takes it from the gap between the first two
    // readings.
    if (options.stepMinutes < 0 || options.stepMinutes > LongestWindowMinutes)
        return Failure{Named(options.wording, Field::Step) + "步长应为 1 至 200 的整数分钟，" +
                           std::to_string(options.stepMinutes) + " 不是。",
                       Field::Step};
    RainSeriesScan scan(district, std::move(options), keepSeries);
    // With a given step, the windows are set up now so readings can be pushed from the first one
    // on. A fault from start becomes a Failure carrying its message and field.
    if (scan.options_.stepMinutes > 0)
        if (const auto fault = scan.start(scan.options_.stepMinutes * SecondsPerMinute))
            return Failure{fault->message, fault->field};
    return scan;
}

std::optional<SeriesFault> RainSeriesScan::start(std::int64_t step)
{
    // Both callers pass a whole number of minutes in seconds, above 0, so minutes is at least 1.
    const std::int64_t minutes = step / SecondsPerMinute;
    std::vector<int> durations = options_.durations;
    // With no durations asked for, the standard durations the step divides are used. The rest are
    // recorded as skipped, for ExplainEvent to list.
    if (durations.empty()) {
        for (const int d : StandardDurations)
            (d % minutes == 0 ? durations : event_.skippedDurations).push_back(d);
        if (durations.empty())
            return SeriesFault{Named(options_.wording, Field::Step) + "步长 " + Minutes(minutes) +
                                   " 不整除任何标准历时；请用 " +
                                   std::string(options_.wording(Field::Durations)) +
                                   " 给出其整数倍。",
                               false, Field::Step};
    }
    // Durations asked for explicitly must each be a whole number of steps; none is dropped
    // quietly.
    for (const int d : durations)
        if (d % minutes != 0)
            return SeriesFault{Named(options_.wording, Field::Durations) + Minutes(d) +
                                   "不是步长 " + Minutes(minutes) + "的整数倍。",
                               false, Field::Durations};
    // Sorting and deduplicating means "10,5,10" gives windows for 5 and 10 minutes only.
    std::sort(durations.begin(), durations.end());
    durations.erase(std::unique(durations.begin(), durations.end()), durations.end());
    stepSeconds_ = step;
    event_.stepMinutes = static_cast<int>(minutes);
    std::int64_t longest = 0;
    // Window lengths are in steps. With a 5-minute step, durations of 5, 10 and 60 minutes give
    // windows of 1, 2 and 12 steps.
    for (const int d : durations) {
        windows_.push_back({d / minutes});
        longest = std::max(longest, d / minutes);
    }
    // The ring needs only as many slots as the longest window, since no older slot can still be
    // leaving any window.
    ring_.assign(static_cast<std::size_t>(longest), Slot{});
    return std::nullopt;
}

void RainSeriesScan::push(std::int64_t slot, std::int64_t microns)
{
    // slot counts steps since the first reading, and microns is -1 for a reading without a depth.
    // gap is how many steps this reading moves on; steps with no reading in between are never
    // stored.
    const std::int64_t gap = slot - lastSlot_;
    const auto ringSize = static_cast<std::int64_t>(ring_.size());
    for (Window &w : windows_) {
        // A gap at least as long as the window leaves none of its old slots inside, so the window
        // starts afresh.
        if (gap >= w.length) {
            w.sum = 0;
            w.read = 0;
        } else {
            // The slots that leave the window; those never read hold other indices.
            for (std::int64_t leaving = lastSlot_ - w.length + 1; leaving <= slot - w.length;
                 ++leaving) {
                // For example, a 3-step window moving from slot 4 to slot 6 drops slots 2 and 3. A
                // leaving index below 0 lies before the record.
                if (leaving < 0)
                    continue;
                const Slot &old = ring_[static_cast<std::size_t>(leaving % ringSize)];
                // A slot is subtracted only if the ring still holds that very slot and it had a
                // depth, which mirrors what was added.
                if (old.index == leaving && old.microns >= 0) {
                    w.sum -= old.microns;
                    --w.read;
                }
            }
        }
        // An empty reading adds nothing and leaves read short. Any window holding it never reaches
        // read == length, so it cannot become a maximum.
        if (microns >= 0) {
            w.sum += microns;
            ++w.read;
        }
        // Strictly more: the first of equal windows is kept.
        if (w.read == w.length && w.sum > w.best) {
            w.best = w.sum;
            w.bestEnd = slot;
        }
    }
    // This write comes after the windows have read the ring. The slot leaving the longest window,
    // slot minus the ring size, maps to this same position.
    ring_[static_cast<std::size_t>(slot % ringSize)] = {slot, microns};
    lastSlot_ = slot;
    if (microns >= 0)
        totalMicrons_ += microns;
}

// Faults on the time return before any state changes, so that row is dropped. A fault on the depth
// is returned after the reading has been recorded as empty.
std::optional<SeriesFault> RainSeriesScan::add(const Timestamp &time, double depth)
{
    if (firstTime_ && time.offsetMinutes != firstTime_->offsetMinutes)
        return SeriesFault{"时区与第一个读数不同；整个序列应按同一时区记录。"};
    if (firstTime_) {
        // since is measured from the previous reading, so an equal or backward time is caught row
        // by row.
        const std::int64_t since = time.seconds - lastTime_;
        if (since == 0)
            return SeriesFault{"时间与上一行相同（" + TimestampText(time.seconds) + "）。"};
        if (since < 0)
            return SeriesFault{"时间 " + TimestampText(time.seconds) + " 早于上一行的 " +
                               TimestampText(lastTime_) + "；读数应按时间先后排列。"};
        // Until the step is known, the first gap sets it: readings at 10:00 and 10:05 give 300
        // seconds, a 5-minute step. The first reading was held back because its slot needed a
        // step; it is then pushed as slot 0.
        if (stepSeconds_ == 0) {
            if (since % SecondsPerMinute != 0 || since / SecondsPerMinute > LongestWindowMinutes)
                return SeriesFault{"与上一行相隔 " + std::to_string(since) +
                                   " 秒，不能作为步长（1 至 200 的整数分钟）；请用 " +
                                   std::string(options_.wording(Field::Step)) + " 指定。"};
            if (auto fault = start(since))
                return fault;
            push(0, firstMicrons_);
        }
        // Later gaps may span several steps, leaving missing slots, but must be whole steps: 10
        // minutes on a 5-minute step passes, 7 does not.
        if (since % stepSeconds_ != 0)
            return SeriesFault{"与上一行相隔 " + std::to_string(since) + " 秒，不是步长 " +
                               Minutes(event_.stepMinutes) + "的整数倍：步长不规则。"};
    }
    // A faulty depth still takes its time, as an empty reading, so that the
    // faults reported after it are those rows' own.
    std::optional<SeriesFault> fault;
    // NaN is an empty reading, not a fault. The negated comparison catches negatives, and the
    // bound below catches values that are too large, +infinity included.
    if (!std::isnan(depth) && !(depth >= 0))
        fault = SeriesFault{"雨量 " + NumberText(depth) + " 为负，应不小于 0。"};
    else if (depth > LargestReadingMillimetres)
        fault = SeriesFault{"雨量 " + NumberText(depth) + " 毫米超过一个时段可能的雨量（" +
                            NumberText(LargestReadingMillimetres) + " 毫米）。"};
    if (fault || std::isnan(depth))
        depth = std::numeric_limits<double>::quiet_NaN();
    // llround keeps the nearest whole millionth, and -1 tells push there is no depth.
    const std::int64_t microns =
        std::isnan(depth) ? -1 : std::llround(depth * MicronsPerMillimetre);
    if (!firstTime_) {
        firstTime_ = time;
        firstMicrons_ = microns;
    }
    lastTime_ = time.seconds;
    ++event_.readings;
    event_.emptyReadings += std::isnan(depth);
    if (keepSeries_)
        event_.series.push_back({time.seconds, depth});
    // The slot is exact because every gap was checked as a whole number of steps. When the step
    // came from the options, the first reading is pushed here as slot 0.
    if (stepSeconds_ > 0)
        push((time.seconds - firstTime_->seconds) / stepSeconds_, microns);
    return fault;
}

Outcome<RainEvent> RainSeriesScan::finish()
{
    // Nothing can be scanned without readings, or with a single reading when no step was given.
    if (!firstTime_)
        return Failure{"雨量序列：没有读数。", Field::Record};
    if (stepSeconds_ == 0)
        return Failure{Named(options_.wording, Field::Step) + "只有一个读数，定不出步长；请用 " +
                           std::string(options_.wording(Field::Step)) + " 指定。",
                       Field::Step};
    RainEvent event = std::move(event_);
    event.first = firstTime_->seconds;
    event.last = lastTime_;
    // Every reading without a depth was counted empty.
    const auto read = static_cast<std::int64_t>(event.readings - event.emptyReadings);
    // Slots 0 to lastSlot_ span the record, and those without a depth count as missing. On a
    // 5-minute step, readings with depths at slots 0, 1 and 3 give (4 − 3) × 5 = 5 missing
    // minutes.
    event.missingMinutes = (lastSlot_ + 1 - read) * event.stepMinutes;
    event.totalDepth = static_cast<double>(totalMicrons_) / MicronsPerMillimetre;
    const std::int64_t step = stepSeconds_;
    for (const Window &w : windows_) {
        WindowMaximum maximum;
        maximum.minutes = static_cast<int>(w.length * event.stepMinutes);
        // A best that stays negative means the window never filled with read steps. Its row is
        // pushed with only its minutes set here.
        if (w.best >= 0) {
            maximum.found = true;
            maximum.depth = static_cast<double>(w.best) / MicronsPerMillimetre;
            // The time of the window's last reading; its steps end or start there.
            const std::int64_t lastReading = firstTime_->seconds + w.bestEnd * step;
            // With End labels, a reading closes its step, so the window ends at its last reading;
            // otherwise the window ends one step later. A 30-minute window of 5-minute steps whose
            // last reading is 10:30 runs 10:00–10:30 or 10:05–10:35.
            maximum.end = event.label == DepthLabel::End ? lastReading : lastReading + step;
            maximum.start = maximum.end - w.length * step;
            // 12 mm in 30 minutes gives 24 mm per hour.
            maximum.millimetresPerHour = maximum.depth * 60 / maximum.minutes;
            maximum.intensity =
                ObservedIntensity(maximum.depth, ObservedUnit::Depth, maximum.minutes);
            maximum.period = *FindReturnPeriod(*district_, maximum.minutes, maximum.intensity,
                                               options_.extrapolate);
        }
        event.windows.push_back(maximum);
    }
    return event;
}

std::array<std::string, EventColumns.size()> EventRow(const WindowMaximum &window)
{
    // A duration with no full window shows only its minutes, with every other column blank.
    if (!window.found)
        return {std::to_string(window.minutes), "", "", "", "", "", ""};
    return {std::to_string(window.minutes),
            FormatThreeDecimals(window.depth),
            TimestampText(window.start),
            TimestampText(window.end),
            FormatThreeDecimals(window.millimetresPerHour),
            FormatThreeDecimals(window.intensity),
            ReturnPeriodText(window.period)};
}

std::string EventTitle(const RainEvent &event)
{
    // The span the readings cover, not just their times.
    const std::int64_t step = event.stepMinutes * SecondsPerMinute;
    // With End labels and 10-minute steps, readings from 08:10 to 09:00 give a span of 08:00 to
    // 09:00.
    return std::string(event.district->name) + "各历时最大雨量与重现期（" +
           TimestampText(StepStart(event, event.first)) + " 至 " +
           TimestampText(StepStart(event, event.last) + step) + "）";
}

std::string SeriesSummary(const RainEvent &event)
{
    std::string line = "读入 " + std::to_string(event.readings) + " 个读数，步长 " +
                       Minutes(event.stepMinutes) + "，读数时刻 " + TimestampText(event.first) +
                       " 至 " + TimestampText(event.last) + "，总雨量 " +
                       FormatThreeDecimals(event.totalDepth) + " 毫米，缺测 " +
                       Minutes(event.missingMinutes);
    // The count of empty readings appears only when there are any.
    if (event.emptyReadings > 0)
        line += "（其中 " + std::to_string(event.emptyReadings) + " 个读数为空）";
    return line + "。";
}

std::vector<std::string> ExplainEvent(const RainEvent &event)
{
    std::vector<std::string> lines;
    lines.push_back(std::string(event.label == DepthLabel::End
                                    ? "每个读数为截至其时刻的一个步长内的雨量"
                                    : "每个读数为自其时刻起一个步长内的雨量") +
                    "；各历时取任一连续窗口的最大雨量，含缺测步长的窗口不计。");
    if (!event.skippedDurations.empty()) {
        std::string skipped;
        for (const int d : event.skippedDurations)
            skipped += (skipped.empty() ? "" : "、") + std::to_string(d);
        lines.push_back("未列出的标准历时（不是步长的整数倍）：" + skipped + " 分钟。");
    }
    // Only the interval method adds a note on its log law. The range and the "<0.25", ">100" and
    // "~" marks are stated alike for every method.
    lines.push_back(
        "重现期：按" + std::string(MethodLabel(ReturnPeriodMethod(*event.district))) + "反求" +
        (ReturnPeriodMethod(*event.district) == Method::Interval ? "（对数律不修约）" : "") +
        "，适用范围 0.25～100 年；“<0.25”“>100”表示超出该范围，“~”为外推值。");
    return lines;
}

namespace {

// At least a minute, so that an event without a step still divides.
std::int64_t StepSeconds(const RainEvent &event)
{
    return std::max<std::int64_t>(event.stepMinutes, 1) * SecondsPerMinute;
}

// Rounds towards minus infinity: times before 1970 are negative.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // Integer division truncates toward zero, so one is subtracted when the signs differ and there
    // is a remainder: -7 / 3 gives -3, not -2.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Where the record's steps start within a step of the clock.
std::int64_t Phase(const RainEvent &event)
{
    // The phase is the offset of the first step's start past a whole multiple of the step. With
    // 600-second steps, a start 180 seconds past a multiple of 600 gives 180.
    const std::int64_t step = StepSeconds(event);
    const std::int64_t start = StepStart(event, event.first);
    return start - FloorDiv(start, step) * step;
}

} // namespace

std::int64_t StepStart(const RainEvent &event, std::int64_t readingTime)
{
    // A reading's step begins one step before its time when depths are labelled at the end of
    // their step, and at its time otherwise.
    return event.label == DepthLabel::End ? readingTime - StepSeconds(event) : readingTime;
}

std::int64_t BinEdgeAtOrBefore(const RainEvent &event, std::int64_t time, int steps)
{
    const std::int64_t bin = StepSeconds(event) * steps;
    const std::int64_t phase = Phase(event);
    // Edges fall every steps steps, shifted by the phase onto the record's own step starts. With a
    // 600-second step, steps 6 and a phase of 180, a time 1500 seconds past a multiple of 3600
    // gives the edge 180 seconds past that multiple.
    return phase + FloorDiv(time - phase, bin) * bin;
}

std::int64_t BinEdgeAtOrAfter(const RainEvent &event, std::int64_t time, int steps)
{
    const std::int64_t bin = StepSeconds(event) * steps;
    const std::int64_t phase = Phase(event);
    // This is the same grid rounded up: flooring the negated offset amounts to a ceiling, so a
    // time already on an edge returns itself.
    return phase - FloorDiv(phase - time, bin) * bin;
}

} // namespace tavrelon::design
