/*
 * Turns a press or a focus change in a calculator window into a Response: the report lines, an
 * optional notice, and flags that tell the window to empty its boxes or redirect. The general
 * press parses the typed texts, checks them and composes a report that echoes those texts. The
 * chosen-input calculator maps box positions either to the single-period formula or to the table
 * lookup. The interval calculator keeps the last accepted period text and its interval between
 * calls. Press computes from that interval and re-checks the period text when it differs, and
 * picking a district discards it.
 */
#include "calculator_press.h"

#include "anomaly_lookup.h"
#include "general_formula.h"
#include "input_fault.h"
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"

namespace tavrelon {
namespace {

// The district box's text at a position; a position outside the list
// names no district.
template <std::size_t N>
std::string_view DistrictText(const std::array<std::string_view, N> &districts, Position district)
{
    if (district < 0 || static_cast<std::size_t>(district) >= N)
        return {};
    return districts[static_cast<std::size_t>(district)];
}

// The report is cleared before the computation, so a refused input leaves
// the list empty behind its message.
Response Refuse(InputFault fault)
{
    Response response;
    response.report = ResultReport{};
    response.notice = Notice{InputFaultMessage(fault), NoticeIcon::Exclamation};
    return response;
}

} // namespace

Response PressGeneral(Position district, std::string_view periodText,
                      std::string_view durationText)
{
    // An empty box gives a default Response, whereas a refusal explicitly sets an empty report
    // beside its notice.
    if (periodText.empty() || durationText.empty())
        return {};
    const double P = ParseNumber(periodText);
    const double t = ParseNumber(durationText);
    const GeneralParameters parameters = SelectGeneralParameters(district);
    // The district's parameters are selected before the check, since the accepted range of P and t
    // depends on them.
    if (const InputFault fault = CheckGeneralInputs(district, parameters, P, t);
        fault != InputFault::None)
        return Refuse(fault);
    Response response;
    response.report =
        ComposeTypedReport(periodText, durationText, DistrictText(ElevenDistricts, district),
                           ComputeGeneralIntensity(district, parameters, P, t));
    return response;
}

std::vector<std::string_view> ChosenCalculator::PeriodChoices(Position district) const
{
    return kind_ == ChosenCalculatorKind::SinglePeriod ? SinglePeriodChoices(district)
                                                       : AnomalyPeriodChoices(district);
}

ResultReport ChosenCalculator::Press(Position district, Position period, Position duration)
{
    // Position d of the duration box stands for d + 1 minutes.
    const auto minutes = static_cast<std::int16_t>(duration + 1);
    const bool single = kind_ == ChosenCalculatorKind::SinglePeriod;
    const std::optional<double> value =
        single ? ComputeSinglePeriodIntensity(district, period, minutes)
               : LookupAnomalyIntensity(district, period, duration);
    const std::optional<std::string_view> label =
        single ? SinglePeriodLabel(district, period) : AnomalyPeriodLabel(district, period);
    // value and label may be nullopt for a position the district does not offer; they are passed
    // on unchanged.
    return ComposeChosenReport(single ? ReportKind::Calculation : ReportKind::Lookup, saved_, value,
                               label, minutes, DistrictText(EightDistricts, district));
}

Response IntervalCalculator::PickDistrict()
{
    // The check depends on the district's group: nothing stays accepted.
    acceptedPeriodText_.clear();
    Response response;
    response.report = ResultReport{};
    response.emptyPeriodText = true;
    response.emptyDurationText = true;
    return response;
}

Response IntervalCalculator::LeavePeriodText(Position district, std::string_view periodText)
{
    using Outcome = PeriodCheck::Outcome;
    const PeriodCheck check = ClassifyIntervalPeriod(periodText, district);
    Response response;
    switch (check.outcome) {
    case Outcome::EmptyText:
        break;
    case Outcome::Accepted:
        // interval_ and acceptedPeriodText_ change together; Press compares the text to tell
        // whether interval_ still belongs to P.
        interval_ = check.interval;
        acceptedPeriodText_ = periodText;
        response.interval = interval_;
        break;
    case Outcome::OutOfRange:
    // Both refusals empty the period box and the report, but only a fixed period asks the window
    // to redirect, under a question icon.
    case Outcome::FixedPeriod: {
        const bool fixed = check.outcome == Outcome::FixedPeriod;
        response.notice = fixed ? Notice{IntervalRedirectMessage, NoticeIcon::Question}
                                : Notice{IntervalRangeMessage, NoticeIcon::Exclamation};
        response.emptyPeriodText = true;
        response.report = ResultReport{};
        response.redirect = fixed;
        break;
    }
    }
    return response;
}

Response IntervalCalculator::Press(Position district, std::string_view periodText,
                                   std::string_view durationText)
{
    if (periodText.empty() || durationText.empty())
        return {};
    Response response;
    // A period text typed since the last check (the focus never left the
    // box) is checked first, so the interval always holds P.
    if (periodText != acceptedPeriodText_) {
        response = LeavePeriodText(district, periodText);
        // A refusal returns with its notice and emptied box, and no computation follows.
        if (!response.interval)
            return response;
    }
    response.report = ResultReport{};
    const double P = ParseNumber(periodText);
    const double t = ParseNumber(durationText);
    const auto parameters = ComputeIntervalParameters(district, interval_, P);
    // Without parameters, the cleared report goes back without a notice.
    if (!parameters)
        return response;
    if (const InputFault fault = CheckIntervalDuration(*parameters, t); fault != InputFault::None) {
        // Only the notice of the refusal is taken, so the response keeps the interval that
        // LeavePeriodText may have set.
        response.notice = Refuse(fault).notice;
        return response;
    }
    ResultReport report =
        ComposeTypedReport(periodText, durationText, DistrictText(EightDistricts, district),
                           ComputeIntervalIntensity(*parameters, t));
    // The note follows the report lines, and only for the district and interval pairs that
    // IntervalNoteApplies accepts.
    if (IntervalNoteApplies(district, interval_))
        report.emplace_back(IntervalNote);
    response.report = std::move(report);
    return response;
}

} // namespace tavrelon
