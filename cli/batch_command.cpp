// tavrelon-cli batch: a CSV of rows in, the same rows out with q, the method
// used, the design flow Q, an extrapolation column and an error column;
// streamed, no row lost.
#include "command.h"

#include "batch.h"
#include "chunk_threads.h"
#include "input_file.h"
#include "output.h"

#include <memory>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrelon::cli {
namespace {

// This one constant names the flag and is also passed to SummaryLine, so the summary names the
// same option.
constexpr std::string_view StopOption = "--stop-on-error";

// "-" means standard input. An empty output path means standard output, as the help text says.
struct BatchCommandOptions {
    std::string input = "-";
    std::string output;
    std::string method = "auto";
    bool bom = false;
    bool stopOnError = false;
};

// Holds only a reference, so the StreamedOutput must outlive it. In Run it is declared first.
class OutputSink final : public batch::ByteSink {
public:
    explicit OutputSink(StreamedOutput &output) : output_(output) {}
    bool write(std::string_view bytes) override { return output_.write(bytes); }

private:
    StreamedOutput &output_;
};

// Writing the result over the input would lose the input if anything failed
// on the way; the rename would also hide it from a reader still at work.
bool SameFile(int inputFd, const std::string &outputPath)
{
    // Matches by device and inode, so another path to the same file is caught too. Only a regular
    // input counts, and an output that does not exist yet makes stat fail, giving false.
    struct stat in {};
    struct stat out {};
    return ::fstat(inputFd, &in) == 0 && S_ISREG(in.st_mode) &&
           ::stat(outputPath.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

int Run(const BatchCommandOptions &options)
{
    // CSV is the only format, so an output path with another extension is rejected here.
    constexpr writers::Format Written[] = {writers::Format::Csv};
    if (const auto format = ChooseFormat({}, options.output, Written, writers::Format::Csv);
        !format)
        return Fail(UsageError, format.message());
    const auto method = design::ParseMethod(options.method);
    if (!method)
        return Fail(UsageError, "--method：" + method.message());
    FileSource input(options.input);
    if (const auto opened = input.open(); !opened)
        return Fail(UsageError, opened.message());
    // Checked before the output is opened, so the input is not touched.
    if (!IsStdout(options.output) && SameFile(input.fd(), options.output))
        return Fail(UsageError,
                    "-o：输出文件“" + options.output + "”就是输入文件；请写到另一个文件。");
    // Without this notice, an interactive run with no file would seem to hang while waiting for
    // standard input.
    if (input.fd() == STDIN_FILENO && ::isatty(STDIN_FILENO))
        Complain(
            "batch：从标准输入读取 CSV，以 Ctrl-D 结束；或给出文件名：tavrelon-cli batch 管段.csv");

    // Opened only after every argument check, so a usage error creates no output.
    StreamedOutput output(options.output);
    if (const int opened = output.open(); opened != Success)
        return opened;
    OutputSink sink(output);
    batch::BatchOptions batchOptions;
    batchOptions.method = *method;
    batchOptions.byteOrderMark = options.bom;
    batchOptions.stopOnError = options.stopOnError;
    // The rows computed on the other cores while this thread reads; the
    // output is the same byte for byte.
    const unsigned cores = std::thread::hardware_concurrency();
    // The lambda lets report stay const across both calls. ChunkThreads is destroyed when the
    // lambda returns, joining its threads before the report is read.
    const batch::BatchReport report = [&] {
        if (cores < 2)
            return batch::RunBatch(input, sink, batchOptions);
        ChunkThreads threads(cores);
        return batch::RunBatch(input, sink, batchOptions, threads);
    }();

    // Appended to failure messages so the user learns that the named file was not created; nothing
    // commits on those paths.
    const std::string notWritten =
        IsStdout(options.output) ? "" : "未写出“" + options.output + "”。";
    // Unusable input and read failures exit 2, write failures exit 1, and a stop on the first bad
    // row exits 3 without committing.
    switch (report.status) {
    case batch::BatchStatus::Unusable:
        return Fail(UsageError, InputName(options.input) + "：" + report.message);
    case batch::BatchStatus::ReadFailed:
        return Fail(UsageError,
                    report.message + (IsStdout(options.output) ? "输出不完整。" : notWritten));
    case batch::BatchStatus::WriteFailed:
        return Fail(Failure, output.failureMessage());
    case batch::BatchStatus::Stopped:
        Complain(batch::SummaryLine(report, StopOption) + notWritten);
        return RowErrors;
    case batch::BatchStatus::RowErrors:
    case batch::BatchStatus::AllComputed:
        break;
    }
    // Only complete runs reach commit, so a named output file exists only when every row was
    // written.
    if (const int committed = output.commit(); committed != Success)
        return committed;
    Complain(batch::SummaryLine(report, StopOption));
    // Rows with errors still produce a committed output, but the exit code is 3.
    return report.status == batch::BatchStatus::AllComputed ? Success : RowErrors;
}

} // namespace

Subcommand RegisterBatch(CLI::App &app)
{
    // Shared so that the option bindings and the run closure both refer to the same object after
    // this function returns.
    auto options = std::make_shared<BatchCommandOptions>();
    CLI::App *sub = app.add_subcommand(
        "batch", "逐行计算 CSV 表中的暴雨强度 q 与设计流量 Q = ψ·q·F，原样保留每一行并在其后加列");
    sub->add_option("INPUT", options->input,
                    "CSV 文件（UTF-8，可带 BOM；或 GB18030，即中文 Excel 另存的 CSV）；"
                    "省略或 - 为标准输入");
    sub->add_option("-o,--output", options->output,
                    "输出的 CSV 文件（UTF-8），写完才出现；省略或 - 为标准输出");
    sub->add_option("--method", options->method,
                    "没有“方法”列或其为空的行所用的方法：auto、table、single、interval、general")
        ->capture_default_str();
    sub->add_flag("--bom", options->bom, "输出前加 UTF-8 BOM，供中文 Windows 上的 Excel 直接打开");
    sub->add_flag(std::string(StopOption), options->stopOnError,
                  "遇到第一个出错的行即停止（退出码 3；给了 -o 时不写出文件）");
    sub->footer("列按表头的名称找，次序不限，不分大小写：\n"
                "  必需：district 或 地区；P 或 重现期（年）；t、降雨历时 或 历时（分钟）\n"
                "  可选：method 或 方法；psi 或 径流系数；area 或 汇水面积（公顷）\n"
                "其他列原样保留。每行之后加 q（升/秒·公顷）、method（所用方法）、\n"
                "Q（升/秒，给出 ψ 与 F 时）、extrapolation（P 超过 100 年或 t 超过 200 分钟时\n"
                "说明此值为公式外推，值照常给出）与 error（出错时的原因和行号）。\n"
                "退出码：0 每行都算出；3 有的行出错（输出仍然完整）；2 输入不能用；1 其他失败。\n"
                "示例：tavrelon-cli batch docs/pipe_segments.csv -o 结果.csv --bom");
    return {sub, [options] { return Run(*options); }};
}

} // namespace tavrelon::cli
