// tavrelon-cli curves: the intensity-duration-frequency curves as a picture.
#include "command.h"

#include "number_list.h"
#include "output.h"
#include "picture.h"
#include "table_request.h"

#include <memory>

namespace tavrelon::cli {
namespace {

// size starts as the default text and is parsed only in Run, so the help can show it.
struct CurvesOptions {
    TableRequest request;
    bool logAxes = false;
    std::string size = DefaultPictureSizeText();
    std::string format;
    std::string output;
};

constexpr writers::Format PictureFormats[] = {writers::Format::Svg, writers::Format::Png,
                                              writers::Format::Pdf};

// Arguments are checked before any tables are built, and the destination before anything is drawn.
int Run(const CurvesOptions &options)
{
    const auto format =
        ChooseFormat(options.format, options.output, PictureFormats, writers::Format::Svg);
    if (!format)
        return Fail(UsageError, format.message());
    // Checking the destination against the format before drawing stops a bad -o from wasting the
    // work.
    if (const auto destination = CheckDestination(options.output, *format); !destination)
        return Fail(UsageError, destination.message());
    const auto size = ParsePictureSize(options.size);
    if (!size)
        return Fail(UsageError, size.message());
    const auto tables = BuildTables(options.request);
    if (!tables)
        return Fail(UsageError, tables.message());
    // Only the first table from BuildTables is drawn.
    return WriteArtifact(options.output, writers::CurvesArtifact{tables->front(), options.logAxes},
                         *format, {.size = *size});
}

} // namespace

Subcommand RegisterCurves(CLI::App &app)
{
    // Shared so that the option bindings and the run closure outlive this call together.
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
