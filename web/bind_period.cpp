// The library's calls for the page's tab 实测重现期: the return period of an observation and of a gauge record's heaviest rains, as the command line's period and event.
// Nothing is decided here: arguments converted, the library called, what it
// gives converted back.
#include "bind_values.h"

#include "event_writers.h"
#include "gauge_record.h"
#include "number_list.h"
#include "record_view.h"
#include "return_period.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using emscripten::val;
using namespace tavrelon;
using web::TextArray;

val FailureObject(const std::string &message, std::string_view control)
{
    val object = val::object();
    object.set("message", message);
    object.set("control", std::string(control));
    return object;
}

// The tab's control a failure of the observation concerns.
std::string_view ObservationControl(design::Field field)
{
    switch (field) {
    case design::Field::Duration:
        return "Duration";
    case design::Field::Observation:
        return "Value";
    default:
        return "District";
    }
}

// { failure: { message, control } | null, text, explanation } as
// tavrelon-cli period prints them (--explain: the lines after the first).
val ReturnPeriodBinding(const std::string &districtName, const std::string &duration, int unit,
                        const std::string &value, bool extrapolate)
{
    val object = val::object();
    const auto fail = [&](const design::Failure &failure) {
        object.set("failure", FailureObject(failure.message, ObservationControl(failure.field)));
        return object;
    };
    const auto district = design::FindDistrict(districtName);
    if (!district)
        return fail(district.failure());
    const auto t = design::ParseStrictNumber(duration, design::FieldLabel(design::Field::Duration),
                                             design::Field::Duration);
    if (!t)
        return fail(t.failure());
    const design::ObservedUnitInfo &observed = design::ObservedUnits.at(std::size_t(unit));
    const auto amount = design::ParseObservedValue(value, observed.label);
    if (!amount)
        return fail(amount.failure());
    const auto period = design::FindReturnPeriod(
        **district, *t, design::ObservedIntensity(*amount, observed.unit, *t), extrapolate);
    if (!period)
        return fail(period.failure());
    object.set("failure", val::null());
    object.set("text", design::ReturnPeriodText(*period));
    object.set("explanation", TextArray(design::ExplainReturnPeriod(**district, *t, *period)));
    return object;
}

val ObservedUnitLabels()
{
    val labels = val::array();
    for (const design::ObservedUnitInfo &unit : design::ObservedUnits)
        labels.call<void>("push", std::string(unit.label));
    return labels;
}

// The bytes the page read from the user's file, handed to the reader in
// blocks as a file would be.
class BytesSource final : public batch::ByteSource {
public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}

    design::Outcome<std::size_t> read(char *buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, bytes_.size());
        std::memcpy(buffer, bytes_.data(), count);
        bytes_.remove_prefix(count);
        return count;
    }

private:
    std::string_view bytes_;
};

std::string BytesOf(const val &array)
{
    std::string bytes(array["length"].as<std::size_t>(), '\0');
    val view(emscripten::typed_memory_view(bytes.size(),
                                           reinterpret_cast<unsigned char *>(bytes.data())));
    view.call<void>("set", array);
    return bytes;
}

// The record as the library shows it: the stretch around its heaviest
// windows, in bars few enough to draw, each from its start to its end in
// seconds as written.
val BarsObject(const design::RainEvent &event)
{
    const design::RecordView view = design::ShownRecord(event);
    val starts = val::array();
    val ends = val::array();
    val depths = val::array();
    for (const design::RecordBar &bar : design::RecordBars(event, view)) {
        starts.call<void>("push", double(bar.start));
        ends.call<void>("push", double(bar.end));
        depths.call<void>("push", bar.depth);
    }
    val bars = val::object();
    bars.set("from", double(view.from));
    bars.set("to", double(view.to));
    bars.set("starts", starts);
    bars.set("ends", ends);
    bars.set("depths", depths);
    return bars;
}

// "2026-06-01 08:05" for seconds as written.
std::string TimestampTextBinding(double seconds)
{
    return design::TimestampText(static_cast<std::int64_t>(seconds));
}

val TableObject(const design::RainEvent &event)
{
    val rows = val::array();
    for (const design::WindowMaximum &window : event.windows)
        rows.call<void>("push", TextArray(design::EventRow(window)));
    return rows;
}

// The tab's control a failure of the record concerns.
std::string_view RecordControl(design::Field field)
{
    switch (field) {
    case design::Field::Durations:
        return "Durations";
    case design::Field::Step:
        return "Step";
    default:
        return "File";
    }
}

// { failure: { message, control } | null, faults, and with the maxima:
//   title, summary, explanation, columns, rows, bars, csv, markdown } as
// tavrelon-cli event gives them. durations and step as typed ("" for the
// defaults); label: 0 end, 1 start (--label).
val GaugeRecordBinding(const std::string &districtName, const val &file,
                       const std::string &durations, const std::string &step, int label,
                       bool extrapolate)
{
    val object = val::object();
    object.set("faults", val::array());
    const auto fail = [&](const design::Failure &failure, std::string_view control) {
        object.set("failure", FailureObject(failure.message, control));
        return object;
    };
    const auto district = design::FindDistrict(districtName);
    if (!district)
        return fail(district.failure(), "District");
    constexpr design::DepthLabel Labels[] = {design::DepthLabel::End, design::DepthLabel::Start};
    design::SeriesOptions defaults;
    defaults.label = Labels[label == 1 ? 1 : 0];
    defaults.extrapolate = extrapolate;
    const auto options = design::ReadSeriesTexts(defaults, durations, step);
    if (!options)
        return fail(options.failure(), RecordControl(options.field()));
    const std::string bytes = BytesOf(file);
    BytesSource input(bytes);
    const auto report = batch::ReadGaugeRecord(input, **district, *options, true);
    object.set("faults", TextArray(report.faults));
    if (!report.event)
        return fail(report.event.failure(), RecordControl(report.event.field()));
    const design::RainEvent &event = *report.event;
    object.set("failure", val::null());
    object.set("title", design::EventTitle(event));
    object.set("summary", design::SeriesSummary(event));
    object.set("explanation", TextArray(design::ExplainEvent(event)));
    object.set("columns", TextArray(design::EventColumns));
    object.set("rows", TableObject(event));
    object.set("bars", BarsObject(event));
    object.set("csv", writers::EventCsv(event));
    object.set("markdown", writers::EventMarkdown(event));
    return object;
}

} // namespace

EMSCRIPTEN_BINDINGS(tavrelon_period)
{
    using namespace emscripten;
    function("observedUnits", &ObservedUnitLabels);
    function("returnPeriod", &ReturnPeriodBinding);
    function("readGaugeRecord", &GaugeRecordBinding);
    function("timestampText", &TimestampTextBinding);
}
