// tavrelon-cli table: the calculation table of a district, or of all of them.
#include "command.h"

#include "output.h"
#include "table_request.h"

#include <memory>

namespace tavrelon::cli {
namespace {

// The shared TableRequest carries the district, method and lists. The fields left here concern
// only how the table is written.
struct TableOptions {
    TableRequest request;
    std::string format;
    std::string output;
    bool bom = false;
    bool logAxes = false;
};

constexpr writers::Format TableFormats[] = {writers::Format::Csv, writers::Format::Markdown,
                                            writers::Format::Xlsx, writers::Format::Pdf};

// Checks the format and destination before any table is built, so a bad -o costs no computation.
int Run(const TableOptions &options)
{
    const auto format =
        ChooseFormat(options.format, options.output, TableFormats, writers::Format::Csv);
    if (!format)
        return Fail(UsageError, format.message());
    if (const auto destination = CheckDestination(options.output, *format); !destination)
        return Fail(UsageError, destination.message());
    // Every error from BuildTables is a usage error.
    const auto tables = BuildTables(options.request);
    if (!tables)
        return Fail(UsageError, tables.message());
    // All districts' tables go to one artifact, so --all still gives a single output.
    return WriteArtifact(options.output, writers::TablesArtifact{*tables, options.logAxes}, *format,
                         {.bom = options.bom});
}

} // namespace

Subcommand RegisterTable(CLI::App &app)
{
    auto options = std::make_shared<TableOptions>();
    CLI::App *sub = app.add_subcommand("table", "输出暴雨强度计算表（行为降雨历时，列为重现期）");
    // true adds --all, which only this command offers among the callers of AddTableOptions.
    AddTableOptions(*sub, options->request, true);
    sub->add_option("--format", options->format,
                    "csv、md、xlsx 或 pdf；默认按 -o 的扩展名，否则 csv");
    sub->add_option("-o,--output", options->output, "输出文件；省略或 - 为标准输出");
    sub->add_flag("--bom", options->bom, "CSV 前加 UTF-8 BOM，供中文 Windows 上的 Excel 直接打开");
    sub->add_flag("--log", options->logAxes, "XLSX 与 PDF 中的曲线图用对数坐标");
    sub->footer("示例：tavrelon-cli table 越秀区 --format csv > 越秀区.csv\n"
                "      tavrelon-cli table --all -o 暴雨强度计算表.xlsx\n"
                "      tavrelon-cli table huadu --periods 2,5,10 --durations 5-60/5 --format md");
    return {sub, [options] { return Run(*options); }};
}

} // namespace tavrelon::cli
