/*
 * Checks the intensity calculation against values worked out outside the program, and the refusals
 * it gives. Each table of cases is walked in a loop under SCOPED_TRACE, so a failure reports the
 * district, P and t. The cases cover four areas: the method Auto settles on; refusals that name
 * their field; the no-rain refusal and the smallest period it names; and district lookup, by typed
 * name and by near-miss suggestion. ExplainIntensity is checked by text fragments.
 */
#include "intensity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using tavrelon::design::ComputeIntensity;
using tavrelon::design::FindDistrict;
using tavrelon::design::Method;

// Turns a name into its district by dereferencing FindDistrict's result and then the pointer it
// holds. It is only called with names the lookup accepts, since a refusal would leave nothing to
// dereference.
const tavrelon::design::District &District(std::string_view name)
{
    return **FindDistrict(name);
}

// Pairs the method asked for with the method the result reports. For example, Auto at 越秀区 with P
// 2.5 and t 5 should report Interval, while P 2 and t 5.5 should report Single. text is the
// three-decimal string, compared exactly.
struct IntensityCase {
    std::string_view district;
    double P;
    double t;
    Method asked;
    Method used;
    std::string_view text;
};

// Expected texts worked out apart from the program, in Python with the
// published parameters (the three-decimal rounding done on the exact double
// with the decimal module).
constexpr IntensityCase IntensityCases[] = {
    // general formula, lg P for the central group, ln P elsewhere
    {"越秀区", 2, 5, Method::General, Method::General, "505.812"},
    {"番禺区", 2, 5, Method::Auto, Method::General, "456.083"},
    {"黄埔区", 2, 5, Method::Auto, Method::General, "456.083"},
    {"增城区", 100, 200, Method::Auto, Method::General, "148.887"},
    {"从化区", 0.1, 1, Method::Auto, Method::General, "56.160"},
    {"越秀区", 0.2, 5, Method::Auto, Method::General, "310.074"},
    {"越秀区", 150, 60, Method::Auto, Method::General, "288.151"},
    {"花都区", 2, 5, Method::General, Method::General, "418.691"},
    // the published tables: the anomaly series where one exists
    {"越秀区", 1, 5, Method::Auto, Method::Table, "456.609"},
    {"越秀区", 10, 3, Method::Auto, Method::Table, "738.356"},
    {"花都区", 30, 1, Method::Auto, Method::Table, "1017.910"},
    {"从化区", 30, 200, Method::Table, Method::Table, "133.468"},
    // ... the single-period formula everywhere else
    {"越秀区", 2, 1, Method::Auto, Method::Table, "629.370"},
    {"越秀区", 2, 200, Method::Auto, Method::Table, "74.472"},
    {"越秀区", 0.25, 5, Method::Auto, Method::Table, "335.985"},
    {"越秀区", 100, 5, Method::Auto, Method::Table, "905.500"},
    {"花都区", 50, 5, Method::Auto, Method::Table, "846.655"},
    // the single-period formula between and beyond the whole minutes
    {"越秀区", 2, 5.5, Method::Auto, Method::Single, "512.190"},
    {"越秀区", 2, 201, Method::Auto, Method::Single, "74.190"},
    {"越秀区", 100, 201, Method::Auto, Method::Single, "164.951"},
    {"从化区", 2, 5, Method::Single, Method::Single, "487.179"},
    {"越秀区", 1, 5, Method::Single, Method::Single, "456.536"},
    // the interval formulas
    {"越秀区", 2.5, 5, Method::Auto, Method::Interval, "543.110"},
    {"越秀区", 0.26, 1, Method::Auto, Method::Interval, "408.831"},
    {"越秀区", 0.3, 200, Method::Interval, Method::Interval, "40.048"},
    {"越秀区", 30, 200, Method::Auto, Method::Interval, "137.490"},
    {"越秀区", 99.9, 10, Method::Auto, Method::Interval, "720.401"},
    {"花都区", 2.5, 5.5, Method::Auto, Method::Interval, "524.575"},
};

// An ASSERT inside the loop returns from the whole test, so the first refused case ends the run
// and prints the library's message. Both the text and the method used must match.
TEST(ComputeIntensity, GivesTheWorkedValueByTheExpectedMethod)
{
    for (const IntensityCase &c : IntensityCases) {
        SCOPED_TRACE(std::string(c.district) + " P=" + std::to_string(c.P) +
                     " t=" + std::to_string(c.t));
        const auto result = ComputeIntensity(District(c.district), c.P, c.t, c.asked);
        ASSERT_TRUE(result) << result.message();
        EXPECT_EQ(result->text, c.text);
        EXPECT_EQ(result->method, c.used);
    }
}

// Compares the raw double, not the rounded text. A reordering of the arithmetic that moves only
// the last bit would still give "505.812", but it fails here.
TEST(ComputeIntensity, GeneralFormulaKeepsTheWrittenOrderOfOperations)
{
    // lg P as ln P / ln 10, to the last bit.
    EXPECT_EQ(ComputeIntensity(District("越秀区"), 2, 5, Method::General)->value,
              505.81156385349044);
}

// field must be both the prefix of the message and what FieldLabel gives for the result's field().
// The two are checked separately in the test below.
struct RefusalCase {
    std::string_view district;
    double P;
    double t;
    Method method;
    std::string_view field; // the message names it
};

// Non-finite inputs, which every method must refuse for the field they sit in.
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Rows fall into four groups. The first rejects non-positive and non-finite P or t under any
// method. Single refuses periods off the group's fixed list. Interval refuses fixed periods and
// those outside its span, such as 0.24 and 100.5. Table refuses fractional minutes, minutes beyond
// 200 and minutes below 1. The last rows ask for a method the district has no parameters for, so
// the district field is named.
constexpr RefusalCase RefusalCases[] = {
    {"越秀区", 0, 5, Method::Auto, "重现期 P"},
    {"越秀区", -1, 5, Method::General, "重现期 P"},
    {"越秀区", Infinity, 5, Method::Auto, "重现期 P"},
    {"越秀区", NaN, 5, Method::Auto, "重现期 P"},
    {"越秀区", 2, 0, Method::Auto, "降雨历时 t"},
    {"越秀区", 2, -3, Method::General, "降雨历时 t"},
    {"越秀区", 2, Infinity, Method::General, "降雨历时 t"},
    {"越秀区", 2.5, 5, Method::Single, "重现期 P"},
    {"越秀区", 30, 5, Method::Single, "重现期 P"}, // no 30-year period in the central group
    {"越秀区", 2, 5, Method::Interval, "重现期 P"},
    {"越秀区", 0.24, 5, Method::Interval, "重现期 P"},
    {"越秀区", 100.5, 5, Method::Interval, "重现期 P"},
    {"花都区", 30, 5, Method::Interval, "重现期 P"},
    {"越秀区", 2, 5.5, Method::Table, "降雨历时 t"},
    {"越秀区", 2, 201, Method::Table, "降雨历时 t"},
    {"越秀区", 2, 0.5, Method::Table, "降雨历时 t"},
    {"越秀区", 2.5, 5, Method::Table, "重现期 P"},
    {"番禺区", 2, 5, Method::Table, "地区"},
    {"黄埔区", 2, 5, Method::Single, "地区"},
    {"增城区", 2.5, 5, Method::Interval, "地区"},
};

TEST(ComputeIntensity, RefusesInputsOutsideTheMethodNamingTheField)
{
    for (const RefusalCase &c : RefusalCases) {
        SCOPED_TRACE(std::string(c.district) + " P=" + std::to_string(c.P) +
                     " t=" + std::to_string(c.t) + " " +
                     std::string(tavrelon::design::MethodName(c.method)));
        const auto result = ComputeIntensity(District(c.district), c.P, c.t, c.method);
        ASSERT_FALSE(result);
        // rfind with position 0 matches only at the start, so this is a starts-with test on the
        // message.
        EXPECT_EQ(result.message().rfind(c.field, 0), 0u) << result.message();
        EXPECT_EQ(tavrelon::design::FieldLabel(result.field()), c.field);
    }
}

// When q is empty, only the words before the value are searched for, so the printed intensity is
// not pinned for that row. smallestText must be the exact four-significant-figure text the message
// prints.
struct NoRainCase {
    std::string_view district;
    double P;
    double t;
    Method method;
    std::string_view q; // what the formula gives
    double smallest;    // the smallest period named, worked out apart
    std::string_view smallestText;
};

// 1 + C·L(P) <= 0 below 10^(-1/C) (central group, lg) or e^(-1/C) (ln):
// 0.0052107, 0.17939 (花都区), 0.090370 (增城区), 0.075977 (从化区),
// 0.12235 (番禺区, 黄埔区), rounded up to four significant figures.
constexpr NoRainCase NoRainCases[] = {
    {"黄埔区", 0.1, 105.48, Method::Auto, "-6.784", 0.1224, "0.1224"},
    {"越秀区", 0.005, 5, Method::General, "-3.509", 0.005211, "0.005211"},
    {"花都区", 0.1, 60, Method::General, "", 0.1794, "0.1794"},
    {"增城区", 0.01, 300, Method::Auto, "-35.075", 0.09037, "0.09037"},
    {"从化区", 0.07, 10, Method::Auto, "", 0.07598, "0.07598"},
};

// Every row must fail on the period field and name the smallest period that still gives rain. The
// test then checks that the named period really is the threshold, to the last figure shown.
TEST(ComputeIntensity, RefusesAGeneralFormulaIntensityThatIsNoRain)
{
    for (const NoRainCase &c : NoRainCases) {
        SCOPED_TRACE(std::string(c.district) + " P=" + std::to_string(c.P));
        const auto refused = ComputeIntensity(District(c.district), c.P, c.t, c.method);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.field(), tavrelon::design::Field::Period);
        const std::string &message = refused.message();
        EXPECT_EQ(message.rfind("重现期 P：", 0), 0u) << message;
        EXPECT_NE(message.find("不大于 0"), std::string::npos) << message;
        EXPECT_NE(message.find("雨强为 " + std::string(c.q)), std::string::npos) << message;
        EXPECT_NE(message.find("重现期应不小于 " + std::string(c.smallestText) + " 年。"),
                  std::string::npos)
            << message;
        // The period named gives rain; one unit of its last figure less gives none.
        const auto at = ComputeIntensity(District(c.district), c.smallest, c.t, c.method);
        ASSERT_TRUE(at) << at.message();
        EXPECT_GT(at->value, 0);
        // unit is one step in the fourth significant figure. For 0.1794, floor(log10) is -1, so
        // unit is 1e-4 and 0.1793 must be refused. For 0.005211, floor(log10) is -3, so unit is
        // 1e-6 and 0.005210 must be refused.
        const double unit = std::pow(10.0, std::floor(std::log10(c.smallest)) - 3);
        EXPECT_FALSE(ComputeIntensity(District(c.district), c.smallest - unit, c.t, c.method));
    }
}

// 30 years is not a fixed period of the central group. The message must list every fixed period of
// that group, in ascending order and joined with the list separator.
TEST(ComputeIntensity, RefusalOfAFixedPeriodListsTheGroupsPeriods)
{
    const auto result = ComputeIntensity(District("越秀区"), 30, 5, Method::Single);
    ASSERT_FALSE(result);
    EXPECT_NE(result.message().find("0.25、0.33、0.5、1、2、3、5、10、20、50、100 年"),
              std::string::npos)
        << result.message();
}

// Full names, names without the suffix and pinyin are accepted. Pinyin matches whatever its case,
// and surrounding spaces are ignored. An inner space, a single character, a name not in the list
// or pinyin with a suffix is refused.
struct NameCase {
    std::string_view typed;
    std::string_view district; // empty: refused
};

constexpr NameCase NameCases[] = {
    {"越秀区", "越秀区"},
    {"越秀", "越秀区"},
    {"yuexiu", "越秀区"},
    {"YueXiu", "越秀区"},
    {" huadu ", "花都区"},
    {"从化", "从化区"},
    {"HUANGPU", "黄埔区"},
    {"zengcheng", "增城区"},
    {"越秀 区", ""},
    {"yue xiu", ""},
    {"", ""},
    {"广州", ""},
    {"越", ""},
    {"yuexiuqu", ""},
};

// A suggestion reads as the district name followed by its pinyin in full-width brackets. When
// suggested is empty, the message must list every district instead.
struct SlipCase {
    std::string_view typed;
    std::string_view suggested; // empty: no suggestion, the whole list
};

constexpr SlipCase SlipCases[] = {
    {"yuexui", "越秀区（yuexiu）"},
    {"Tianhequ", "天河区（tianhe）"},
    {"越绣区", "越秀区（yuexiu）"},
    {"haizu", "海珠区（haizhu）"},
    {"panyv", "番禺区（panyu）"},
    {"从化县", "从化区（conghua）"},
    {"广州", ""},
    {"beijing", ""},
    {"", ""},
};

// Every typed slip is refused. With a suggestion, the message must end with the question phrase
// naming it. Without one, the phrase must be absent and the list present, which is checked through
// the entry for 从化区.
TEST(FindDistrict, SuggestsTheNearestNameForASlip)
{
    for (const SlipCase &c : SlipCases) {
        SCOPED_TRACE(std::string(c.typed));
        const auto found = FindDistrict(c.typed);
        ASSERT_FALSE(found);
        const std::string &message = found.message();
        if (c.suggested.empty()) {
            EXPECT_EQ(message.find("是否指"), std::string::npos) << message;
            EXPECT_NE(message.find("从化区（conghua）"), std::string::npos) << message;
        } else {
            EXPECT_TRUE(message.ends_with("；是否指 " + std::string(c.suggested) + "？"))
                << message;
        }
    }
}

// Accepted names are compared by the canonical name on the returned district, so short and pinyin
// forms must resolve to the same entry as the full name.
TEST(FindDistrict, AcceptsFullShortAndPinyinNames)
{
    for (const NameCase &c : NameCases) {
        SCOPED_TRACE(std::string(c.typed));
        const auto found = FindDistrict(c.typed);
        if (c.district.empty()) {
            ASSERT_FALSE(found);
            // The whole list, or the suggestion of 越秀区 for a slip.
            EXPECT_NE(found.message().find("越秀区（yuexiu）"), std::string::npos)
                << found.message();
        } else {
            ASSERT_TRUE(found) << found.message();
            EXPECT_EQ((*found)->name, c.district);
        }
    }
}

// The lines are joined with newlines and then searched for fragments. These include the method's
// name, its log form, parameters printed to three decimals, the source document, and the
// extrapolation sentence at P 150 and 100.5. P 100 must carry no such sentence, so the published
// limit counts as within range.
TEST(ExplainIntensity, NamesTheParametersAndTheDocument)
{
    const auto &yuexiu = District("越秀区");
    struct Case {
        double P;
        double t;
        Method method;
        std::vector<std::string_view> fragments;
    };
    const Case cases[] = {
        {2,
         5,
         Method::General,
         {"总公式", "lg P", "A = 3618.427", "C = 0.438", "穗水〔2011〕214号"}},
        {2, 5, Method::Single, {"单一重现期公式", "A = 5920.317", "b = 14.646", "n = 0.815"}},
        {0.5, 5, Method::Interval, {"167·A1", "0.25～1.00 年", "A1 = ", "穗水规字〔2018〕5号"}},
        {10, 5, Method::Table, {"表列值", "10 年", "穗水〔2011〕214号"}},
        {150, 5, Method::Auto, {"总公式", "外推：重现期 150 年超出公布的 100 年"}},
        {100.5, 60, Method::General, {"外推：重现期 100.5 年"}},
    };
    for (const Case &c : cases) {
        std::string all;
        for (const std::string &line :
             tavrelon::design::ExplainIntensity(yuexiu, c.P, c.t, c.method))
            all += line + "\n";
        for (std::string_view fragment : c.fragments)
            EXPECT_NE(all.find(fragment), std::string::npos) << fragment << " not in\n" << all;
    }
    // 黄埔区 resolves to the general formula with ln P, and its explanation cites a different
    // document from the central group's.
    std::string huangpu;
    for (const std::string &line :
         tavrelon::design::ExplainIntensity(District("黄埔区"), 2, 5, Method::Auto))
        huangpu += line;
    EXPECT_NE(huangpu.find("穗水规划〔2014〕38 号"), std::string::npos) << huangpu;
    EXPECT_NE(huangpu.find("ln P"), std::string::npos) << huangpu;
    // Up to the published 100 years there is nothing to say.
    for (const double P : {2.0, 100.0})
        for (const std::string &line :
             tavrelon::design::ExplainIntensity(yuexiu, P, 5, Method::General))
            EXPECT_EQ(line.find("外推"), std::string::npos) << line;
}

} // namespace
