// tavrelon-cli q: one intensity, as the calculator windows show it.
#include "command.h"

#include "intensity.h"
#include "number_list.h"
#include "runoff.h"

#include <iostream>
#include <memory>
#include <optional>

namespace tavrelon::cli {
namespace {

// Holds the raw argument texts filled in by CLI11; Run parses and checks them only after parsing
// has finished.
struct IntensityOptions {
    std::string district;
    std::string period;
    std::string duration;
    std::string method = "auto";
    // psi and area stay unset unless given, so Run can require both or neither.
    std::optional<std::string> psi;
    std::optional<std::string> area;
    bool explain = false;
};

int Run(const IntensityOptions &options)
{
    const auto district = design::FindDistrict(options.district);
    if (!district)
        return Fail(UsageError, district.message());
    const auto P = design::ParseStrictNumber(options.period, "重现期 P");
    if (!P)
        return Fail(UsageError, P.message());
    const auto t = design::ParseStrictNumber(options.duration, "降雨历时 t");
    if (!t)
        return Fail(UsageError, t.message());
    const auto method = design::ParseMethod(options.method);
    if (!method)
        return Fail(UsageError, "--method：" + method.message());
    // If only one of the pair is given, the message names the missing one: `--psi 0.9` alone fails
    // on `--area`.
    if (options.psi.has_value() != options.area.has_value())
        return Fail(UsageError, std::string(options.psi ? "--area" : "--psi") +
                                    "：设计流量 Q = ψ·q·F 要同时给出 --psi 与 --area。");
    std::optional<double> psi;
    std::optional<double> area;
    // area is known to be set here, because the check above made the two options agree.
    if (options.psi) {
        const auto parsedPsi = design::ParseStrictNumber(*options.psi, "径流系数 ψ");
        if (!parsedPsi)
            return Fail(UsageError, parsedPsi.message());
        const auto parsedArea = design::ParseStrictNumber(*options.area, "汇水面积 F");
        if (!parsedArea)
            return Fail(UsageError, parsedArea.message());
        psi = *parsedPsi;
        area = *parsedArea;
    }
    // All inputs are checked before any computing. A range error from the computation is still
    // reported as a usage error.
    const auto q = design::ComputeIntensity(**district, *P, *t, *method);
    if (!q)
        return Fail(UsageError, q.message());
    // The intensity's text goes first, and the flow is built from the same result q, so Q uses the
    // three-decimal value shown on this line.
    std::string out = q->text + '\n';
    if (psi) {
        const auto flow = design::ComputeDesignFlow(*q, *psi, *area);
        if (!flow)
            return Fail(UsageError, flow.message());
        out += "Q = " + flow->text + " 升/秒\n";
    }
    // The explanation uses q->method, the method actually chosen, so `--method auto` is explained
    // as whatever it resolved to.
    if (options.explain)
        for (const std::string &line : design::ExplainIntensity(**district, *P, *t, q->method))
            out += line + '\n';
    // Output is built whole and flushed once; a failed stream state then becomes exit code
    // Failure.
    std::cout << out << std::flush;
    return std::cout ? Success : Fail(Failure, "写入标准输出失败。");
}

} // namespace

Subcommand RegisterIntensity(CLI::App &app)
{
    // The options are shared with the returned callback, so they outlive this function and are
    // filled in when app parses.
    auto options = std::make_shared<IntensityOptions>();
    CLI::App *sub =
        app.add_subcommand("q", "计算一个暴雨强度 q（升/秒·公顷），三位小数，与计算窗口显示的一致");
    sub->add_option("DISTRICT", options->district, "地区：越秀区、越秀或 yuexiu")->required();
    sub->add_option("P", options->period, "重现期 P（年）")->required();
    sub->add_option("T", options->duration, "降雨历时 t（分钟）")->required();
    sub->add_option(
           "--method", options->method,
           "方法：auto（自动，取最精确的来源）、table（按公布图表）、single（单一重现期公式）、"
           "interval（重现期区间公式）、general（总公式）")
        ->capture_default_str();
    sub->add_option("--psi", options->psi,
                    "径流系数 ψ（0 < ψ ≤ 1）；与 --area 一起给出时，第二行为设计流量 Q");
    sub->add_option("--area", options->area,
                    "汇水面积 F（公顷，> 0）；Q = ψ·q·F（升/秒），q 取上一行的三位小数");
    sub->add_flag("--explain", options->explain, "其后列出所用方法、公式、参数与出处");
    sub->footer("示例：tavrelon-cli q 越秀区 2 5 --method general      （输出 505.812）\n"
                "      tavrelon-cli q huadu 30 10 --explain\n"
                "      tavrelon-cli q 天河区 5 10 --psi 0.9 --area 2.5   （第二行：Q = … 升/秒）");
    // The callback is run only by main, and only when this subcommand was the one parsed.
    return {sub, [options] { return Run(*options); }};
}

} // namespace tavrelon::cli
