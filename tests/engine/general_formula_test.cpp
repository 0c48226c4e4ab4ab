#include "general_formula.h"
#include "numeric_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

namespace tavrelon {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

TEST(SelectGeneralParameters, RowByDistrictPosition)
{
    // Each row is told apart by its A.
    struct Case {
        Position district;
        double A;
    };
    const Case cases[] = {
        {-1, 3618.427}, {0, 3618.427}, {3, 3618.427}, {5, 3618.427},  {6, 2017.873},
        {7, 2458.657},  {8, 2458.657}, {9, 2538.879}, {10, 2690.403}, {11, 2458.657},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SelectGeneralParameters(c.district).A, c.A) << c.district;
}

// Expected q: python3 with the constants above, in the engine's step order,
// e.g. L = math.log(2)/math.log(10); 3618.427*(1+0.438*L)/(5+11.259)**0.75;
// the texts are the rounded decimals of the printed q (none is near a tie).
// q is compared to the last bit: lg P taken with math.log10 gives another q
// for P = 20 and P = 0.001, and the shown figures must come from ln P / ln 10.
struct GeneralCase {
    Position district;
    double P;
    double t;
    double q;
    const char *text;
};

const GeneralCase GeneralCases[] = {
    {0, 2, 5, 505.81156385349044, "505.812"},     // 越秀区: lg P
    {-1, 100, 60, 276.7724491468222, "276.772"},  // no selection: central, lg P
    {3, 20, 5, 701.5488454712554, "701.549"},     // 天河区
    {6, 2, 5, 418.6907908830318, "418.691"},      // 花都区: ln P
    {9, 5, 10, 514.8677637249758, "514.868"},     // 增城区
    {10, 50, 120, 181.60673055451647, "181.607"}, // 从化区
    {7, 100, 1, 1412.2992401191761, "1412.299"},  // 番禺区
    {8, 100, 1, 1412.2992401191761, "1412.299"},  // 黄埔区 shares its row
    // P = 1 makes L zero: q = A / (t + b)^n in every group.
    {0, 1, 10, 365.47922172132047, "365.479"},
    {6, 1, 10, 241.12114501023194, "241.121"},
    {7, 1, 10, 272.328492402357, "272.328"},
    {9, 1, 10, 308.3915499449785, "308.392"},
    {10, 1, 10, 312.78310095410086, "312.783"},
    // A tiny P makes 1 + C·lg P negative, and the minus sign is shown.
    {0, 0.001, 5, -140.32307403647988, "-140.323"},
};

TEST(ComputeGeneralIntensity, WorkedExamples)
{
    for (const auto &c : GeneralCases) {
        SCOPED_TRACE(testing::Message()
                     << "district " << c.district << " P " << c.P << " t " << c.t);
        const double q =
            ComputeGeneralIntensity(c.district, SelectGeneralParameters(c.district), c.P, c.t);
        EXPECT_EQ(q, c.q) << std::setprecision(17) << q;
        EXPECT_EQ(IntensityText(q), c.text);
        EXPECT_EQ(CheckGeneralInputs(c.district, SelectGeneralParameters(c.district), c.P, c.t),
                  InputFault::None);
    }
}

TEST(ComputeGeneralIntensity, YuexiuReportForTwoYearsFiveMinutes)
{
    const double q = ComputeGeneralIntensity(0, SelectGeneralParameters(0), 2, 5);
    const ResultReport expected = {
        "〔计算条件〕",       "重现期：2 年；",
        "降雨历时：5 分钟。", "",
        "〔计算结果〕",       "在上述条件下，越秀区暴雨强度为：505.812 升/秒·公顷。",
    };
    EXPECT_EQ(ComposeResultReport(ReportKind::Calculation, TypedPeriodLine("2"),
                                  TypedDurationLine("5"), ElevenDistricts[0], IntensityText(q)),
              expected);
}

TEST(ComputeGeneralIntensity, PanyuAndHuangpuAgreeEverywhere)
{
    const double periods[] = {0.3, 1, 2.5, 37, 100};
    const double durations[] = {0, 1, 17.5, 200};
    for (double P : periods)
        for (double t : durations)
            EXPECT_EQ(ComputeGeneralIntensity(7, SelectGeneralParameters(7), P, t),
                      ComputeGeneralIntensity(8, SelectGeneralParameters(8), P, t))
                << P << " " << t;
}

TEST(CheckGeneralInputs, FaultsOutsideTheFormula)
{
    const GeneralParameters central = SelectGeneralParameters(0);
    // A made-up row whose q overflows for a tiny t + b; the real rows cannot
    // get there with doubles.
    const GeneralParameters huge{1e300, 0.4, 0, 0.75};
    struct Case {
        Position district;
        GeneralParameters parameters;
        double P;
        double t;
        InputFault fault;
    };
    const Case cases[] = {
        {0, central, 0, 5, InputFault::PeriodNotPositive},
        {0, central, -2, 5, InputFault::PeriodNotPositive},
        {6, SelectGeneralParameters(6), 0, 5, InputFault::PeriodNotPositive},
        {0, central, std::nan(""), 5, InputFault::PeriodNotPositive},
        {0, central, Infinity, 5, InputFault::PeriodTooLarge},
        {0, central, 2, -11.259, InputFault::DurationOutsideFormula}, // t + b = 0
        {0, central, 2, -20, InputFault::DurationOutsideFormula},
        {0, central, 2, Infinity, InputFault::DurationOutsideFormula},
        {0, central, 2, -Infinity, InputFault::DurationOutsideFormula},
        {0, central, 2, std::nan(""), InputFault::DurationOutsideFormula},
        {9, huge, 1, 1e-40, InputFault::DurationOutsideFormula},
        {0, central, 2, 5, InputFault::None},
        {0, central, 1e308, 5, InputFault::None},
        {0, central, 2, 0, InputFault::None},
        {0, central, 0.001, 5, InputFault::None}, // negative q is still a value
        {9, huge, 1, 1e-10, InputFault::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckGeneralInputs(c.district, c.parameters, c.P, c.t), c.fault)
            << "district " << c.district << " P " << c.P << " t " << c.t;
}

} // namespace
} // namespace tavrelon
