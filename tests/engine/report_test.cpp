/*
 * Checks the six-line result report and the texts it is built from. ComposeResultReport is tested
 * for both report kinds, and ComposeTypedReport for how it rounds q to three decimals. The period
 * and duration lines are tested for typed and chosen input, along with the four-character numbers
 * behind the duration, fixed-period and interval choices. Each test walks a table of cases against
 * literal expected strings.
 */
#include "choices.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrelon {
namespace {

TEST(ComposeResultReport, SixLinesOfEitherKind)
{
    struct Case {
        ReportKind kind;
        std::string periodLine;
        std::string durationLine;
        const char *district;
        const char *intensity;
        ResultReport lines;
    };
    // Calculation reports pair typed lines with the 计算 headings and the "在上述条件下" sentence. Lookup
    // reports pair chosen lines with the 查询 headings and "经查表". Line four is always empty.
    const Case cases[] = {
        {ReportKind::Calculation,
         TypedPeriodLine("2"),
         TypedDurationLine("5"),
         "越秀区",
         "505.812",
         {"〔计算条件〕", "重现期：2 年；", "降雨历时：5 分钟。", "", "〔计算结果〕",
          "在上述条件下，越秀区暴雨强度为：505.812 升/秒·公顷。"}},
        {ReportKind::Lookup,
         ChosenPeriodLine("1 年"),
         ChosenDurationLine(1),
         "越秀区",
         "546.967",
         {"〔查询条件〕", "重现期：1 年；", "降雨历时：1 分钟。", "", "〔查询结果〕",
          "经查表，越秀区暴雨强度为：546.967 升/秒·公顷。"}},
        {ReportKind::Lookup,
         ChosenPeriodLine("30 年"),
         ChosenDurationLine(200),
         "从化区",
         "133.468",
         {"〔查询条件〕", "重现期：30 年；", "降雨历时：200 分钟。", "", "〔查询结果〕",
          "经查表，从化区暴雨强度为：133.468 升/秒·公顷。"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            ComposeResultReport(c.kind, c.periodLine, c.durationLine, c.district, c.intensity),
            c.lines);
}

TEST(ComposeTypedReport, EchoesTheTextsAndSendsTiesToAnEvenThirdDecimal)
{
    struct Case {
        double q;
        const char *lastLine;
    };
    // Whole numbers plus k/16: exact ties at the fourth decimal, which the
    // chosen-input path would all send up.
    const Case cases[] = {
        {500.0625, "在上述条件下，越秀区暴雨强度为：500.062 升/秒·公顷。"},
        {500.1875, "在上述条件下，越秀区暴雨强度为：500.188 升/秒·公顷。"},
        {505.8124, "在上述条件下，越秀区暴雨强度为：505.812 升/秒·公顷。"},
    };
    for (const auto &c : cases) {
        // The typed texts are echoed untrimmed and unparsed. So " 2年" keeps its leading blank and
        // its own 年 before the appended unit, and "5.0" keeps its decimal.
        const ResultReport report = ComposeTypedReport(" 2年", "5.0", "越秀区", c.q);
        ASSERT_EQ(report.size(), 6u);
        EXPECT_EQ(report[0], "〔计算条件〕");
        EXPECT_EQ(report[1], "重现期： 2年 年；");
        EXPECT_EQ(report[2], "降雨历时：5.0 分钟。");
        // Ties go to the even digit: 500.0625 gives 500.062 (2 is even), 500.1875 gives 500.188 (8
        // is even). 505.8124 lies just below a tie and rounds down.
        EXPECT_EQ(report[5], c.lastLine) << c.q;
    }
}

TEST(ReportLines, TypedTextIsEchoedExactly)
{
    struct Case {
        std::string line;
        const char *expected;
    };
    // No check is made on typed text: "7.5abc" and "abc" pass through with the unit appended.
    const Case cases[] = {
        {TypedPeriodLine("2"), "重现期：2 年；"},
        {TypedPeriodLine(" 2"), "重现期： 2 年；"},
        {TypedPeriodLine("2年"), "重现期：2年 年；"},
        {TypedPeriodLine("2.0"), "重现期：2.0 年；"},
        {TypedPeriodLine("7.5abc"), "重现期：7.5abc 年；"},
        {TypedDurationLine("5"), "降雨历时：5 分钟。"},
        {TypedDurationLine("abc"), "降雨历时：abc 分钟。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.line, c.expected);
}

TEST(ReportLines, ChosenPeriodUsesTheReportLabelAndDurationTheMinutes)
{
    struct Case {
        std::string line;
        const char *expected;
    };
    // Positions 2, 3 and 11 of FixedPeriods carry the report labels "0.50 年", "1 年" and "100 年".
    // Duration 0 still yields a line rather than an error.
    const Case cases[] = {
        {ChosenPeriodLine(FixedPeriods[2].reportLabel), "重现期：0.50 年；"},
        {ChosenPeriodLine(FixedPeriods[3].reportLabel), "重现期：1 年；"},
        {ChosenPeriodLine(FixedPeriods[11].reportLabel), "重现期：100 年；"},
        {ChosenDurationLine(1), "降雨历时：1 分钟。"},
        {ChosenDurationLine(100), "降雨历时：100 分钟。"},
        {ChosenDurationLine(200), "降雨历时：200 分钟。"},
        {ChosenDurationLine(0), "降雨历时：0 分钟。"}, // no duration selected
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.line, c.expected);
    // A chosen 1 year reads like a typed 1.
    EXPECT_EQ(ChosenPeriodLine(FixedPeriods[3].reportLabel), TypedPeriodLine("1"));
}

TEST(DurationChoices, FourCharacterMinutes)
{
    struct Case {
        std::size_t position;
        const char *text;
    };
    // Position i holds i + 1 minutes, padded or cut to four characters: 1 gives "1.00", 10 gives
    // "10.0", and 100 gives "100." with its trailing point kept.
    const Case cases[] = {
        {0, "1.00 分钟"},  {1, "2.00 分钟"},  {8, "9.00 分钟"},   {9, "10.0 分钟"},
        {98, "99.0 分钟"}, {99, "100. 分钟"}, {199, "200. 分钟"},
    };
    const auto &choices = DurationChoices();
    for (const auto &c : cases)
        EXPECT_EQ(choices[c.position], c.text) << c.position;
    for (std::size_t i = 0; i < choices.size(); ++i)
        EXPECT_EQ(choices[i], FourCharacterNumber(static_cast<double>(i + 1)) + " 分钟") << i;
}

TEST(FixedPeriods, ChoiceTextsAreFourCharacterYears)
{
    for (const auto &period : FixedPeriods) {
        // Every fixed period's choice text is its years in the same four-character form.
        EXPECT_EQ(period.choiceText, FourCharacterNumber(period.years) + " 年") << period.years;
        EXPECT_EQ(FourCharacterNumber(period.years).size(), 4u) << period.years;
    }
}

TEST(IntervalChoices, BoundsInFourCharacterForm)
{
    const double bounds[] = {0.25, 1, 10, 100};
    // Choice i joins bounds i and i + 1, so the first reads "0.25～1.00 年". bounds has four
    // entries, so this holds for at most three choices.
    for (std::size_t i = 0; i < IntervalChoices.size(); ++i)
        EXPECT_EQ(IntervalChoices[i], FourCharacterNumber(bounds[i]) + "～" +
                                          FourCharacterNumber(bounds[i + 1]) + " 年");
}

} // namespace
} // namespace tavrelon
