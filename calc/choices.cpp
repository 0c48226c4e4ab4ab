/*
 * Writes the fixed texts the calculators show: four-character numbers, the duration entries, and
 * the six-line result report. Typed reports echo the texts and write q through IntensityText.
 * Chosen reports first store what a selection found in the caller's ChosenResult, then write from
 * the saved fields. Both end in ComposeResultReport.
 */
#include "choices.h"

#include "numeric_text.h"

#include <cmath>

namespace tavrelon {
namespace {

// The three texts in which a calculation report and a lookup report differ.
struct ReportTexts {
    std::string_view firstHeader;
    std::string_view secondHeader;
    std::string_view leadIn;
};

constexpr ReportTexts CalculationTexts{"〔计算条件〕", "〔计算结果〕", "在上述条件下，"};
constexpr ReportTexts LookupTexts{"〔查询条件〕", "〔查询结果〕", "经查表，"};

std::string Join(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts)
        text += part;
    return text;
}

} // namespace

std::string FourCharacterNumber(double x)
{
    // Integer digits and the point take what they take; decimals fill the
    // rest of the four characters.
    const std::string integer = NumberText(std::trunc(x));
    // Integer digits and decimals share three characters: 0.25 gives "0" and two decimals, "0.25";
    // 10 gives "10" and one, "10.0"; 100 gives "100" and none, so "100.000" is cut to "100.".
    const std::size_t decimals = integer.size() >= 3 ? 0 : 3 - integer.size();
    const std::string rounded = FormatThreeDecimals(x);
    // Digits past the kept decimals are cut, not rounded again: 1.006 gives "1.00".
    return rounded.substr(0, integer.size() + 1 + decimals);
}

const std::array<std::string, DurationChoiceCount> &DurationChoices()
{
    // Built on the first call and shared by all later ones; entry 0 reads 1 minute and entry 199
    // reads 200.
    static const auto choices = [] {
        std::array<std::string, DurationChoiceCount> texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = FourCharacterNumber(static_cast<double>(i + 1)) + " 分钟";
        return texts;
    }();
    return choices;
}

std::string TypedPeriodLine(std::string_view typed) { return Join({"重现期：", typed, " 年；"}); }

std::string ChosenPeriodLine(std::string_view reportLabel)
{
    return Join({"重现期：", reportLabel, "；"});
}

std::string TypedDurationLine(std::string_view typed)
{
    return Join({"降雨历时：", typed, " 分钟。"});
}

std::string ChosenDurationLine(std::int16_t minutes)
{
    return Join({"降雨历时：", WholeNumberText(minutes), " 分钟。"});
}

ResultReport ComposeResultReport(ReportKind kind, std::string_view periodLine,
                                 std::string_view durationLine, std::string_view districtText,
                                 std::string_view intensityText)
{
    const ReportTexts &texts = kind == ReportKind::Calculation ? CalculationTexts : LookupTexts;
    return {
        std::string(texts.firstHeader),
        std::string(periodLine),
        std::string(durationLine),
        std::string(),
        std::string(texts.secondHeader),
        Join({texts.leadIn, districtText, "暴雨强度为：", intensityText, " 升/秒·公顷。"}),
    };
}

ResultReport ComposeTypedReport(std::string_view periodText, std::string_view durationText,
                                std::string_view districtText, double q)
{
    return ComposeResultReport(ReportKind::Calculation, TypedPeriodLine(periodText),
                               TypedDurationLine(durationText), districtText, IntensityText(q));
}

ResultReport ComposeChosenReport(ReportKind kind, ChosenResult &saved,
                                 std::optional<double> value,
                                 std::optional<std::string_view> periodLabel,
                                 std::int16_t minutes, std::string_view districtText)
{
    // Value and label are saved independently, each only when the selection supplied it.
    if (value)
        saved.resultText = NumberText(*value);
    if (periodLabel)
        saved.periodLabel = *periodLabel;
    // Before anything was found there is no number to write.
    const std::string intensity =
        saved.resultText.empty() ? std::string()
                                 : FormatThreeDecimals(ParseNumber(saved.resultText));
    return ComposeResultReport(kind, ChosenPeriodLine(saved.periodLabel),
                               ChosenDurationLine(minutes), districtText, intensity);
}

} // namespace tavrelon
