// tavrelon-cli period: the return period of one observed rain.
#include "command.h"

#include "number_list.h"
#include "return_period.h"

#include <iostream>
#include <memory>
#include <optional>

namespace tavrelon::cli {
namespace {

// The option of each observed unit, in the order of design::ObservedUnits.
constexpr std::array<std::string_view, design::ObservedUnits.size()> UnitOptions = {
    "--depth", "--intensity", "--q"};

// Holds raw argument texts filled in by CLI11; Run checks that exactly one of the observed values
// was given.
struct PeriodOptions {
    std::string district;
    std::string duration;
    // One per observed unit, in the order of design::ObservedUnits.
    std::array<std::optional<std::string>, design::ObservedUnits.size()> observed;
    // With this flag, FindReturnPeriod may return a value outside the 0.25 to 100 year range
    // instead of failing or clamping.
    bool extrapolate = false;
    bool explain = false;
};

// Checks the district and t first, then works out which observed option was given, then parses its
// value and searches for the return period.
int Run(const PeriodOptions &options)
{
    const auto district = design::FindDistrict(options.district);
    if (!district)
        return Fail(UsageError, district.message());
    const auto t = design::ParseStrictNumber(options.duration, "降雨历时 t");
    if (!t)
        return Fail(UsageError, t.message());
    // given keeps the first option found, and a second one fails naming both. For example,
    // `--depth 95 --q 400` reports `--q` against `--depth`.
    std::optional<std::size_t> given;
    for (std::size_t i = 0; i < options.observed.size(); ++i) {
        if (!options.observed[i])
            continue;
        if (given)
            return Fail(UsageError, std::string(UnitOptions[i]) + "：与 " +
                                        std::string(UnitOptions[*given]) + " 只能给出一个。");
        given = i;
    }
    if (!given)
        return Fail(UsageError, "观测值：请给出 --depth（毫米）、--intensity（毫米/小时）或 "
                                "--q（升/秒·公顷）之一。");
    // given indexes ObservedUnits and UnitOptions alike, so the unit and the option name match.
    const design::ObservedUnitInfo &unit = design::ObservedUnits[*given];
    // The field name joins the option and its unit label, for example "--depth" followed by the
    // label, so a parse error names both.
    const std::string field = std::string(UnitOptions[*given]) + " " + std::string(unit.label);
    const auto value = design::ParseObservedValue(*options.observed[*given], field);
    if (!value)
        return Fail(UsageError, value.message());
    // The value is combined with its unit and t by ObservedIntensity before the search, so the
    // three options reach FindReturnPeriod in one form.
    const auto period = design::FindReturnPeriod(
        **district, *t, design::ObservedIntensity(*value, unit.unit, *t), options.extrapolate);
    if (!period)
        return Fail(UsageError, period.message());
    std::string out = design::ReturnPeriodText(*period) + '\n';
    // The explanation is built from the found period, so it describes the same interval and
    // formula as the line above.
    if (options.explain)
        for (const std::string &line : design::ExplainReturnPeriod(**district, *t, *period))
            out += line + '\n';
    // Output is flushed once, whole; a failed stream state becomes exit code Failure.
    std::cout << out << std::flush;
    return std::cout ? Success : Fail(Failure, "写入标准输出失败。");
}

} // namespace

Subcommand RegisterPeriod(CLI::App &app)
{
    // Shared with the returned callback, so the options outlive this function and hold parsed
    // values when Run is called.
    auto options = std::make_shared<PeriodOptions>();
    CLI::App *sub = app.add_subcommand(
        "period", "一场实测降雨的重现期（年）：由历时 t 内的雨量或平均雨强反求暴雨公式的 P");
    sub->add_option("DISTRICT", options->district, "地区：越秀区、越秀或 yuexiu")->required();
    sub->add_option("T", options->duration, "降雨历时 t（分钟），大于 0，不大于 200")->required();
    // Help and Names run in the order of ObservedUnits, like UnitOptions, so entry i of each
    // describes the same option.
    constexpr std::array<std::string_view, design::ObservedUnits.size()> Help = {
        "t 内的雨量（毫米）", "t 内的平均雨强（毫米/小时）", "t 内的平均雨强（升/秒·公顷）"};
    constexpr std::array<std::string_view, design::ObservedUnits.size()> Names = {"MM", "MM_PER_H",
                                                                                  "L_S_HA"};
    for (std::size_t i = 0; i < design::ObservedUnits.size(); ++i)
        sub->add_option(std::string(UnitOptions[i]), options->observed[i], std::string(Help[i]))
            ->option_text(std::string(Names[i]));
    sub->add_flag("--extrapolate", options->extrapolate,
                  "超出 0.25～100 年时也给出外推值（前加 ~），至多 500 年：番禺、黄埔、增城用"
                  "总公式，其余地区把 10～100 年的参数律延至 100 年以上");
    sub->add_flag("--explain", options->explain, "其后列出所用公式、区间与反算的雨强");
    sub->footer("输出重现期（年，两位小数），或 <0.25、>100（超出公式的适用范围）。\n"
                "有重现期区间公式的八个地区按区间公式的参数律（不修约）反求，"
                "番禺区、黄埔区、增城区按总公式。\n"
                "示例：tavrelon-cli period 越秀区 60 --depth 95.4\n"
                "      tavrelon-cli period huadu 30 --intensity 140 --explain\n"
                "      tavrelon-cli period 增城区 120 --q 400 --extrapolate");
    // main runs this callback only when "period" was the subcommand parsed.
    return {sub, [options] { return Run(*options); }};
}

} // namespace tavrelon::cli
