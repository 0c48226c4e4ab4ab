// tavrelon-cli storm: a design storm hyetograph, as a table, a SWMM fragment
// or a picture.
#include "command.h"

#include "number_list.h"
#include "output.h"
#include "picture.h"
#include "storm.h"

#include <iostream>
#include <memory>

namespace tavrelon::cli {
namespace {

// Every numeric option stays text until Build, so each parse error names its argument.
struct StormOptions {
    std::string district;
    std::string period;
    std::string duration;
    std::string step;
    std::string peak;
    // chicago is the default pattern, and capture_default_str shows it in the help.
    std::string pattern = "chicago";
    std::string format;
    std::string output;
    std::string size = DefaultPictureSizeText();
    bool bom = false;
    bool explain = false;
};

// One list serves both the table and the picture outputs. The Render backend among these decides
// whether a size is parsed.
constexpr writers::Format StormFormats[] = {writers::Format::Csv,      writers::Format::Swmm,
                                            writers::Format::Markdown, writers::Format::Svg,
                                            writers::Format::Png,      writers::Format::Pdf};

// Validates in a fixed order: district, P, duration, step, peak, pattern. The first failure is
// returned alone.
design::Outcome<design::Storm> Build(const StormOptions &options)
{
    // DISTRICT is a required positional, so this always parses real text.
    const auto district = design::FindDistrict(options.district);
    if (!district)
        return district.failure();
    const auto P = design::ParseStrictNumber(options.period, "重现期 P");
    if (!P)
        return P.failure();
    const auto duration = design::ParseStrictNumber(options.duration, "降雨历时 T（--duration）");
    if (!duration)
        return duration.failure();
    const auto step = design::ParseStrictNumber(options.step, "时间步长 Δt（--step）");
    if (!step)
        return step.failure();
    const auto peak = design::ParseStrictNumber(options.peak, "雨峰系数 r（--peak）");
    if (!peak)
        return peak.failure();
    // Only the pattern's message gets the --pattern prefix added here. The number parsers name
    // their argument themselves.
    const auto pattern = design::ParseStormPattern(options.pattern);
    if (!pattern)
        return design::Failure{"--pattern：" + pattern.message()};
    // FindDistrict yields a pointer, hence the double dereference. BuildStorm does the checks that
    // involve several values together.
    return design::BuildStorm(**district, {*P, *duration, *step, *peak, *pattern});
}

int Run(const StormOptions &options)
{
    // Format and destination are checked before the storm is built, so a bad -o fails fast.
    const auto format =
        ChooseFormat(options.format, options.output, StormFormats, writers::Format::Csv);
    if (!format)
        return Fail(UsageError, format.message());
    if (const auto destination = CheckDestination(options.output, *format); !destination)
        return Fail(UsageError, destination.message());
    const auto storm = Build(options);
    if (!storm)
        return Fail(UsageError, storm.message());
    // The explanation goes to stderr so that stdout holds the result alone.
    if (options.explain) {
        // The lines are gathered into one string and written in one go, then flushed. The
        // explanation is printed even when the write below fails.
        std::string lines;
        for (const std::string &line : design::ExplainStorm(*storm))
            lines += line + '\n';
        std::cerr << lines << std::flush;
    }
    writers::WriteOptions write{.bom = options.bom};
    // A size is parsed only for render formats. A bad --size does not stop a CSV, SWMM or Markdown
    // write.
    if (writers::InfoOf(*format).backend == writers::Backend::Render) {
        const auto size = ParsePictureSize(options.size);
        if (!size)
            return Fail(UsageError, size.message());
        write.size = *size;
    }
    return WriteArtifact(options.output, writers::StormArtifact{*storm}, *format, write);
}

} // namespace

Subcommand RegisterStorm(CLI::App &app)
{
    auto options = std::make_shared<StormOptions>();
    CLI::App *sub = app.add_subcommand(
        "storm", "设计暴雨过程（芝加哥雨型或交替区块雨型）：逐时段雨量与雨强，可导出 SWMM 雨量计");
    sub->add_option("DISTRICT", options->district, "地区：越秀区、越秀或 yuexiu")->required();
    sub->add_option("P", options->period, "重现期 P（年）")->required();
    sub->add_option("--duration", options->duration, "降雨历时 T（分钟），至多 200，为 Δt 的整数倍")
        ->option_text("T")
        ->required();
    sub->add_option("--step", options->step, "时间步长 Δt（分钟），不小于 1")
        ->option_text("DT")
        ->required();
    // --peak is required and has no default, as its help explains.
    sub->add_option("--peak", options->peak,
                    "雨峰系数 r，在 0 与 1 之间，雨峰位于 r·T；无默认值：r 是当地雨型的统计值，"
                    "我国城市的公布值多在 0.3 至 0.5 之间，请按所用资料给出")
        ->option_text("R")
        ->required();
    sub->add_option("--pattern", options->pattern,
                    "雨型：chicago（芝加哥）或 alternating-block（交替区块）")
        ->capture_default_str();
    sub->add_option("--format", options->format,
                    "csv、swmm、md、svg、png 或 pdf；默认按 -o 的扩展名（.inp 为 swmm），否则 csv");
    sub->add_option("-o,--output", options->output, "输出文件；省略或 - 为标准输出");
    sub->add_option("--size", options->size, "图片尺寸，宽x高（像素）")->capture_default_str();
    sub->add_flag("--bom", options->bom, "CSV 前加 UTF-8 BOM，供中文 Windows 上的 Excel 直接打开");
    sub->add_flag("--explain", options->explain,
                  "在标准错误上列出输入、所用公式与参数、总雨量与雨峰");
    sub->footer(
        "示例：tavrelon-cli storm 越秀区 50 --duration 180 --step 5 --peak 0.4 -o 越秀区.csv\n"
        "      tavrelon-cli storm yuexiu 50 --duration 120 --step 5 --peak 0.4 "
        "--pattern alternating-block --format swmm\n"
        "      tavrelon-cli storm huadu 10 --duration 60 --step 1 --peak 0.35 -o 花都区.png");
    return {sub, [options] { return Run(*options); }};
}

} // namespace tavrelon::cli
