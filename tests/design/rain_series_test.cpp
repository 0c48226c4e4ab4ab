/*
 * Tests for the rain-record scan. ParseTimestamp and TimestampText must round-trip the time
 * formats that gauges and spreadsheets write. A RainSeriesScan, created from a district and
 * SeriesOptions, takes readings one at a time through add, and finish returns a RainEvent with the
 * heaviest complete window for each duration. Create refuses bad options, add returns a
 * SeriesFault for a refused reading, and finish refuses a record with no readings or a single one.
 * The scan is checked on a hand-made hour, with gaps and empty readings, and against brute-force
 * sums on random records.
 */
#include "rain_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace tavrelon;
using design::DepthLabel;

// A reading that is present but empty; it counts in emptyReadings, and the tests expect no window
// to span it.
constexpr double Empty = std::numeric_limits<double>::quiet_NaN();

// Both dereferences assume the lookup succeeds; every scan here uses this one district.
const design::District &Yuexiu()
{
    return **design::FindDistrict("越秀区");
}

// Only for texts known to parse: the timestamp's seconds, used to build and compare times.
std::int64_t At(std::string_view text)
{
    return design::ParseTimestamp(text)->seconds;
}

struct TimestampCase {
    std::string_view text;
    std::string_view shown; // empty: refused
};

// Shown texts drop zero seconds. Slashes with unpadded fields, a T separator, an offset or Z, a
// .000 fraction and padding are read, and +08:00 and Z both show the written 08:05. A date alone,
// a nonzero fraction, mixed separators, trailing words and impossible dates are refused.
constexpr TimestampCase TimestampCases[] = {
    {"2026-06-01 08:05", "2026-06-01 08:05"},
    {"2026-06-01 08:05:00", "2026-06-01 08:05"},
    {"2026-06-01 08:05:07", "2026-06-01 08:05:07"},
    {"2026/6/1 8:05", "2026-06-01 08:05"}, // as Excel writes it
    {" 2026-06-01T08:05:00+08:00 ", "2026-06-01 08:05"},
    {"2026-06-01T08:05:00.000Z", "2026-06-01 08:05"},
    {"2024-02-29 23:59", "2024-02-29 23:59"},
    {"1969-12-31 23:59", "1969-12-31 23:59"},
    {"2026-02-29 00:00", ""}, // not a leap year
    {"2026-13-01 00:00", ""},
    {"2026-06-01 24:00", ""},
    {"2026-06-01 08:60", ""},
    {"2026-06-01", ""},
    {"2026-06-01 08:05:00.5", ""},
    {"2026-06/01 08:05", ""},
    {"2026-06-01 08:05 extra", ""},
    {"", ""},
};

TEST(RainSeries, ReadsTheTimesGaugesAndSpreadsheetsWrite)
{
    for (const auto &c : TimestampCases) {
        const auto stamp = design::ParseTimestamp(c.text);
        if (c.shown.empty()) {
            ASSERT_FALSE(stamp) << c.text;
            EXPECT_TRUE(stamp.message().starts_with("时间：")) << stamp.message();
        } else {
            ASSERT_TRUE(stamp) << c.text << ": " << stamp.message();
            EXPECT_EQ(design::TimestampText(stamp->seconds), c.shown);
        }
    }
    // One minute across midnight is 60 seconds and one day across the year end is 86400, so stamps
    // count plain seconds.
    EXPECT_EQ(At("2026-06-02 00:00") - At("2026-06-01 23:59"), 60);
    EXPECT_EQ(At("2025-01-01 00:00") - At("2024-12-31 00:00"), 86400);
}

// Uses EXPECT_* because gtest's ASSERT_* can only be used in functions returning void.
design::RainEvent Scan(const std::vector<std::pair<std::string, double>> &readings,
                       design::SeriesOptions options = {})
{
    auto scan = design::RainSeriesScan::Create(Yuexiu(), options);
    EXPECT_TRUE(scan) << scan.message();
    for (const auto &[time, depth] : readings) {
        const auto fault = scan->add(*design::ParseTimestamp(time), depth);
        EXPECT_FALSE(fault) << time << ": " << fault->message;
    }
    auto event = scan->finish();
    EXPECT_TRUE(event) << event.message();
    return *event;
}

// One hour of 1-minute readings, ending 08:01 ... 09:00: 0.5 mm a minute
// from 08:11 to 08:20, 3 mm at 08:40, nothing else.
std::vector<std::pair<std::string, double>> HandMadeHour()
{
    // Minute 60 gives hour 8 + 60 / 60 = 9 and minute 60 % 60 = 0, so the last reading is 09:00.
    std::vector<std::pair<std::string, double>> readings;
    for (int minute = 1; minute <= 60; ++minute) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-06-01 %02d:%02d", 8 + minute / 60, minute % 60);
        // Ten readings of 0.5 plus the 3 make the 8 mm total checked below.
        const double depth = minute >= 11 && minute <= 20 ? 0.5 : minute == 40 ? 3 : 0;
        readings.emplace_back(time, depth);
    }
    return readings;
}

struct WindowCase {
    int minutes;
    double depth;
    std::string_view start; // with depths labelled at the end of their minute
    std::string_view end;
};

TEST(RainSeries, FindsTheHeaviestWindowOfEachDuration)
{
    design::SeriesOptions options;
    options.durations = {5, 10, 20, 30, 60};
    // With depths labelled at the end, the 08:11 reading covers 08:10 to 08:11, so the block fills
    // 08:10 to 08:20 and the spike 08:39 to 08:40. Any five block minutes hold 2.5 mm, less than
    // the spike's 3, so the 5-minute window is the spike's.
    const auto event = Scan(HandMadeHour(), options);
    EXPECT_EQ(event.stepMinutes, 1);
    EXPECT_EQ(event.missingMinutes, 0);
    EXPECT_DOUBLE_EQ(event.totalDepth, 8);
    // No 20 minutes hold block and spike (08:11 to 08:40 is 30), so the
    // block wins, in the first window that holds all of it.
    const WindowCase expected[] = {
        {5, 3, "08:35", "08:40"},  {10, 5, "08:10", "08:20"},
        {20, 5, "08:00", "08:20"}, // the first window holding the whole block
        {30, 8, "08:10", "08:40"}, {60, 8, "08:00", "09:00"},
    };
    ASSERT_EQ(event.windows.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto &w = event.windows[i];
        SCOPED_TRACE(w.minutes);
        EXPECT_EQ(w.minutes, expected[i].minutes);
        ASSERT_TRUE(w.found);
        EXPECT_DOUBLE_EQ(w.depth, expected[i].depth);
        EXPECT_EQ(design::TimestampText(w.start), "2026-06-01 " + std::string(expected[i].start));
        EXPECT_EQ(design::TimestampText(w.end), "2026-06-01 " + std::string(expected[i].end));
        // The rate scales depth to an hour, e.g. 5 mm over 10 minutes gives 30, and intensity is
        // that rate divided by 0.36.
        EXPECT_DOUBLE_EQ(w.millimetresPerHour, w.depth * 60 / w.minutes);
        EXPECT_DOUBLE_EQ(w.intensity, w.millimetresPerHour / 0.36);
    }
    // Labelled at the start of its minute, the spike fell from 08:40 to 08:41.
    options.label = DepthLabel::Start;
    // With Start labels the 08:40 reading covers 08:40 to 08:41, so the 5-minute window becomes
    // 08:36 to 08:41.
    const auto started = Scan(HandMadeHour(), options);
    EXPECT_EQ(design::TimestampText(started.windows[0].start), "2026-06-01 08:36");
    EXPECT_EQ(design::TimestampText(started.windows[0].end), "2026-06-01 08:41");
}

TEST(RainSeries, AWindowOverMissingDataIsNotCounted)
{
    auto readings = HandMadeHour();
    readings.erase(readings.begin() + 14); // 08:15, inside the block
    readings[29].second = Empty;           // 08:31 read, but empty
    design::SeriesOptions options;
    options.durations = {5, 10, 60};
    const auto event = Scan(readings, options);
    // The erased reading and the empty one make the two missing minutes.
    EXPECT_EQ(event.missingMinutes, 2);
    EXPECT_EQ(event.emptyReadings, 1u);
    // windows[0] is the 5-minute window: the spike alone.
    EXPECT_DOUBLE_EQ(event.windows[0].depth, 3);
    // The block's ten minutes are never read together; ten read minutes
    // around the spike start after the empty 08:31.
    EXPECT_DOUBLE_EQ(event.windows[1].depth, 3);
    // That window's readings run 08:32 to 08:41, past the empty 08:31 reading; five unbroken block
    // minutes would give only 2.5.
    EXPECT_EQ(design::TimestampText(event.windows[1].start), "2026-06-01 08:31");
    EXPECT_FALSE(event.windows[2].found); // no hour without a gap
}

// The running sums against the sum of every window, on random records with
// gaps and empty readings.
TEST(RainSeries, AgreesWithSummingEveryWindow)
{
    // A fixed seed makes every round the same on each run.
    std::mt19937 random(20261213);
    for (int round = 0; round < 40; ++round) {
        // step is 5, 10 or 15 minutes; the durations below are 1, 2, 6 and 12 steps of it.
        const int step = std::uniform_int_distribution<int>(1, 3)(random) * 5;
        std::vector<std::pair<std::int64_t, double>> readings; // slot, depth
        std::int64_t slot = 0;
        for (int i = 0; i < 400; ++i) {
            // Slots mostly advance by one; one time in ten they jump 2 to 40, leaving a gap.
            slot += std::uniform_int_distribution<int>(0, 9)(random) == 0
                        ? std::uniform_int_distribution<int>(2, 40)(random)
                        : 1;
            // kind 0 (1 in 20) gives an empty reading, kinds 1 to 7 a zero, and the rest 0.0 to
            // 30.0 mm in tenths.
            const int kind = std::uniform_int_distribution<int>(0, 19)(random);
            const double depth = kind == 0 ? Empty
                                 : kind < 8
                                     ? 0
                                     : std::uniform_int_distribution<int>(0, 300)(random) / 10.0;
            readings.emplace_back(slot, depth);
        }
        design::SeriesOptions options;
        options.stepMinutes = step; // a gap may come first
        options.durations = {step, 2 * step, 6 * step, 12 * step};
        auto scan = *design::RainSeriesScan::Create(Yuexiu(), options);
        const std::int64_t origin = At("2026-01-01 00:00");
        // Each timestamp is built directly from its slot as origin plus slot steps in seconds,
        // with std::nullopt as its second member.
        for (const auto &[s, depth] : readings)
            ASSERT_FALSE(scan.add({origin + s * step * 60, std::nullopt}, depth));
        const auto event = *scan.finish();
        for (const auto &w : event.windows) {
            // Brute force: each reading i is tried as a window end, summing k readings back; a
            // window counts only if its slots are consecutive and none is empty.
            const std::int64_t k = w.minutes / step;
            double best = -1;
            std::int64_t bestEnd = 0;
            for (std::size_t i = 0; i < readings.size(); ++i) {
                double sum = 0;
                bool complete = true;
                for (std::int64_t j = 0; j < k && complete; ++j) {
                    // For j > i the unsigned subtraction wraps to a huge index, which the at <
                    // readings.size() test rejects.
                    const std::size_t at = i - static_cast<std::size_t>(j);
                    complete = at < readings.size() &&
                               readings[at].first == readings[i].first - j &&
                               !std::isnan(readings[at].second);
                    if (complete)
                        sum += readings[at].second;
                }
                // Strictly greater by more than 1e-9, so rounding cannot reorder near-equal sums
                // and the earliest end among ties is kept, which the scan must match.
                if (complete && sum > best + 1e-9) {
                    best = sum;
                    bestEnd = readings[i].first;
                }
            }
            // found must hold exactly when some complete window exists; best stays -1 otherwise.
            ASSERT_EQ(w.found, best >= 0) << round << " " << w.minutes;
            if (w.found) {
                EXPECT_NEAR(w.depth, best, 1e-9) << round << " " << w.minutes;
                EXPECT_EQ(w.end, origin + bestEnd * step * 60) << round << " " << w.minutes;
            }
        }
    }
}

TEST(RainSeries, StandardDurationsFollowTheStep)
{
    std::vector<std::pair<std::string, double>> readings;
    for (int i = 0; i < 30; ++i)
        readings.emplace_back(design::TimestampText(At("2026-06-01 00:00") + i * 600), 1);
    // Default options: the step is inferred as 10 from the readings, the defaults that are
    // multiples of 10 become windows, and 5, 15 and 45 are listed as skipped.
    const auto event = Scan(readings);
    EXPECT_EQ(event.stepMinutes, 10);
    std::vector<int> minutes;
    for (const auto &w : event.windows)
        minutes.push_back(w.minutes);
    EXPECT_EQ(minutes, (std::vector<int>{10, 20, 30, 60, 90, 120, 150, 180}));
    EXPECT_EQ(event.skippedDurations, (std::vector<int>{5, 15, 45}));
    EXPECT_TRUE(event.windows.back().found);
}

struct FaultCase {
    std::string_view name;
    std::vector<std::pair<std::string_view, double>> readings;
    std::size_t faultAt; // the reading refused
    std::string_view says;
};

TEST(RainSeries, RefusesReadingsThatWouldMakeTheMaximaWrong)
{
    // In each case the earlier readings must pass and the one at faultAt is refused. Irregular
    // means 5 then 7 minutes apart, 30 seconds cannot be a step, 1e300 exceeds a limit, and +08:00
    // followed by Z mixes zones.
    const FaultCase cases[] = {
        {"negative", {{"2026-06-01 08:01", 0}, {"2026-06-01 08:02", -0.1}}, 1, "为负"},
        {"duplicate", {{"2026-06-01 08:01", 0}, {"2026-06-01 08:01", 0}}, 1, "相同"},
        {"backwards",
         {{"2026-06-01 08:01", 0}, {"2026-06-01 08:05", 0}, {"2026-06-01 08:03", 0}},
         2,
         "早于"},
        {"irregular",
         {{"2026-06-01 08:00", 0}, {"2026-06-01 08:05", 0}, {"2026-06-01 08:12", 0}},
         2,
         "不规则"},
        {"seconds as a step",
         {{"2026-06-01 08:00", 0}, {"2026-06-01 08:00:30", 0}},
         1,
         "不能作为步长"},
        {"huge", {{"2026-06-01 08:00", 1e300}}, 0, "超过"},
        {"mixed zones", {{"2026-06-01T08:00+08:00", 0}, {"2026-06-01T08:05Z", 0}}, 1, "时区"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scan per case, so no state carries over between cases.
        auto scan = *design::RainSeriesScan::Create(Yuexiu(), {});
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            const auto fault =
                scan.add(*design::ParseTimestamp(c.readings[i].first), c.readings[i].second);
            if (i == c.faultAt) {
                ASSERT_TRUE(fault);
                EXPECT_NE(fault->message.find(c.says), std::string::npos) << fault->message;
            } else {
                // gtest evaluates the streamed message only on failure, that is when fault holds a
                // value.
                EXPECT_FALSE(fault) << fault->message;
            }
        }
    }
    design::SeriesOptions options;
    options.stepMinutes = 5;
    options.durations = {5, 12};
    // 12 is not a multiple of the 5-minute step, so Create refuses with Field::Durations and a
    // message opening with the label.
    const auto refused = design::RainSeriesScan::Create(Yuexiu(), options);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().starts_with("历时：")) << refused.message();
    EXPECT_EQ(refused.field(), design::Field::Durations);
    // A scan given no readings refuses to finish.
    EXPECT_FALSE(design::RainSeriesScan::Create(Yuexiu(), {})->finish());
}

// Each front end names the step and the durations its own way; the scan's
// sentences use its words wherever they name them, and say which it was.
std::string_view Keywords(design::Field field)
{
    // Placeholder words for the step and the durations let the tests find each place the scan uses
    // options.wording instead of its own label.
    return field == design::Field::Step        ? "STEP"
           : field == design::Field::Durations ? "DURATIONS"
                                               : design::FieldLabel(field);
}

TEST(RainSeries, NamesTheStepAndDurationsInTheFrontEndsWords)
{
    struct Case {
        const char *name;
        design::SeriesOptions options;
        std::vector<std::pair<const char *, double>> readings;
        const char *says;
        design::Field field;
    };
    // SeriesOptions is brace-initialised as durations then stepMinutes, 0 being what
    // ReadSeriesTexts gives for a blank step. Step 7 divides no standard duration, so the refusal
    // asks for DURATIONS, and a single reading leaves finish unable to set a step.
    const Case cases[] = {
        {"duration out of range",
         {{300}, 0},
         {},
         "DURATIONS：历时应为 1 至 200",
         design::Field::Durations},
        {"step out of range", {{}, 201}, {}, "STEP：步长应为 1 至 200", design::Field::Step},
        {"duration not a multiple",
         {{5, 12}, 5},
         {},
         "DURATIONS：12 分钟不是步长",
         design::Field::Durations},
        {"step dividing no standard duration",
         {{}, 7},
         {},
         "请用 DURATIONS 给出",
         design::Field::Step},
        {"one reading",
         {},
         {{"2026-06-01 08:00", 1}},
         "STEP：只有一个读数，定不出步长；请用 STEP 指定。",
         design::Field::Step},
        {"seconds between readings",
         {},
         {{"2026-06-01 08:00", 0}, {"2026-06-01 08:00:30", 0}},
         "；请用 STEP 指定。",
         design::Field::None},
    };
    // Taken by value so the copy's wording can be set.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.options.wording = Keywords;
        auto scan = design::RainSeriesScan::Create(Yuexiu(), c.options);
        if (!scan) {
            EXPECT_NE(scan.message().find(c.says), std::string::npos) << scan.message();
            EXPECT_EQ(scan.field(), c.field);
            continue;
        }
        std::optional<design::SeriesFault> fault;
        for (const auto &[time, depth] : c.readings)
            if (!fault)
                fault = scan->add(*design::ParseTimestamp(time), depth);
        // Readings stop at the first fault; with none, the message is finish's refusal. Only
        // Create refusals have their field checked.
        const std::string message = fault ? fault->message : scan->finish().message();
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

// A reading's step starts a step before it when its depth is labelled at
// the end; bins of several steps start at round clock times moved onto the
// record's steps, before 1970 as after.
TEST(RainSeries, BinsStartOnRoundTimesMovedOntoTheRecordsSteps)
{
    struct Case {
        std::string_view first; // the record's first reading, 5-minute steps
        DepthLabel label;
        std::string_view stepStart; // of the first reading
        std::string_view time;
        int steps;
        std::string_view before, after;
    };
    // Six 5-minute steps make 30-minute bins: with a first reading at 08:03, 08:10 lies between
    // edges 08:03 and 08:33, and 08:33, being an edge, is returned both ways. 72 steps make 6-hour
    // bins, so 13:00 lies between 12:00 and 18:00; the 1969 row matches the first row's minutes.
    const Case cases[] = {
        {"2026-06-01 08:03", DepthLabel::End, "2026-06-01 07:58", "2026-06-01 08:10", 6,
         "2026-06-01 08:03", "2026-06-01 08:33"},
        {"2026-06-01 08:03", DepthLabel::Start, "2026-06-01 08:03", "2026-06-01 08:33", 6,
         "2026-06-01 08:33", "2026-06-01 08:33"},
        {"2026-06-01 08:05", DepthLabel::End, "2026-06-01 08:00", "2026-06-02 13:00", 72,
         "2026-06-02 12:00", "2026-06-02 18:00"},
        {"1969-12-31 23:03", DepthLabel::End, "1969-12-31 22:58", "1969-12-31 23:10", 6,
         "1969-12-31 23:03", "1969-12-31 23:33"},
    };
    for (const Case &c : cases) {
        // Filled by hand with label, stepMinutes and first, the fields this row sets.
        design::RainEvent event;
        event.label = c.label;
        event.stepMinutes = 5;
        event.first = At(c.first);
        SCOPED_TRACE(std::string(c.first) + " " + std::string(c.time));
        // End labels start a reading's step one step earlier, so 08:03 starts at 07:58; Start
        // labels keep 08:03.
        EXPECT_EQ(design::StepStart(event, event.first), At(c.stepStart));
        EXPECT_EQ(design::BinEdgeAtOrBefore(event, At(c.time), c.steps), At(c.before));
        EXPECT_EQ(design::BinEdgeAtOrAfter(event, At(c.time), c.steps), At(c.after));
    }
}

// The step and the durations as typed: whole minutes from 1 to 200, "" for
// the defaults; anything else refused in the front end's words, naming which.
TEST(RainSeries, ReadsTheStepAndDurationsAsTyped)
{
    struct Case {
        const char *durations;
        const char *step;
        std::vector<int> minutes;
        int stepMinutes;
        const char *says; // the sentence, or nullptr when read
        design::Field field;
    };
    // Blank texts give no durations and step 0, the defaults. Ranges and full-width digits are
    // read, 1 and 200 pass, 201, 7.5, 2.5 and 0 are refused as not whole minutes from 1 to 200,
    // and a non-number is quoted back.
    const Case cases[] = {
        {"", "", {}, 0, nullptr, design::Field::None},
        {"5,10,60", "5", {5, 10, 60}, 5, nullptr, design::Field::None},
        {"10-30/10", "１０", {10, 20, 30}, 10, nullptr, design::Field::None},
        {"1,200", "1", {1, 200}, 1, nullptr, design::Field::None},
        {"5,201", "", {}, 0, "DURATIONS：应为 1 至 200 的整数分钟，201 不是。",
         design::Field::Durations},
        {"7.5", "", {}, 0, "DURATIONS：应为 1 至 200 的整数分钟，7.5 不是。",
         design::Field::Durations},
        {"5,x", "", {}, 0, "DURATIONS：“x”不是数字。", design::Field::Durations},
        {"", "2.5", {}, 0, "STEP：应为 1 至 200 的整数分钟，2.5 不是。", design::Field::Step},
        {"", "0", {}, 0, "STEP：应为 1 至 200 的整数分钟，0 不是。", design::Field::Step},
        {"", "5分钟", {}, 0, "STEP：“5分钟”不是数字。", design::Field::Step},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.durations) + " | " + c.step);
        design::SeriesOptions options;
        options.wording = Keywords;
        const auto read = design::ReadSeriesTexts(options, c.durations, c.step);
        if (c.says) {
            ASSERT_FALSE(read);
            // starts_with, so the sentence, led by the wording callback's word, must open the
            // message.
            EXPECT_TRUE(read.message().starts_with(c.says)) << read.message();
            EXPECT_EQ(read.field(), c.field);
            continue;
        }
        ASSERT_TRUE(read) << read.message();
        EXPECT_EQ(read->durations, c.minutes);
        EXPECT_EQ(read->stepMinutes, c.stepMinutes);
    }
}

} // namespace
