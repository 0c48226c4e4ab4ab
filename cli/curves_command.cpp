// tavrelon-cli curves: the intensity-duration-frequency curves as a picture.
#include "command.h"

#include "module_api.h"
#include "number_list.h"
#include "output.h"
#include "table_request.h"

#include <memory>

namespace tavrelon::cli {
namespace {

struct CurvesOptions {
    TableRequest request;
    bool logAxes = false;
    std::string size = "960x640";
    std::string format;
    std::string output;
};

constexpr Format PictureFormats[] = {Format::Svg, Format::Png, Format::Pdf};
constexpr int MinSide = 200;
constexpr int MaxSide = 8000;

design::Outcome<std::pair<int, int>> ParseSize(const std::string &text)
{
    const auto cross = text.find_first_of("xX×");
    const design::Failure failure{"--size：“" + text + "”应为 宽x高（像素），各在 " +
                                  std::to_string(MinSide) + " 至 " + std::to_string(MaxSide) +
                                  " 之间，如 960x640。"};
    if (cross == std::string::npos)
        return failure;
    const std::size_t after = text.compare(cross, 2, "×") == 0 ? cross + 2 : cross + 1;
    const auto width = design::ParseStrictNumber(text.substr(0, cross), "--size");
    const auto height = design::ParseStrictNumber(text.substr(after), "--size");
    if (!width || !height)
        return failure;
    const auto whole = [](double x) {
        return x >= MinSide && x <= MaxSide && static_cast<int>(x) == x;
    };
    if (!whole(*width) || !whole(*height))
        return failure;
    return std::pair{static_cast<int>(*width), static_cast<int>(*height)};
}

PictureKind KindOf(Format format)
{
    switch (format) {
    case Format::Png:
        return PictureKind::Png;
    case Format::Pdf:
        return PictureKind::Pdf;
    default:
        return PictureKind::Svg;
    }
}

int Run(const CurvesOptions &options)
{
    const auto format = ChooseFormat(options.format, options.output, PictureFormats, Format::Svg);
    if (!format)
        return Fail(UsageError, format.message());
    if (const auto destination = CheckDestination(options.output, *format); !destination)
        return Fail(UsageError, destination.message());
    const auto size = ParseSize(options.size);
    if (!size)
        return Fail(UsageError, size.message());
    const auto tables = BuildTables(options.request);
    if (!tables)
        return Fail(UsageError, tables.message());
    const auto module = LoadRenderModule();
    if (!module)
        return Fail(Failure, module.message());
    const auto bytes = (*module)->curves(tables->front(), options.logAxes, size->first,
                                         size->second, KindOf(*format));
    if (!bytes)
        return Fail(Failure, bytes.message());
    return Deliver(options.output, *bytes);
}

} // namespace

Subcommand RegisterCurves(CLI::App &app)
{
    auto options = std::make_shared<CurvesOptions>();
    CLI::App *sub = app.add_subcommand("curves", "绘制暴雨强度—历时—重现期曲线（SVG、PNG 或 PDF）");
    AddTableOptions(*sub, options->request, false);
    sub->add_flag("--log", options->logAxes, "对数坐标");
    sub->add_option("--size", options->size, "图片尺寸，宽x高（像素）")->capture_default_str();
    sub->add_option("--format", options->format, "svg、png 或 pdf；默认按 -o 的扩展名，否则 svg");
    sub->add_option("-o,--output", options->output, "输出文件；省略或 - 为标准输出");
    sub->footer(
        "示例：tavrelon-cli curves 越秀区 -o 越秀区曲线.svg\n"
        "      tavrelon-cli curves huadu --periods 1,10,100 --log --size 1200x800 -o 花都区.png");
    return {sub, [options] { return Run(*options); }};
}

} // namespace tavrelon::cli
