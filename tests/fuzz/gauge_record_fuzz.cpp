// Arbitrary bytes as a rain-gauge record, read with options picked by the
// first byte: the reader and the scan must not crash, and
//   - the report is the same however the input is cut into pieces;
//   - no maxima come with a faulty row, at most ten rows are named, and a
//     failure always says why;
//   - every window found lasts its duration, holds no more rain than the
//     record, and its return period lies on the side its text says;
//   - a time that reads back from the text it is shown as is the same time.
#include "fuzz_check.h"
#include "gauge_record.h"
#include "piece_source.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace tavrelon;

using fuzz::PieceSource;

constexpr std::string_view Headers[] = {"", "time,rain\n", "时间,雨量（mm）\r\n",
                                        "station,depth,timestamp\n"};

std::string Fingerprint(const batch::GaugeRecordReport &report)
{
    std::string text = std::to_string(report.faultyRows) + "|";
    for (const std::string &fault : report.faults)
        text += fault + "|";
    if (!report.event)
        return text + "!" + report.event.message();
    for (const design::WindowMaximum &w : report.event->windows) {
        const auto row = design::EventRow(w);
        for (const std::string &cell : row)
            text += cell + ",";
    }
    return text + design::SeriesSummary(*report.event);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t pick = data[0];
    const std::uint8_t cut = data[1];
    const std::string input = std::string(Headers[pick & 3]) +
                              std::string(reinterpret_cast<const char *>(data + 2), size - 2);

    design::SeriesOptions options;
    options.label = (pick & 4) ? design::DepthLabel::Start : design::DepthLabel::End;
    options.extrapolate = (pick & 8) != 0;
    if (pick & 16)
        options.stepMinutes = 1 + (pick >> 6);
    if (pick & 32)
        options.durations = {1, 2, 3, 5, 7};
    const auto &district = design::Districts[pick % design::Districts.size()];

    PieceSource whole(input, input.size() + 1);
    const auto report = batch::ReadGaugeRecord(whole, district, options, (pick & 2) != 0);
    PieceSource pieces(input, 1 + cut % 7);
    FUZZ_CHECK(Fingerprint(batch::ReadGaugeRecord(pieces, district, options, false)) ==
               Fingerprint(report));

    FUZZ_CHECK(report.faults.size() <= batch::MaxNamedFaults);
    FUZZ_CHECK(report.faultyRows >= report.faults.size());
    if (!report.event) {
        FUZZ_CHECK(!report.event.message().empty());
        return 0;
    }
    FUZZ_CHECK(report.faultyRows == 0);
    const design::RainEvent &event = *report.event;
    FUZZ_CHECK(event.readings >= 2 || options.stepMinutes > 0);
    FUZZ_CHECK(event.missingMinutes >= 0);
    for (const design::WindowMaximum &w : event.windows) {
        if (!w.found)
            continue;
        FUZZ_CHECK(w.end - w.start == static_cast<std::int64_t>(w.minutes) * 60);
        FUZZ_CHECK(w.depth >= 0 && w.depth <= event.totalDepth + 1e-9);
        const std::string text = design::ReturnPeriodText(w.period);
        FUZZ_CHECK((text[0] == '<') ==
                   (w.period.side == design::PeriodSide::Below && !w.period.known));
        if (w.period.known && !w.period.extrapolated)
            FUZZ_CHECK(w.period.years >= 0.25 && w.period.years <= 100);
        const auto again = design::ParseTimestamp(design::TimestampText(w.start));
        FUZZ_CHECK(again && again->seconds == w.start);
    }
    return 0;
}
