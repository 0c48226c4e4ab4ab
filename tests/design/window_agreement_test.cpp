// For every input a calculator window accepts, the library's text is the
// text the window shows: both are compared as the report line the window
// composes through the engine.
#include "intensity.h"

#include "anomaly_lookup.h"
#include "general_formula.h"
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tavrelon;
using design::Method;

// The result line is the report's last line; earlier lines are not compared.
std::string ReportLine(const ResultReport &report)
{
    return report.back();
}

std::string TypedWindowLine(std::string_view district, const std::string &P, const std::string &t,
                            double q)
{
    return ReportLine(ComposeTypedReport(P, t, district, q));
}

// Parses the typed text as the window does. A refusal returns the message itself, so it shows up
// as a mismatched line.
std::string LibraryLine(const design::District &district, const std::string &P,
                        const std::string &t, Method method)
{
    const auto result = design::ComputeIntensity(district, ParseNumber(P), ParseNumber(t), method);
    if (!result)
        return result.message();
    return ReportLine(
        ComposeResultReport(ReportKind::Calculation, "", "", district.name, result->text));
}

// Typed texts as users type them: whole, decimal, fine fractions, full width.
const std::vector<std::string> &TypedPeriods()
{
    // Built once: hand-typed texts, including a full-width digit and an exponent, plus every 0.07
    // years from 0.25 to exactly 100 (25 + 7 · 1425 = 10 000 hundredths) written through
    // NumberText.
    static const std::vector<std::string> periods = [] {
        std::vector<std::string> texts = {"0.01", "0.333", "1.5", "２", "7.25",
                                          "33.3", "99.99", "120", "1e3"};
        for (int hundredths = 25; hundredths <= 10000; hundredths += 7)
            texts.push_back(NumberText(hundredths / 100.0));
        return texts;
    }();
    return periods;
}

// Includes fractional minutes, 333 beyond 200, and a full-width 0.5.
const std::vector<std::string> TypedDurations = {"1",  "2.5", "5",   "10",  "17.75", "45",
                                                 "60", "120", "200", "333", "０.５"};

TEST(WindowAgreement, GeneralFormulaCalculator)
{
    for (const design::District &district : design::Districts) {
        const GeneralParameters parameters = SelectGeneralParameters(district.general);
        for (const std::string &P : TypedPeriods()) {
            for (const std::string &t : TypedDurations) {
                const double p = ParseNumber(P), d = ParseNumber(t);
                // Only inputs the general-formula window accepts are compared; the rest are
                // skipped.
                if (CheckGeneralInputs(district.general, parameters, p, d) != InputFault::None)
                    continue;
                const double q = ComputeGeneralIntensity(district.general, parameters, p, d);
                // The window shows what its formula gives; the library refuses
                // an intensity that is no rain.
                if (!(q > 0)) {
                    const auto refused = design::ComputeIntensity(district, p, d, Method::General);
                    ASSERT_FALSE(refused) << district.name << " P=" << P << " t=" << t;
                    EXPECT_EQ(refused.field(), design::Field::Period);
                    continue;
                }
                ASSERT_EQ(LibraryLine(district, P, t, Method::General),
                          TypedWindowLine(district.name, P, t, q))
                    << district.name << " P=" << P << " t=" << t;
            }
        }
    }
}

// Only districts with published tables, and only periods the interval window classifies as
// Accepted, are compared, each at every typed duration.
TEST(WindowAgreement, IntervalCalculator)
{
    for (const design::District &district : design::Districts) {
        if (!design::HasPublishedTables(district))
            continue;
        for (const std::string &P : TypedPeriods()) {
            const PeriodCheck check = ClassifyIntervalPeriod(P, district.chosen);
            if (check.outcome != PeriodCheck::Outcome::Accepted)
                continue;
            const auto parameters =
                ComputeIntervalParameters(district.chosen, check.interval, ParseNumber(P));
            ASSERT_TRUE(parameters);
            for (const std::string &t : TypedDurations) {
                const double q = ComputeIntervalIntensity(*parameters, ParseNumber(t));
                ASSERT_EQ(LibraryLine(district, P, t, Method::Interval),
                          TypedWindowLine(district.name, P, t, q))
                    << district.name << " P=" << P << " t=" << t;
            }
        }
    }
}

// The chosen-input calculators: every district, offered period and minute.
TEST(WindowAgreement, SinglePeriodAndAnomalyCalculators)
{
    for (const design::District &district : design::Districts) {
        if (!design::HasPublishedTables(district))
            continue;
        const auto periods = SinglePeriodList(district.chosen);
        const auto anomalyChoices = AnomalyPeriodChoices(district.chosen);
        for (std::size_t period = 0; period < periods.size(); ++period) {
            const double P = periods[period]->years;
            // Where the lookup calculator offers the period, the table is its value.
            Position anomaly = -1;
            for (std::size_t i = 0; i < anomalyChoices.size(); ++i)
                if (anomalyChoices[i] == periods[period]->choiceText)
                    anomaly = static_cast<Position>(i);
            // Minutes run over every duration choice the window offers, starting at 1.
            for (std::int16_t minutes = 1; minutes <= DurationChoiceCount; ++minutes) {
                const auto single = design::ComputeIntensity(district, P, minutes, Method::Single);
                const auto table = design::ComputeIntensity(district, P, minutes, Method::Table);
                ASSERT_TRUE(single && table);
                ChosenResult singleWindow;
                const auto singleReport = ComposeChosenReport(
                    ReportKind::Calculation, singleWindow,
                    ComputeSinglePeriodIntensity(district.chosen, static_cast<Position>(period),
                                                 minutes),
                    periods[period]->reportLabel, minutes, district.name);
                EXPECT_EQ(ReportLine(ComposeResultReport(ReportKind::Calculation, "", "",
                                                         district.name, single->text)),
                          ReportLine(singleReport));
                EXPECT_EQ(single->value,
                          *ComputeSinglePeriodIntensity(district.chosen,
                                                        static_cast<Position>(period), minutes));
                // With no lookup series, the Table method must give the same text as the
                // single-period formula.
                if (anomaly < 0) {
                    EXPECT_EQ(table->text, single->text);
                    continue;
                }
                ChosenResult lookupWindow;
                const auto lookupReport =
                    ComposeChosenReport(ReportKind::Lookup, lookupWindow,
                                        LookupAnomalyIntensity(district.chosen, anomaly,
                                                               static_cast<Position>(minutes - 1)),
                                        periods[period]->reportLabel, minutes, district.name);
                EXPECT_EQ(ReportLine(ComposeResultReport(ReportKind::Lookup, "", "", district.name,
                                                         table->text)),
                          ReportLine(lookupReport));
            }
        }
    }
}

} // namespace
