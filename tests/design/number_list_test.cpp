/*
 * Table-driven checks of the design module's number parsing. ParseStrictNumber must take a whole
 * text as one decimal or refuse it with a message that starts with the given label.
 * ParseNumberList expands comma-separated values and from-to/step ranges, and DurationRange
 * expands numeric from, to and step or names the Field at fault. One test requires a list range
 * and DurationRange on the same numbers to give identical vectors, and the last two cover
 * ChosenPeriods and TypedDurationRange, which build on these rules.
 */
#include "number_list.h"

#include <gtest/gtest.h>

namespace {

using tavrelon::design::DurationRange;
using tavrelon::design::Field;
using tavrelon::design::ParseNumberList;
using tavrelon::design::ParseStrictNumber;

// One row of the strict-number table; value is compared only when accepted is true, so refused
// rows carry 0.
struct StrictCase {
    std::string_view text;
    bool accepted;
    double value;
};

// Accepted rows cover padding spaces, a sign, full-width digits and point, and a bare leading or
// trailing point; refused rows cover a trailing unit, exponent and hex forms, inner spaces, two
// points, nan, inf and a non-digit numeral.
constexpr StrictCase StrictCases[] = {
    {"2", true, 2},      {"0.25", true, 0.25}, {" 5 ", true, 5},         {"-3", true, -3},
    {"+7.5", true, 7.5}, {"５", true, 5},      {"１０．５", true, 10.5}, {".5", true, 0.5},
    {"5.", true, 5},     {"2年", false, 0},    {"1e3", false, 0},        {"", false, 0},
    {".", false, 0},     {"-", false, 0},      {"1.2.3", false, 0},      {"0x10", false, 0},
    {"2 5", false, 0},   {"nan", false, 0},    {"inf", false, 0},        {"五", false, 0},
};

TEST(ParseStrictNumber, TheWholeTextMustBeOneNumber)
{
    for (const StrictCase &c : StrictCases) {
        SCOPED_TRACE(std::string(c.text));
        const auto parsed = ParseStrictNumber(c.text, "重现期 P");
        // ASSERT_EQ ends the test on the first mismatch, so *parsed is never read from a refused
        // result.
        ASSERT_EQ(static_cast<bool>(parsed), c.accepted) << parsed.message();
        // A refusal must begin with the label and a full-width colon; rfind from position 0 can
        // only match at the start, so it returns 0 exactly for a prefix.
        if (c.accepted)
            EXPECT_EQ(*parsed, c.value);
        else
            EXPECT_EQ(parsed.message().rfind("重现期 P：", 0), 0u) << parsed.message();
    }
}

// says is searched for anywhere in the refusal; its empty default matches any message.
struct ListCase {
    std::string_view text;
    std::vector<double> values; // empty: refused
    std::string_view says = {}; // a fragment of the refusal
};

// "5-22/5" stops at 20, the last step not past the end, and the 0.1 steps expect the exact double
// 0.30000000000000004. The 10000-item cap counts the whole list, so two ranges of 9000 are
// refused, and a tiny step is refused by the same cap.
const ListCase ListCases[] = {
    {"5,10,15,30,60", {5, 10, 15, 30, 60}},
    {"1-5", {1, 2, 3, 4, 5}},
    {"5-20/5", {5, 10, 15, 20}},
    {"5-22/5", {5, 10, 15, 20}},
    {"0.1-0.5/0.1", {0.1, 0.2, 0.30000000000000004, 0.4, 0.5}},
    {"1, 2-3 ,10", {1, 2, 3, 10}},
    {"1，2", {1, 2}},
    {"7-7", {7}},
    {"", {}, "为空"},
    {"5-", {}, "不完整"},
    {"10-5", {}, "从小到大"},
    {"0", {}, "大于 0"},
    {"-5", {}, "大于 0"},
    {"5-60/0", {}, "大于 0"},
    {"5,,10", {}, "空项"},
    {"5/2", {}, "步长"},
    {"a-b", {}, "不是数字"},
    {"1-1000000000", {}, "最多 10000 个"},
    {"1-9000,1-9000", {}, "最多 10000 个"},
    {"1-10/0.0000001", {}, "最多 10000 个"},
};

TEST(ParseNumberList, ValuesAndRangesOrOneClearRefusal)
{
    for (const ListCase &c : ListCases) {
        SCOPED_TRACE(std::string(c.text));
        const auto parsed = ParseNumberList(c.text, "降雨历时");
        if (c.values.empty()) {
            ASSERT_FALSE(parsed);
            EXPECT_EQ(parsed.message().rfind("降雨历时：", 0), 0u) << parsed.message();
            EXPECT_NE(parsed.message().find(c.says), std::string::npos) << parsed.message();
        } else {
            ASSERT_TRUE(parsed) << parsed.message();
            EXPECT_EQ(*parsed, c.values);
        }
    }
}

// count and last are checked only when refused is Field::None.
struct RangeCase {
    double from, to, step;
    std::size_t count;
    double last;
    Field refused; // None when accepted
};

// {5, 7, 10} keeps only 5 because one step overshoots 7; exactly 10000 values are allowed, while
// 10001, and the huge count from 1e300 over 1e-300, are refused as Field::Duration.
constexpr RangeCase RangeCases[] = {
    {1, 200, 1, 200, 200, Field::None},
    {5, 60, 5, 12, 60, Field::None},
    {0.1, 1, 0.1, 10, 0.1 + 9 * 0.1, Field::None}, // the end kept despite binary steps
    {5, 5, 1, 1, 5, Field::None},
    {5, 7, 10, 1, 5, Field::None},
    {1, 10000, 1, 10000, 10000, Field::None},
    {0, 10, 1, 0, 0, Field::DurationFrom},
    {-1, 10, 1, 0, 0, Field::DurationFrom},
    {10, 5, 1, 0, 0, Field::DurationTo},
    {1, 10, 0, 0, 0, Field::DurationStep},
    {1, 10001, 1, 0, 0, Field::Duration},
    {1, 1e300, 1e-300, 0, 0, Field::Duration},
};

TEST(DurationRange, ExpandsFromToStepOrNamesTheBoxAtFault)
{
    for (const RangeCase &c : RangeCases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to) + " " +
                     std::to_string(c.step));
        const auto range = DurationRange(c.from, c.to, c.step);
        if (c.refused != Field::None) {
            ASSERT_FALSE(range);
            EXPECT_EQ(range.field(), c.refused);
            // The message must open with FieldLabel of the refused field, so the user sees which
            // box is meant.
            EXPECT_EQ(range.message().rfind(tavrelon::design::FieldLabel(c.refused), 0), 0u)
                << range.message();
            continue;
        }
        ASSERT_TRUE(range) << range.message();
        ASSERT_EQ(range->size(), c.count);
        EXPECT_EQ(range->front(), c.from);
        EXPECT_EQ(range->back(), c.last);
    }
}

// The list's ranges and the boxes' range are one rule.
TEST(DurationRange, AgreesWithTheListsRanges)
{
    for (const std::string_view text : {"1-200", "5-60/5", "0.1-1/0.1", "2.5-7/1.5"}) {
        SCOPED_TRACE(std::string(text));
        const auto list = ParseNumberList(text, "历时");
        // With no slash, slash is npos; substr clamps an over-long count, so the to-number runs to
        // the end of the text and the step defaults to 1.
        const auto dash = text.find('-'), slash = text.find('/');
        const auto number = [&](std::size_t from, std::size_t to) {
            return *ParseStrictNumber(text.substr(from, to - from), "历时");
        };
        const double step = slash == std::string_view::npos ? 1 : number(slash + 1, text.size());
        const auto range = DurationRange(number(0, dash), number(dash + 1, slash), step);
        ASSERT_TRUE(list && range);
        // Compared exactly, so both paths must compute every value the same way; "2.5-7/1.5" gives
        // 2.5, 4, 5.5, 7.
        EXPECT_EQ(*list, *range);
    }
}

} // namespace

// The periods a window asks for: ticked and typed together, from the
// shortest, each once; the typed list's refusal names its field.
TEST(ChosenPeriods, TickedAndTypedFromTheShortestEachOnce)
{
    struct Case {
        std::vector<double> ticked;
        std::string_view typed;
        std::vector<double> periods; // empty: refused
        std::string_view says = {};
        Field field = Field::None;
    };
    // Ticked values may come unsorted and typed text may repeat them: {2, 5} with "3, 2" gives 2,
    // 3, 5. Blank or all-space text adds nothing, nothing chosen at all is refused, and every
    // refusal carries Field::Periods.
    const Case cases[] = {
        {{2, 5, 10}, "", {2, 5, 10}},
        {{5, 2}, " ", {2, 5}},
        {{2, 5}, "3, 2", {2, 3, 5}},
        {{}, "7.5,1-3", {1, 2, 3, 7.5}},
        {{}, "", {}, "请至少选择一个重现期", Field::Periods},
        {{2}, "abc", {}, "其他重现期：", Field::Periods},
        {{2}, "0", {}, "大于 0", Field::Periods},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        const auto chosen = tavrelon::design::ChosenPeriods(c.ticked, c.typed);
        ASSERT_EQ(static_cast<bool>(chosen), !c.periods.empty()) << chosen.message();
        if (chosen) {
            EXPECT_EQ(*chosen, c.periods);
        } else {
            EXPECT_NE(chosen.message().find(c.says), std::string::npos) << chosen.message();
            EXPECT_EQ(chosen.field(), c.field);
        }
    }
}

// From, to and step as typed: each refusal names the box it concerns.
TEST(TypedDurationRange, EachRefusalNamesItsBox)
{
    struct Case {
        std::string_view from, to, step;
        std::vector<double> durations; // empty: refused
        Field field = Field::None;
    };
    // Full-width digits with spaces are read; a non-number, an empty text or a zero is charged to
    // its own box, and from 20 with to 5 names DurationTo.
    const Case cases[] = {
        {"5", "20", "5", {5, 10, 15, 20}},          {" １ ", "3", "1", {1, 2, 3}},
        {"x", "20", "5", {}, Field::DurationFrom},  {"5", "", "5", {}, Field::DurationTo},
        {"5", "20", "五", {}, Field::DurationStep}, {"0", "20", "5", {}, Field::DurationFrom},
        {"20", "5", "5", {}, Field::DurationTo},    {"5", "20", "0", {}, Field::DurationStep},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::string(c.to) + " " + std::string(c.step));
        const auto range = tavrelon::design::TypedDurationRange(c.from, c.to, c.step);
        ASSERT_EQ(static_cast<bool>(range), !c.durations.empty()) << range.message();
        if (range)
            EXPECT_EQ(*range, c.durations);
        else
            EXPECT_EQ(range.field(), c.field) << range.message();
    }
}
