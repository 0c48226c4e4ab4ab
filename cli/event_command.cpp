// tavrelon-cli event: a rain-gauge record in, the heaviest rain of each
// duration and its return period out.
#include "command.h"

#include "gauge_record.h"
#include "input_file.h"
#include "number_list.h"
#include "output.h"
#include "picture.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace tavrelon::cli {
namespace {

// durations and step stay text until ReadSeriesTexts parses them, so empty means default.
struct EventOptions {
    std::string district;
    std::string input = "-";
    std::string durations;
    std::string step;
    std::string label = "end";
    std::string format;
    std::string output;
    std::string size = DefaultPictureSizeText();
    bool extrapolate = false;
    bool bom = false;
    bool explain = false;
};

constexpr writers::Format EventFormats[] = {writers::Format::Csv,  writers::Format::Markdown,
                                            writers::Format::Xlsx, writers::Format::Pdf,
                                            writers::Format::Svg,  writers::Format::Png};

struct LabelInfo {
    std::string_view name;
    design::DepthLabel label;
};

// Any --label value not in this table is rejected in ParseSeriesOptions, and the message lists
// both accepted words.
constexpr LabelInfo Labels[] = {{"end", design::DepthLabel::End},
                                {"start", design::DepthLabel::Start}};

// The scan's messages name the step and the durations by their options.
std::string_view OptionWording(design::Field field)
{
    switch (field) {
    case design::Field::Step:
        return "--step";
    case design::Field::Durations:
        return "--durations";
    default:
        return design::FieldLabel(field);
    }
}

design::Outcome<design::SeriesOptions> ParseSeriesOptions(const EventOptions &options)
{
    design::SeriesOptions defaults;
    defaults.wording = OptionWording;
    defaults.extrapolate = options.extrapolate;
    // Series errors come back before the label is checked, so a bad --durations is reported first.
    auto series = design::ReadSeriesTexts(std::move(defaults), options.durations, options.step);
    if (!series)
        return series;
    const auto label = std::find_if(std::begin(Labels), std::end(Labels),
                                    [&](const LabelInfo &l) { return l.name == options.label; });
    if (label == std::end(Labels))
        return design::Failure{
            "--label：应为 end（读数为截至其时刻的雨量）或 start（自其时刻起），“" + options.label +
            "”不是。"};
    series->label = label->label;
    return series;
}

// Formats drawn by the render backend are the picture ones. Only they need a size.
bool IsPicture(writers::Format format)
{
    return writers::InfoOf(format).backend == writers::Backend::Render;
}

// Every argument is checked before the input is opened, so mistakes show up before reading
// standard input.
int Run(const EventOptions &options)
{
    const auto district = design::FindDistrict(options.district);
    if (!district)
        return Fail(UsageError, district.message());
    const auto format =
        ChooseFormat(options.format, options.output, EventFormats, writers::Format::Csv);
    if (!format)
        return Fail(UsageError, format.message());
    if (const auto destination = CheckDestination(options.output, *format); !destination)
        return Fail(UsageError, destination.message());
    writers::WriteOptions write{.bom = options.bom};
    // --size is parsed only for pictures, so a bad size does not fail a CSV or table output.
    if (IsPicture(*format)) {
        const auto size = ParsePictureSize(options.size);
        if (!size)
            return Fail(UsageError, size.message());
        write.size = *size;
    }
    const auto series = ParseSeriesOptions(options);
    if (!series)
        return Fail(UsageError, series.message());
    FileSource input(options.input);
    if (const auto opened = input.open(); !opened)
        return Fail(UsageError, opened.message());
    if (input.fd() == STDIN_FILENO && ::isatty(STDIN_FILENO))
        Complain("event：从标准输入读取雨量序列（CSV），以 Ctrl-D 结束；或给出文件名。");

    // The district's formulas are applied while reading; the last argument tells the reader
    // whether a picture is wanted.
    const auto report = batch::ReadGaugeRecord(input, **district, *series, IsPicture(*format));
    for (const std::string &fault : report.faults)
        Complain(fault);
    // More faulty rows can exist than faults listed; the rest are reported only as a count.
    if (report.faultyRows > report.faults.size())
        Complain("……另有 " + std::to_string(report.faultyRows - report.faults.size()) +
                 " 行有误。");
    // A message that stands alone is printed without the input file's name before it.
    if (!report.event)
        return Fail(UsageError, (report.standsAlone ? "" : InputName(options.input) + "：") +
                                    report.event.message());
    // The summary goes to standard error, leaving standard output for the artifact.
    Complain("event：" + design::SeriesSummary(*report.event));
    if (options.explain) {
        std::string lines;
        // The lines are gathered first so the explanation is written in one piece.
        for (const std::string &line : design::ExplainEvent(*report.event))
            lines += line + '\n';
        std::cerr << lines << std::flush;
    }
    return WriteArtifact(options.output, writers::EventArtifact{*report.event}, *format, write);
}

} // namespace

Subcommand RegisterEvent(CLI::App &app)
{
    // Shared so that the option bindings and the run closure outlive this call together.
    auto options = std::make_shared<EventOptions>();
    CLI::App *sub = app.add_subcommand(
        "event", "一段雨量计记录中各历时的最大雨量、起止时刻、平均雨强及其重现期");
    // Required positionals make the parser reject a call without a district or series before Run
    // starts.
    sub->add_option("DISTRICT", options->district, "地区：越秀区、越秀或 yuexiu")->required();
    sub->add_option("SERIES", options->input,
                    "雨量序列 CSV：每行一个时刻与该时段的雨量（毫米），等步长；"
                    "UTF-8 或 GB18030；- 为标准输入")
        ->required();
    sub->add_option("--durations", options->durations,
                    "历时（分钟，逗号分隔），各为步长的整数倍，至多 200；默认 5,10,15,20,30,45,60,"
                    "90,120,150,180 中为步长整数倍者")
        ->option_text("LIST");
    sub->add_option("--step", options->step, "步长（分钟）；默认取前两个读数的时间差")
        ->option_text("MIN");
    sub->add_option("--label", options->label,
                    "读数的时刻：end 为该时段的终点（多数雨量计如此），start 为起点")
        ->capture_default_str();
    sub->add_flag("--extrapolate", options->extrapolate,
                  "超出 0.25～100 年时给出外推值（前加 ~），做法同 period");
    sub->add_option("--format", options->format,
                    "csv、md、xlsx、pdf、svg 或 png；默认按 -o 的扩展名，否则 csv");
    sub->add_option("-o,--output", options->output, "输出文件，写完才出现；省略或 - 为标准输出");
    sub->add_option("--size", options->size, "图片尺寸，宽x高（像素）")->capture_default_str();
    sub->add_flag("--bom", options->bom, "CSV 前加 UTF-8 BOM，供中文 Windows 上的 Excel 直接打开");
    sub->add_flag("--explain", options->explain, "在标准错误上说明窗口的取法与重现期的求法");
    sub->footer(
        "序列的列按表头找：time 或 时间，depth、rain 或 "
        "雨量；没有表头时第一列为时间、第二列为雨量。\n"
        "时间如 2026-06-01 08:05、2026/6/1 8:05 或 ISO 8601。缺少的时刻与空的雨量按缺测计，\n"
        "跨缺测的窗口不计；雨量为负或不是数、时间重复、倒序或步长不规则的行逐行指出（至多 10 "
        "行），\n"
        "此时不给出结果：最大雨量可能正落在这些行里。\n"
        "退出码：0 完成；2 参数或序列有误；1 其他失败。\n"
        "示例：tavrelon-cli event 越秀区 雨量站.csv\n"
        "      tavrelon-cli event tianhe 雨量站.csv --durations 10,30,60 -o 天河区.xlsx\n"
        "      tavrelon-cli event 花都区 雨量站.csv -o 花都区过程.png");
    return {sub, [options] { return Run(*options); }};
}

} // namespace tavrelon::cli
