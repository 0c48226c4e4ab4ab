// The native half of the differential test: for each case read from
// standard input, one line with the texts the native library gives. The
// test runs the same cases through the WebAssembly module and writes the
// same line from what the bindings return (web/tests/difference.mjs).
//
// A case is one line of tab-separated fields:
//   general  district period-text duration-text
//   interval district period-text duration-text leave|press|pick
//   single   district period duration      (one calculator for all cases)
//   anomaly  district period duration      (one calculator for all cases)
//   number   the double's 16 hexadecimal digits
//   parse    text
// After the texts, a field "#" and the double the calculation used, in
// hexadecimal: doubles may differ in the last bit between two mathematical
// libraries, so the test counts those and compares only the texts.
#include "anomaly_lookup.h"
#include "calculator_press.h"
#include "general_formula.h"
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tavrelon;

constexpr char LineSeparator = '\x1f';

std::string Hex(double x)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)));
    return text;
}

std::string Hex(std::optional<double> x) { return x ? Hex(*x) : "-"; }

std::string Lines(const ResultReport &report)
{
    std::string text;
    for (std::size_t i = 0; i < report.size(); ++i)
        text += (i ? std::string(1, LineSeparator) : std::string()) + report[i];
    return text;
}

// The fields of a Response in a fixed order; web/tests/difference.mjs
// writes the same from the bound object.
std::string Fields(const Response &response)
{
    std::string text = response.report ? "R:" + Lines(*response.report) : "R-";
    if (response.notice)
        text += std::string("\tN:") +
                (response.notice->icon == NoticeIcon::Exclamation ? "exclamation" : "question") +
                ":" + std::string(response.notice->text);
    else
        text += "\tN-";
    text += std::string("\tP") + (response.emptyPeriodText ? "1" : "0");
    text += std::string("\tT") + (response.emptyDurationText ? "1" : "0");
    text += response.interval ? "\tI" + std::to_string(*response.interval) : "\tI-";
    text += std::string("\tX") + (response.redirect ? "1" : "0");
    return text;
}

std::vector<std::string> Split(const std::string &line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream stream(line);
    while (std::getline(stream, field, '\t'))
        fields.push_back(field);
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

Position At(const std::string &text) { return static_cast<Position>(std::stoi(text)); }

} // namespace

int main()
{
    ChosenCalculator single(ChosenCalculatorKind::SinglePeriod);
    ChosenCalculator anomaly(ChosenCalculatorKind::AnomalyLookup);
    IntervalCalculator interval;
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> f = Split(line);
        const std::string &kind = f.at(0);
        std::string out;
        if (kind == "general") {
            const Position district = At(f.at(1));
            out = Fields(PressGeneral(district, f.at(2), f.at(3))) + "\t#" +
                  Hex(ComputeGeneralIntensity(district, SelectGeneralParameters(district),
                                              ParseNumber(f.at(2)), ParseNumber(f.at(3))));
        } else if (kind == "interval") {
            const Position district = At(f.at(1));
            const std::string &mode = f.at(4);
            if (mode == "pick") {
                out = Fields(interval.PickDistrict());
            } else {
                if (mode == "leave")
                    out = Fields(interval.LeavePeriodText(district, f.at(2))) + "\t";
                out += Fields(interval.Press(district, f.at(2), f.at(3)));
            }
            const auto parameters =
                ComputeIntervalParameters(district, interval.Interval(), ParseNumber(f.at(2)));
            out += "\t#" + (parameters ? Hex(ComputeIntervalIntensity(*parameters,
                                                                      ParseNumber(f.at(3))))
                                       : std::string("-"));
        } else if (kind == "single" || kind == "anomaly") {
            const Position district = At(f.at(1));
            const Position period = At(f.at(2));
            const Position duration = At(f.at(3));
            const bool isSingle = kind == "single";
            out = Lines((isSingle ? single : anomaly).Press(district, period, duration)) + "\t#" +
                  Hex(isSingle ? ComputeSinglePeriodIntensity(
                                     district, period, static_cast<std::int16_t>(duration + 1))
                               : LookupAnomalyIntensity(district, period, duration));
        } else if (kind == "number") {
            const double x = std::bit_cast<double>(std::stoull(f.at(1), nullptr, 16));
            out = NumberText(x) + "\t" + FormatThreeDecimals(x) + "\t" + IntensityText(x) + "\t" +
                  PlainIntensityText(x) + "\t" + Hex(RoundThreeDecimals(x));
        } else if (kind == "parse") {
            const std::string text = f.size() > 1 ? f[1] : std::string();
            out = Hex(ParseNumber(text)) + "\t" + std::to_string(ParsedNumberLength(text));
        } else {
            std::cerr << "web_reference: unknown case " << kind << '\n';
            return 2;
        }
        std::cout << out << '\n';
    }
    return 0;
}
