#include "intensity.h"

#include "general_formula.h"
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"
#include "sources.h"

namespace tavrelon::design {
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
    return Text(name) + " = " + Number(law.base) + " − " + Number(law.slope) + "·ln(P − " +
           Number(law.shift) + ")";
}

std::string SourceLine(const District &district)
{
    std::string line = "出处：" + Text(DocumentOf(district).title);
    if (district.general == 8) // 黄埔区
        line += "（黄埔区与番禺区同用一组参数）";
    return line + "。";
}

std::vector<std::string> GeneralLines(const District &district, double P)
{
    const GeneralParameters p = SelectGeneralParameters(district.general);
    const bool lg = InCentralGroup(district.general);
    std::vector<std::string> lines = {
        "方法：总公式（general）",
        std::string("公式：q = A(1 + C·") + (lg ? "lg P" : "ln P") + ") / (t + b)^n",
        "参数：A = " + Number(p.A) + "，C = " + Number(p.C) + "，b = " + Number(p.b) +
            "，n = " + Number(p.n),
        SourceLine(district),
    };
    if (IsExtrapolatedPeriod(P))
        lines.push_back(ExtrapolationNote(P));
    return lines;
}

std::vector<std::string> SingleLines(const District &district, double P, std::string_view heading)
{
    const auto list = SinglePeriodList(district.chosen);
    Position position = 0;
    while (static_cast<std::size_t>(position) < list.size() &&
           list[static_cast<std::size_t>(position)]->years != P)
        ++position;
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
    if (IntervalNoteApplies(district.chosen, interval))
        lines.push_back(Text(IntervalNote));
    return lines;
}

std::vector<std::string> TableLines(const District &district, double P, double t)
{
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

} // namespace

std::vector<std::string> ExplainIntensity(const District &district, double P, double t,
                                          Method method)
{
    if (method == Method::Auto)
        method = AutoMethod(district, P, t);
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
    return GeneralLines(district, P);
}

bool IsExtrapolatedPeriod(double P)
{
    return P > LongestPublishedPeriod;
}

std::string ExtrapolationNote(double P)
{
    return "外推：重现期 " + Number(P) + " 年超出公布的 " + Number(LongestPublishedPeriod) +
           " 年，此值由总公式外推，未经公布图表校核。";
}

} // namespace tavrelon::design
