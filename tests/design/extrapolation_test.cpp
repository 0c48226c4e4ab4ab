// The one rule for values beyond the published 100 years and 200 minutes:
// the sentence on one value, the explanation that ends with it, and the one
// line under a table.
#include "intensity.h"
#include "table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace tavrelon;

const std::string PeriodOnly = "外推：重现期 1000 年超出公布的 100 年，此值由总公式外推，未经公布图表校核。";
const std::string DurationOnly =
    "外推：降雨历时 250 分钟超出公布的 200 分钟，此值由公式外推，未经公布图表校核。";
const std::string Both = "外推：重现期 1000 年超出公布的 100 年，降雨历时 250 分钟超出公布的 200 "
                         "分钟，此值由总公式外推，未经公布图表校核。";

struct NoteCase {
    double P;
    double t;
    std::string note; // "" within the published range
};

TEST(Extrapolation, OneSentenceNamesWhatIsBeyondAndNothingWithin)
{
    const NoteCase cases[] = {
        {100, 200, ""},
        {0.25, 1, ""},
        {99.99, 199.99, ""},
        {100.01, 200,
         "外推：重现期 100.01 年超出公布的 100 年，此值由总公式外推，未经公布图表校核。"},
        {1000, 10, PeriodOnly},
        {1000, 200, PeriodOnly},
        {100, 200.5,
         "外推：降雨历时 200.5 分钟超出公布的 200 分钟，此值由公式外推，未经公布图表校核。"},
        {2, 250, DurationOnly},
        {100, 250, DurationOnly},
        {1000, 250, Both},
    };
    for (const NoteCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "P = " << c.P << ", t = " << c.t);
        EXPECT_EQ(design::ExtrapolationNote(c.P, c.t), c.note);
    }
    // The sentence on a period alone, which the curves' labels use, is the
    // same sentence.
    EXPECT_EQ(design::ExtrapolationNote(1000), PeriodOnly);
}

struct ExplainCase {
    std::string_view district;
    double P;
    double t;
    std::string note;
};

// Through the values a front end shows: the value is computed, and its
// explanation ends with the sentence, whichever method gave it.
TEST(Extrapolation, AnExplanationEndsWithTheSentenceWhateverTheMethod)
{
    const ExplainCase cases[] = {
        {"越秀区", 100, 200, ""},   // the published table's last cell
        {"番禺区", 100, 200, ""},   // general formula only
        {"越秀区", 1000, 10, PeriodOnly},
        {"番禺区", 1000, 10, PeriodOnly},
        {"天河区", 5, 250, DurationOnly},   // the single-period formula
        {"天河区", 7.5, 250, DurationOnly}, // the interval formula
        {"番禺区", 5, 250, DurationOnly},   // the general formula
        {"天河区", 1000, 250, Both},
    };
    for (const ExplainCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.district << " P = " << c.P << ", t = " << c.t);
        const design::District &district = **design::FindDistrict(c.district);
        const auto q = design::ComputeIntensity(district, c.P, c.t);
        ASSERT_TRUE(q) << q.message();
        EXPECT_GT(q->value, 0);
        const auto lines = design::ExplainIntensity(district, c.P, c.t, q->method);
        ASSERT_FALSE(lines.empty());
        if (c.note.empty()) {
            for (const std::string &line : lines)
                EXPECT_EQ(line.find("外推"), std::string::npos) << line;
        } else {
            EXPECT_EQ(lines.back(), c.note);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), c.note), 1);
        }
    }
}

struct TableCase {
    std::vector<double> periods;
    std::vector<double> durations;
    std::string line;
};

TEST(Extrapolation, ATableHasOneLineNamingItsPeriodsAndDurationsBeyond)
{
    const TableCase cases[] = {
        {{2, 100}, {10, 200}, ""},
        {{2, 100, 100.01, 150}, {10, 200},
         "外推：重现期 100.01、150 年超出公布的 100 年，这些列由总公式外推，未经公布图表校核。"},
        {{2, 100}, {199, 200, 200.5, 250},
         "外推：降雨历时 200.5、250 分钟超出公布的 200 分钟，这些行由公式外推，未经公布图表校核。"},
        {{2, 1000}, {10, 250},
         "外推：重现期 1000 年超出公布的 100 年，降雨历时 250 分钟超出公布的 200 分钟，"
         "这些列与行由公式外推，未经公布图表校核。"},
    };
    const design::District &district = **design::FindDistrict("番禺区");
    for (const TableCase &c : cases) {
        const auto table = design::BuildTable(district, design::Method::Auto, c.periods, c.durations);
        ASSERT_TRUE(table) << table.message();
        EXPECT_EQ(design::TableExtrapolationNote(*table), c.line);
    }
}

TEST(Extrapolation, ManyRowsBeyondAreNamedByTheirEndsAndCount)
{
    std::vector<double> durations;
    for (int t = 1; t <= 400; ++t)
        durations.push_back(t);
    const std::vector<double> periods = {2};
    const auto table = design::BuildTable(**design::FindDistrict("越秀区"), design::Method::Auto,
                                          periods, durations);
    ASSERT_TRUE(table) << table.message();
    EXPECT_EQ(design::TableExtrapolationNote(*table),
              "外推：降雨历时 201、202 … 400 分钟（共 200 个）超出公布的 200 分钟，"
              "这些行由公式外推，未经公布图表校核。");
}

} // namespace
