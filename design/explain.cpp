/*
 * Explains how an intensity is obtained. ExplainIntensity resolves Auto the same way the
 * calculation does, then gives lines naming the method's formula, its parameters and its source
 * document. It appends a note when the period or the duration lies past the published limits. The
 * single and interval lines dereference the same parameter lookups the computation uses, so they
 * expect a district with published tables and a period that method accepts.
 */
#include "intensity.h"

#include "general_formula.h"
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"
#include "sources.h"
#include "storm.h"

namespace tavrelon::design {

// The storm tool refuses what the explanation calls extrapolated: one limit.
static_assert(LongestPublishedDuration == LongestStormMinutes);

namespace {

std::string Text(std::string_view view)
{
    return std::string(view);
}

std::string Number(double x)
{
    return NumberText(x);
}

std::string LawText(std::string_view name, const LogLaw &law)
{
    // Writes a law as base − slope·ln(P − shift), using the law's three numbers.
    return Text(name) + " = " + Number(law.base) + " − " + Number(law.slope) + "·ln(P − " +
           Number(law.shift) + ")";
}

std::string SourceLine(const District &district)
{
    std::string line = "出处：" + Text(DocumentOf(district).title);
    // Matched by general position, so the note follows whichever district sits at position 8 of
    // Districts.
    if (district.general == 8) // 黄埔区
        line += "（黄埔区与番禺区同用一组参数）";
    return line + "。";
}

std::vector<std::string> GeneralLines(const District &district)
{
    const GeneralParameters p = SelectGeneralParameters(district.general);
    // The central group's formula uses the common logarithm and the others use the natural one;
    // the written formula follows the same test.
    const bool lg = InCentralGroup(district.general);
    return {
        "方法：总公式（general）",
        std::string("公式：q = A(1 + C·") + (lg ? "lg P" : "ln P") + ") / (t + b)^n",
        "参数：A = " + Number(p.A) + "，C = " + Number(p.C) + "，b = " + Number(p.b) +
            "，n = " + Number(p.n),
        SourceLine(district),
    };
}

std::vector<std::string> SingleLines(const District &district, double P, std::string_view heading)
{
    const auto list = SinglePeriodList(district.chosen);
    Position position = 0;
    while (static_cast<std::size_t>(position) < list.size() &&
           list[static_cast<std::size_t>(position)]->years != P)
        ++position;
    // The row is dereferenced, so P must be one of the district's single periods.
    const SinglePeriodRow row = *SinglePeriodRowOf(district.chosen, position);
    return {
        Text(heading),
        "公式：q = A / (t + b)^n（重现期 " + PeriodLabel(P) + "）",
        "参数：A = " + Number(row.A) + "，b = " + Number(row.b) + "，n = " + Number(row.n),
        SourceLine(district),
    };
}

std::vector<std::string> IntervalLines(const District &district, double P)
{
    // Both lookups below are dereferenced, so P must fall in an interval.
    const Position interval = IntervalOfPeriod(P).value_or(-1);
    const IntervalCoefficientRow row = *IntervalRow(district.chosen, interval);
    const IntervalParameters p = *ComputeIntervalParameters(district.chosen, interval, P);
    std::vector<std::string> lines = {
        "方法：重现期区间公式（interval）",
        "公式：q = 167·A1 / (t + b)^n",
        "区间：" + Text(IntervalChoices[static_cast<std::size_t>(interval)]) + "，" +
            LawText("A1", row.A1) + "，" + LawText("b", row.b) + "，" + LawText("n", row.n),
        "参数：P = " + Number(P) + " 年时 A1 = " + Number(p.A1) + "，b = " + Number(p.b) +
            "，n = " + Number(p.n) + "（各取三位小数）",
        SourceLine(district),
    };
    // Extra note only for the district and interval pairs IntervalNoteApplies accepts.
    if (IntervalNoteApplies(district.chosen, interval))
        lines.push_back(Text(IntervalNote));
    return lines;
}

std::vector<std::string> TableLines(const District &district, double P, double t)
{
    // A period without its own published series has a table column equal to the single-period
    // formula, so those lines are reused under a table heading.
    if (!HasTabulatedSeries(district, P))
        return SingleLines(district, P,
                           "方法：按公布图表（table）；公布计算图表此列即单一重现期公式的计算值");
    return {
        "方法：按公布图表（table）",
        "取值：公布计算图表中重现期 " + PeriodLabel(P) + "、降雨历时 " + Number(t) +
            " 分钟的表列值（此列与单一重现期公式的计算值不同）",
        SourceLine(district),
    };
}

std::vector<std::string> MethodLines(const District &district, double P, double t, Method method)
{
    switch (method) {
    case Method::Table:
        return TableLines(district, P, t);
    case Method::Single:
        return SingleLines(district, P, "方法：单一重现期公式（single）");
    case Method::Interval:
        return IntervalLines(district, P);
    case Method::General:
    case Method::Auto:
        break;
    }
    // General and an unresolved Auto both end in the general formula's lines.
    return GeneralLines(district);
}

std::string PeriodBeyond(double P)
{
    return "重现期 " + Number(P) + " 年超出公布的 " + Number(LongestPublishedPeriod) + " 年";
}

std::string DurationBeyond(double t)
{
    return "降雨历时 " + Number(t) + " 分钟超出公布的 " + Number(LongestPublishedDuration) +
           " 分钟";
}

} // namespace

std::vector<std::string> ExplainIntensity(const District &district, double P, double t,
                                          Method method)
{
    // Resolved first so that the lines name the method actually used.
    if (method == Method::Auto)
        method = AutoMethod(district, P, t);
    std::vector<std::string> lines = MethodLines(district, P, t, method);
    // The note depends only on P and t, not on the method.
    if (std::string note = ExtrapolationNote(P, t); !note.empty())
        lines.push_back(std::move(note));
    return lines;
}

bool IsExtrapolatedPeriod(double P)
{
    // A period equal to the limit still counts as published; only larger ones are extrapolated.
    return P > LongestPublishedPeriod;
}

bool IsExtrapolatedDuration(double t)
{
    return t > LongestPublishedDuration;
}

std::string ExtrapolationNote(double P)
{
    return "外推：" + PeriodBeyond(P) + "，此值由总公式外推，未经公布图表校核。";
}

// Beyond 100 years only the general formula gives a value; beyond 200
// minutes alone any formula may have, so the sentence names none.
std::string ExtrapolationNote(double P, double t)
{
    const bool period = IsExtrapolatedPeriod(P);
    const bool duration = IsExtrapolatedDuration(t);
    // Both beyond gives one sentence naming both limits and the general formula. The period alone
    // reuses the one-argument note, and the duration alone names no formula. Neither gives an
    // empty text.
    if (period && duration)
        return "外推：" + PeriodBeyond(P) + "，" + DurationBeyond(t) +
               "，此值由总公式外推，未经公布图表校核。";
    if (period)
        return ExtrapolationNote(P);
    if (duration)
        return "外推：" + DurationBeyond(t) + "，此值由公式外推，未经公布图表校核。";
    return {};
}

} // namespace tavrelon::design
