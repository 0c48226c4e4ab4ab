/*
 * Checks that the design flow Q is ψ times the intensity as shown, read back from its
 * three-decimal text, times F. Where that text differs from the unrounded q, Q follows the text.
 * Invalid ψ, invalid F, and a product too large for a double are refused, each naming its field.
 */
#include "runoff.h"

#include <gtest/gtest.h>

namespace {

using namespace tavrelon::design;

struct FlowCase {
    std::string_view district;
    double P, t, psi, area;
    std::string_view q;
    std::string_view flow; // ψ·F times the q shown, to three decimals
};

// Where the unrounded q and the shown q give different texts, Q follows the
// shown one: 0.9 × 504.615 × 1.5 = 681.23025, while the unrounded q gives
// 681.2309.
constexpr FlowCase FlowCases[] = {
    {"越秀区", 5, 10, 0.9, 1.5, "504.615", "681.230"},
    {"天河区", 3, 10, 0.65, 1.2, "465.897", "363.400"},
    {"番禺区", 2, 20, 0.6, 4.5, "263.403", "711.188"},
    {"越秀区", 5, 13.2, 0.75, 1.6, "456.937", "548.324"},
};

TEST(ComputeDesignFlow, MultipliesTheShownIntensity)
{
    for (const FlowCase &c : FlowCases) {
        SCOPED_TRACE(std::string(c.district) + " P=" + std::to_string(c.P));
        const auto q = ComputeIntensity(**FindDistrict(c.district), c.P, c.t);
        ASSERT_TRUE(q) << q.message();
        ASSERT_EQ(q->text, c.q);
        const auto flow = ComputeDesignFlow(*q, c.psi, c.area);
        ASSERT_TRUE(flow) << flow.message();
        EXPECT_EQ(flow->text, c.flow);
        // Compared with ==, so the value must equal ψ times the parsed shown text times F,
        // multiplied in exactly this order.
        EXPECT_EQ(flow->value, c.psi * std::stod(std::string(c.q)) * c.area);
    }
}

TEST(ComputeDesignFlow, RefusalsNameTheirField)
{
    // The value 504.6155 differs from its shown text "504.615". Only ψ and F vary across the
    // cases.
    const Intensity q{504.6155, "504.615", Method::Table};
    struct Case {
        double psi, area;
        Field field;
        std::string_view starts;
    };
    // ψ of 0 or 1.2 and F of 0 or −2 are refused. With ψ = 1 and F = 1e308, ψ·q·F exceeds the
    // largest double, and that refusal is laid on F.
    const Case cases[] = {
        {0, 1, Field::Psi, "径流系数 ψ："},      {1.2, 1, Field::Psi, "径流系数 ψ："},
        {0.5, 0, Field::Area, "汇水面积 F："},   {0.5, -2, Field::Area, "汇水面积 F："},
        {1, 1e308, Field::Area, "汇水面积 F："}, // Q beyond any double
    };
    for (const Case &c : cases) {
        const auto flow = ComputeDesignFlow(q, c.psi, c.area);
        ASSERT_FALSE(flow);
        EXPECT_EQ(flow.field(), c.field);
        // rfind(starts, 0) == 0 is a starts-with test on the message.
        EXPECT_EQ(flow.message().rfind(c.starts, 0), 0u) << flow.message();
    }
}

} // namespace
