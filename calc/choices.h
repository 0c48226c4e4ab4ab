#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fixed texts of the choice boxes and the result report that every
// calculator writes into its list.
namespace tavrelon {

// A selected position in a choice box, counted from 0; -1 when none.
using Position = std::int16_t;

inline constexpr std::array<std::string_view, 11> ElevenDistricts = {
    "越秀区", "荔湾区", "海珠区", "天河区", "白云区", "南沙区",
    "花都区", "番禺区", "黄埔区", "增城区", "从化区",
};

inline constexpr std::array<std::string_view, 8> EightDistricts = {
    "越秀区", "荔湾区", "海珠区", "天河区", "白云区", "南沙区", "花都区", "从化区",
};

// The six central districts, positions 0 to 5 of either list, share one set
// of formulas and tables. Every calculator asks "position at most 5", so no
// selection (-1) counts as central.
inline constexpr std::array<Position, 6> CentralGroup = {0, 1, 2, 3, 4, 5};
constexpr bool InCentralGroup(Position district) { return district <= CentralGroup.back(); }

struct FixedPeriod {
    double years;
    std::string_view choiceText;  // how a return-period box offers it
    std::string_view reportLabel; // how a report's period line names it
};

inline constexpr std::array<FixedPeriod, 12> FixedPeriods = {{
    {0.25, "0.25 年", "0.25 年"},
    {0.33, "0.33 年", "0.33 年"},
    {0.5, "0.50 年", "0.50 年"},
    {1, "1.00 年", "1 年"},
    {2, "2.00 年", "2 年"},
    {3, "3.00 年", "3 年"},
    {5, "5.00 年", "5 年"},
    {10, "10.0 年", "10 年"},
    {20, "20.0 年", "20 年"},
    {30, "30.0 年", "30 年"},
    {50, "50.0 年", "50 年"},
    {100, "100. 年", "100 年"},
}};

inline constexpr Position DurationChoiceCount = 200;

// Entry i stands for i + 1 minutes: "1.00 分钟" ... "10.0 分钟" ... "200. 分钟".
const std::array<std::string, DurationChoiceCount> &DurationChoices();

inline constexpr std::array<std::string_view, 3> IntervalChoices = {
    "0.25～1.00 年",
    "1.00～10.0 年",
    "10.0～100. 年",
};

// A number in the four-character form of the choice texts: "0.25", "1.00",
// "10.0", "100.".
std::string FourCharacterNumber(double x);

enum class ReportKind { Calculation, Lookup };

using ResultReport = std::vector<std::string>;

std::string TypedPeriodLine(std::string_view typed);
std::string ChosenPeriodLine(std::string_view reportLabel);
std::string TypedDurationLine(std::string_view typed);
std::string ChosenDurationLine(std::int16_t minutes);

// The six lines: header, period line, duration line, an empty line, the
// second header, and the sentence with the district and the intensity text.
ResultReport ComposeResultReport(ReportKind kind, std::string_view periodLine,
                                 std::string_view durationLine, std::string_view districtText,
                                 std::string_view intensityText);

// The report of the calculators with typed inputs: both texts echoed as
// typed, q written by IntensityText (exact ties to an even third decimal).
ResultReport ComposeTypedReport(std::string_view periodText, std::string_view durationText,
                                std::string_view districtText, double q);

// What a calculator with chosen inputs keeps between presses of its button:
// the NumberText of the last value found and the last period label. A
// selection that finds nothing reports these again.
struct ChosenResult {
    std::string resultText;
    std::string periodLabel;
};

// Updates saved with what the selection found, then composes the report:
// chosen period and duration lines, the saved value written to three
// decimals through its 15-digit text (ties away from zero).
ResultReport ComposeChosenReport(ReportKind kind, ChosenResult &saved,
                                 std::optional<double> value,
                                 std::optional<std::string_view> periodLabel,
                                 std::int16_t minutes, std::string_view districtText);

} // namespace tavrelon
