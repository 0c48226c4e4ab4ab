// The library's calls for the page's tab 管渠设计: a storm sewer network read
// from a CSV file's bytes, designed, its longitudinal profiles, and the
// files tavrelon-cli pipes writes. Nothing is decided here: the settings'
// texts are read as the command line reads its options, the library
// designs, and what it gives is converted back (texts as strings, rows of
// the table as JSON text, files as bytes).
#include "bind_bytes.h"
#include "bind_values.h"

#include "number_list.h"
#include "numeric_text.h"
#include "product.h"
#include "sewer.h"
#include "sewer_reader.h"
#include "sewer_writers.h"

#include <emscripten/bind.h>

#include <array>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace {

using emscripten::val;
using namespace tavrelon;
using design::SewerSetting;

// The tab's control for each setting it offers, in the tab's order. The
// least slope and the diameter series keep the library's defaults, as the
// command line does when they are not given.
struct SettingControl {
    SewerSetting setting;
    std::string_view control;
    double design::SewerSettings::*value;
};

constexpr std::array<SettingControl, 7> NumberControls = {{
    {SewerSetting::Period, "Period", &design::SewerSettings::period},
    {SewerSetting::T1, "T1", &design::SewerSettings::t1},
    {SewerSetting::Roughness, "Roughness", &design::SewerSettings::roughness},
    {SewerSetting::MinVelocity, "MinVelocity", &design::SewerSettings::minVelocity},
    {SewerSetting::MaxVelocity, "MaxVelocity", &design::SewerSettings::maxVelocity},
    {SewerSetting::Cover, "Cover", &design::SewerSettings::cover},
    {SewerSetting::LeastDiameter, "LeastDiameter", &design::SewerSettings::leastDiameter},
}};

constexpr std::string_view DistrictControl = "District";

// The computed columns the profile's labels and tips take, checked against
// the library's headings so that a column moved there cannot go unnoticed.
constexpr std::size_t DiameterColumn = 8;
constexpr std::size_t SlopeColumn = 9;
constexpr std::size_t CrownFromColumn = 14;
constexpr std::size_t InvertFromColumn = 16;
static_assert(design::SewerColumns[DiameterColumn] == "管径D（毫米）");
static_assert(design::SewerColumns[SlopeColumn] == "坡度i（‰）");
static_assert(design::SewerColumns[CrownFromColumn] == "起点管顶标高（米）");
static_assert(design::SewerColumns[InvertFromColumn] == "起点管内底标高（米）");

val FailureObject(const std::string &message, std::string_view control)
{
    val failure = val::object();
    failure.set("message", message);
    failure.set("control", std::string(control));
    val object = val::object();
    object.set("failure", failure);
    return object;
}

// { districts: [names], labels: { District, Period, … }, values: { T1: "10", … },
//   columns: [SewerColumns], fileColumns: [{ names: [header names], required }] }:
// the settings' names and defaults as the library has them (P has none: the
// designer's choice), and the columns the reader looks for.
val SewerSettingsInfo()
{
    const design::SewerSettings defaults;
    std::vector<std::string_view> districts;
    for (const design::District &district : design::Districts)
        districts.push_back(district.name);
    val labels = val::object();
    val values = val::object();
    labels.set(std::string(DistrictControl),
               std::string(design::SewerSettingLabel(SewerSetting::District)));
    for (const SettingControl &each : NumberControls) {
        const std::string control(each.control);
        labels.set(control, std::string(design::SewerSettingLabel(each.setting)));
        const double value = defaults.*each.value;
        values.set(control, value > 0 ? NumberText(value) : std::string());
    }
    val info = val::object();
    info.set("districts", web::TextArray(districts));
    info.set("labels", labels);
    info.set("values", values);
    info.set("columns", web::TextArray(design::SewerColumns));
    val fileColumns = val::array();
    for (const batch::NamedColumn &column : batch::SewerColumnNames) {
        std::vector<std::string_view> names;
        for (const std::string_view name : column.names)
            if (!name.empty())
                names.push_back(name);
        val each = val::object();
        each.set("names", web::TextArray(names));
        each.set("required", column.required);
        fileColumns.call<void>("push", each);
    }
    info.set("fileColumns", fileColumns);
    return info;
}

// The settings from the tab's texts ({ district: "" for the rows' own,
// Period: "3", … }), each read as the command line reads its option and
// checked by the library; a failure names the control it concerns.
struct ReadSettings {
    design::SewerSettings settings;
    std::string message;
    std::string_view control;
};

ReadSettings SettingsOf(const val &texts)
{
    ReadSettings read;
    const auto district = texts[std::string(DistrictControl)].as<std::string>();
    if (!district.empty()) {
        const auto found = design::FindDistrict(district);
        if (!found) {
            read.message = std::string(design::SewerSettingLabel(SewerSetting::District)) + "：" +
                           found.message();
            read.control = DistrictControl;
            return read;
        }
        read.settings.district = *found;
    }
    for (const SettingControl &each : NumberControls) {
        const auto text = texts[std::string(each.control)].as<std::string>();
        const auto number =
            design::ParseStrictNumber(text, design::SewerSettingLabel(each.setting));
        if (!number) {
            read.message = number.message();
            read.control = each.control;
            return read;
        }
        read.settings.*each.value = *number;
    }
    if (const auto checked = design::CheckSewerSettings(read.settings); !checked) {
        read.message = checked.message();
        read.control = DistrictControl;
        for (const SettingControl &each : NumberControls)
            if (design::SewerSettingField(each.setting) == checked.field())
                read.control = each.control;
    }
    return read;
}

// null when the settings can be designed with, else { failure }.
val CheckSettingsBinding(const val &texts)
{
    const ReadSettings read = SettingsOf(texts);
    return read.message.empty() ? val::null() : FailureObject(read.message, read.control);
}

// ---------------------------------------------------------------------------
// Rows as JSON text.

void AppendJson(std::string &out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            constexpr std::string_view Hex = "0123456789abcdef";
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

template <typename Texts> void AppendJsonArray(std::string &out, const Texts &texts)
{
    out += '[';
    bool first = true;
    for (const auto &text : texts) {
        if (!first)
            out += ',';
        first = false;
        AppendJson(out, text);
    }
    out += ']';
}

// The double a text shows, exactly (17 significant digits read back as the
// same double), or null where the text is not one number.
void AppendShownValue(std::string &out, const std::string &text)
{
    const auto value = ParseWholeNumber(text);
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    std::array<char, 32> digits{};
    const int length = std::snprintf(digits.data(), digits.size(), "%.17g", *value);
    out.append(digits.data(), static_cast<std::size_t>(length));
}

std::string_view StateName(design::SewerState state)
{
    switch (state) {
    case design::SewerState::Designed:
        return "designed";
    case design::SewerState::Refused:
        return "refused";
    case design::SewerState::Blocked:
        break;
    }
    return "blocked";
}

// [[state, [own fields], [texts under SewerColumns, 错误 with its line],
// [the value each text shows, or null]], …] for the rows asked for.
std::string RowsJson(const design::SewerTable &table, const std::vector<std::size_t> &rows)
{
    std::string out;
    out.reserve(rows.size() * 600 + 2);
    out += '[';
    for (const std::size_t r : rows) {
        if (r >= table.rows.size())
            continue;
        if (out.size() > 1)
            out += ',';
        const design::SewerRow &row = table.design.rows[r];
        out += '[';
        AppendJson(out, StateName(row.state));
        out += ',';
        AppendJsonArray(out, table.rows[r]);
        auto texts = design::SewerRowTexts(row);
        texts.back() = writers::SewerRowError(table, r);
        out += ',';
        AppendJsonArray(out, texts);
        out += ",[";
        for (std::size_t c = 0; c < texts.size(); ++c) {
            if (c > 0)
                out += ',';
            AppendShownValue(out, texts[c]);
        }
        out += "]]";
    }
    out += ']';
    return out;
}

// ---------------------------------------------------------------------------

std::string Written(const design::SewerTable &table, writers::Format format)
{
    const auto product = writers::Produce(writers::SewerArtifact{table}, format, {}, {});
    return product ? std::get<std::string>(*product) : std::string();
}

// A network read from a file: designed again for each change of settings,
// and asked for its profiles and files.
class SewerNetwork {
public:
    explicit SewerNetwork(design::SewerTable table) : table_(std::move(table)) {}

    // { failure } for settings the library refuses, else { summary,
    // segments, designed, header, segmentColumn, settings: [lines], heads:
    // [manholes], faults: [rows not designed] }.
    val design(const val &texts)
    {
        ReadSettings read = SettingsOf(texts);
        if (!read.message.empty())
            return FailureObject(read.message, read.control);
        table_.settings = std::move(read.settings);
        table_.design = design::DesignSewers(table_.segments, table_.settings);
        std::vector<std::string_view> header(table_.header.begin(), table_.header.end());
        const auto columns = batch::MapSewerColumns(header);
        const auto segment = columns ? (*columns)[batch::SewerColumn::Segment] : std::nullopt;
        std::vector<std::uint32_t> faults;
        for (std::size_t r = 0; r < table_.design.rows.size(); ++r)
            if (table_.design.rows[r].state != design::SewerState::Designed)
                faults.push_back(static_cast<std::uint32_t>(r));
        val done = val::object();
        done.set("summary", design::SewerSummary(table_));
        done.set("segments", table_.segments.size());
        done.set("designed", table_.design.designed);
        done.set("header", web::TextArray(table_.header));
        done.set("segmentColumn", segment ? val(*segment) : val::null());
        done.set("settings", web::TextArray(design::SewerSettingsLines(table_.settings)));
        done.set("heads", web::TextArray(design::SewerHeadManholes(table_)));
        done.set("faults", val::global("Uint32Array")
                               .new_(emscripten::typed_memory_view(faults.size(), faults.data())));
        return done;
    }

    // The rows at these places (an array of indices) as JSON text in UTF-8:
    // thousands of rows are read far faster by one JSON.parse than by a
    // call per text.
    val rows(const val &indices) const
    {
        const auto asked = emscripten::convertJSArrayToNumberVector<double>(indices);
        std::vector<std::size_t> places;
        places.reserve(asked.size());
        for (const double place : asked)
            places.push_back(static_cast<std::size_t>(place));
        return web::ByteArray(RowsJson(table_, places));
    }

    // What tavrelon-cli pipes writes: the table as CSV; the SWMM model, only
    // when every segment is designed (else null, as --inp writes none).
    val csv() const { return web::ByteArray(Written(table_, writers::Format::Csv)); }
    val swmm() const
    {
        if (table_.design.designed != table_.segments.size())
            return val::null();
        return web::ByteArray(Written(table_, writers::Format::Swmm));
    }

    // From a head manhole to its outfall, or with "" the longest path:
    // { failure: { message } } or { profile: { title, stations: [{ manhole,
    // chainage, ground, groundText }], pipes: [{ segment, id, fromChainage,
    // toChainage, crownFrom, crownTo, invertFrom, invertTo, diameterText,
    // slopeText, lengthText, levelTexts: [crown from, to, invert from, to] }] } }.
    val profile(const std::string &from) const
    {
        const auto built = design::BuildSewerProfile(table_, from);
        if (!built)
            return FailureObject(built.message(), "Path");
        val stations = val::array();
        for (const design::ProfileStation &station : built->stations) {
            val each = val::object();
            each.set("manhole", station.manhole);
            each.set("chainage", station.chainage);
            each.set("ground", station.ground);
            each.set("groundText", FormatThreeDecimals(station.ground));
            stations.call<void>("push", each);
        }
        val pipes = val::array();
        for (const design::ProfilePipe &pipe : built->pipes) {
            const auto texts = design::SewerRowTexts(table_.design.rows[pipe.segment]);
            val each = val::object();
            each.set("segment", pipe.segment);
            each.set("id", table_.segments[pipe.segment].id);
            each.set("fromChainage", pipe.fromChainage);
            each.set("toChainage", pipe.toChainage);
            each.set("crownFrom", pipe.crownFrom);
            each.set("crownTo", pipe.crownTo);
            each.set("invertFrom", pipe.invertFrom);
            each.set("invertTo", pipe.invertTo);
            each.set("diameterText", texts[DiameterColumn]);
            each.set("slopeText", texts[SlopeColumn]);
            each.set("lengthText", NumberText(pipe.length));
            each.set("levelTexts",
                     web::TextArray(std::span(texts).subspan(CrownFromColumn, 4)));
            pipes.call<void>("push", each);
        }
        val profile = val::object();
        profile.set("title", built->title);
        profile.set("stations", stations);
        profile.set("pipes", pipes);
        val object = val::object();
        object.set("profile", profile);
        return object;
    }

private:
    design::SewerTable table_;
};

// { network, encoding } or { failure } for a file that is no network (no
// header, a column missing, not text, unreadable), with the library's sentence.
val ReadSewerNetworkBinding(val read)
{
    web::CallbackSource source(std::move(read));
    auto report = batch::ReadSewerNetwork(source);
    if (!report.table)
        return FailureObject(report.table.message(), "File");
    val object = val::object();
    object.set("network", SewerNetwork(std::move(*report.table)));
    object.set("encoding", std::string(batch::EncodingName(report.encoding)));
    return object;
}

} // namespace

EMSCRIPTEN_BINDINGS(tavrelon_pipes)
{
    using namespace emscripten;
    function("sewerSettings", &SewerSettingsInfo);
    function("checkSewerSettings", &CheckSettingsBinding);
    function("readSewerNetwork", &ReadSewerNetworkBinding);
    class_<SewerNetwork>("SewerNetwork")
        .function("design", &SewerNetwork::design)
        .function("rows", &SewerNetwork::rows)
        .function("csv", &SewerNetwork::csv)
        .function("swmm", &SewerNetwork::swmm)
        .function("profile", &SewerNetwork::profile);
}
