// tavrelon-cli pipes: a storm sewer network in, its 雨水管渠水力计算表 out,
// with its longitudinal profile and a model EPA SWMM 5 runs.
#include "command.h"

#include "input_file.h"
#include "number_list.h"
#include "output.h"
#include "picture.h"
#include "sewer_reader.h"
#include "sewer_writers.h"
#include "text_writers.h"

#include <memory>
#include <optional>
#include <unistd.h>

namespace tavrelon::cli {
namespace {

// Holds the pipes options as raw text. Each one is parsed and checked only in Run and
// ReadSettings, so all messages come from one place and name the option.
struct PipesOptions {
    std::string input = "-";
    std::string district;
    std::string period;
    std::string t1;
    std::string roughness;
    std::string minVelocity;
    std::string maxVelocity;
    std::string cover;
    std::string leastDiameter;
    std::string leastSlope;
    std::string diameters;
    std::string profile; // FROM:TO, or "" for the longest path
    // Points at the --profile option so Run can ask whether it was given. A bare --profile leaves
    // profile empty, so the string alone cannot tell it from an absent option.
    const CLI::Option *profileOption = nullptr;
    std::string inp;
    std::string format;
    std::string output;
    // Starts with the default size text, which capture_default_str then shows in the help.
    std::string size = DefaultPictureSizeText();
    bool bom = false;
};

constexpr writers::Format TableFormats[] = {writers::Format::Csv, writers::Format::Markdown,
                                            writers::Format::Xlsx, writers::Format::Pdf};
constexpr writers::Format ProfileFormats[] = {writers::Format::Svg, writers::Format::Png,
                                              writers::Format::Pdf};
// Every format pipes can write. Whether the output is the table or the profile picture is decided
// later in Run.
constexpr writers::Format AnyFormat[] = {writers::Format::Csv,  writers::Format::Markdown,
                                         writers::Format::Xlsx, writers::Format::Pdf,
                                         writers::Format::Svg,  writers::Format::Png};

// The settings' sentences name them by their options.
std::string_view OptionOf(design::SewerSetting setting)
{
    // Maps each setting to the flag the user typed, so sentences from the design code can name the
    // option to correct.
    switch (setting) {
    case design::SewerSetting::District:
        return "--district";
    case design::SewerSetting::Period:
        return "-P";
    case design::SewerSetting::T1:
        return "--t1";
    case design::SewerSetting::Roughness:
        return "--n";
    case design::SewerSetting::MinVelocity:
        return "--vmin";
    case design::SewerSetting::MaxVelocity:
        return "--vmax";
    case design::SewerSetting::Cover:
        return "--cover";
    case design::SewerSetting::LeastDiameter:
        return "--dmin";
    case design::SewerSetting::LeastSlope:
        return "--imin";
    case design::SewerSetting::Diameters:
        return "--diameters";
    }
    return {};
}

design::Outcome<design::SewerSettings> ReadSettings(const PipesOptions &options)
{
    design::SewerSettings settings;
    if (!options.district.empty()) {
        const auto district = design::FindDistrict(options.district);
        if (!district)
            return design::Failure{"--district：" + district.message()};
        settings.district = *district;
    }
    // Each pair binds an option's text to the settings field it overwrites. Assigning through the
    // reference fills settings in place, and a field whose text is skipped keeps its default.
    const std::pair<const std::string &, double &> numbers[] = {
        {options.period, settings.period},
        {options.t1, settings.t1},
        {options.roughness, settings.roughness},
        {options.minVelocity, settings.minVelocity},
        {options.maxVelocity, settings.maxVelocity},
        {options.cover, settings.cover},
        {options.leastDiameter, settings.leastDiameter},
        {options.leastSlope, settings.leastSlope},
    };
    // Must list the settings in the same order as numbers. Named[k] names the option for
    // numbers[k] in messages and picks out Period.
    constexpr design::SewerSetting Named[] = {
        design::SewerSetting::Period,        design::SewerSetting::T1,
        design::SewerSetting::Roughness,     design::SewerSetting::MinVelocity,
        design::SewerSetting::MaxVelocity,   design::SewerSetting::Cover,
        design::SewerSetting::LeastDiameter, design::SewerSetting::LeastSlope};
    for (std::size_t k = 0; k < std::size(numbers); ++k) {
        const auto &[text, value] = numbers[k];
        // An empty -P is not skipped but handed to the parser. Any other empty option leaves its
        // default in place.
        if (text.empty() && Named[k] != design::SewerSetting::Period)
            continue; // the default; P has none
        // Returns at the first text that does not parse, so at most one such error is reported per
        // run.
        const auto parsed = design::ParseStrictNumber(text, OptionOf(Named[k]));
        if (!parsed)
            return parsed.failure();
        value = *parsed;
    }
    // A diameter series is parsed only when given. Otherwise the series already in SewerSettings
    // stays.
    if (!options.diameters.empty()) {
        auto series = design::ParseDiameterSeries(options.diameters, OptionOf);
        if (!series)
            return series.failure();
        settings.diameters = std::move(*series);
    }
    // Runs only after every field holds its final value, given or default. The check sees the same
    // settings the design will use.
    if (const auto checked = design::CheckSewerSettings(settings, OptionOf); !checked)
        return checked.failure();
    return settings;
}

// The table's CSV a thousand rows at a time: a network of 10⁵ segments
// need not be held twice, once designed and once as text.
int StreamCsv(const std::string &outputPath, const design::SewerTable &table, bool bom)
{
    // With 2500 rows, the passes start at 0, 1024 and 2048, one write each.
    constexpr std::size_t RowsAtOnce = 1024;
    StreamedOutput output(outputPath);
    if (const int opened = output.open(); opened != Success)
        return opened;
    // The BOM is put at the start of the first piece only. Each piece is cleared after it is
    // written, so the BOM never repeats.
    std::string piece = bom ? std::string(writers::Utf8Bom) : std::string();
    // The from == 0 test forces at least one pass, so an empty table still gets one AppendSewerCsv
    // call and one write.
    for (std::size_t from = 0; from == 0 || from < table.rows.size(); from += RowsAtOnce) {
        writers::AppendSewerCsv(table, from, from + RowsAtOnce, piece);
        // On a failed write, returns without commit, so the output is not committed.
        if (!output.write(piece))
            return Fail(Failure, output.failureMessage());
        piece.clear();
    }
    // Only here does the streamed output become final. Its result is the command's code for this
    // step.
    return output.commit();
}

// Checks every argument before touching the input: format, destination, size, --profile, then the
// settings. A usage error never waits for a large network to be read.
int Run(const PipesOptions &options)
{
    const bool profileAsked = options.profileOption->count() > 0;
    auto format = ChooseFormat(options.format, options.output, AnyFormat, writers::Format::Csv);
    if (!format)
        return Fail(UsageError, format.message());
    // A render format gives the profile picture. A PDF counts as a picture only with --profile;
    // without it, the PDF is the table.
    const bool picture = writers::InfoOf(*format).backend == writers::Backend::Render &&
                         (*format != writers::Format::Pdf || profileAsked);
    // --profile with csv, md or xlsx is refused, since those formats carry only the table.
    if (profileAsked && !picture)
        return Fail(UsageError, "--profile：纵断面图输出为 svg、png 或 pdf，不输出为 " +
                                    std::string(writers::InfoOf(*format).name) +
                                    "；请用 -o 纵断面.svg 或 --format。");
    if (const auto destination = CheckDestination(options.output, *format); !destination)
        return Fail(UsageError, destination.message());
    writers::WriteOptions write{.bom = options.bom};
    if (picture) {
        // --size is parsed only for pictures, so a bad --size is ignored when the output is a
        // table.
        const auto size = ParsePictureSize(options.size);
        if (!size)
            return Fail(UsageError, size.message());
        write.size = *size;
    }
    std::string profileFrom, profileTo;
    if (!options.profile.empty()) {
        // "Y1:Y9" gives Y1 and Y9, and "Y1" gives Y1 and an empty end. ":Y9" is rejected by the
        // empty start below.
        const std::size_t colon = options.profile.find(':');
        profileFrom = options.profile.substr(0, colon);
        if (colon != std::string::npos)
            profileTo = options.profile.substr(colon + 1);
        if (profileFrom.empty())
            return Fail(UsageError, "--profile：应为 起点检查井 或 起点:终点，如 Y1:Y9。");
    }
    auto settings = ReadSettings(options);
    if (!settings)
        return Fail(UsageError, settings.message());

    FileSource input(options.input);
    if (const auto opened = input.open(); !opened)
        return Fail(UsageError, opened.message());
    // Gives the hint only when the input is a terminal; piped or redirected input reads silently.
    if (input.fd() == STDIN_FILENO && ::isatty(STDIN_FILENO))
        Complain("pipes：从标准输入读取管段表（CSV），以 Ctrl-D 结束；或给出文件名。");
    auto read = batch::ReadSewerNetwork(input);
    if (!read.table)
        return Fail(UsageError, InputName(options.input) + "：" + read.table.message());
    design::SewerTable &table = *read.table;
    // Without --district, the table must have a district column. When the header cannot be mapped
    // at all, this check is skipped.
    if (settings->district == nullptr) {
        std::vector<std::string_view> header(table.header.begin(), table.header.end());
        const auto columns = batch::MapSewerColumns(header);
        if (columns && !(*columns)[batch::SewerColumn::District])
            return Fail(UsageError, "--district：管段表没有“地区”列，要用 --district 给出地区。");
    }
    // The settings move into the table so the writers and the summary see what the design used.
    table.settings = std::move(*settings);
    table.design = design::DesignSewers(table.segments, table.settings);
    // True only when every segment got a design. This drives both the --inp refusal and the exit
    // code.
    const bool allDesigned = table.design.designed == table.segments.size();

    std::optional<design::SewerProfile> profile;
    // The profile is also built for a table PDF, which gets a pointer to it. A failure is fatal
    // only for a picture; a table PDF then goes without the profile.
    if (picture || *format == writers::Format::Pdf) {
        auto built = design::BuildSewerProfile(table, profileFrom, profileTo);
        if (built)
            profile = std::move(*built);
        else if (picture)
            return Fail(UsageError, "--profile：" + built.message());
    }

    int code = Success;
    if (!options.inp.empty()) {
        // A partial design writes no SWMM model but goes on to write the table, and the run ends
        // with RowErrors.
        if (!allDesigned) {
            Complain("--inp：有 " + std::to_string(table.segments.size() - table.design.designed) +
                     " 段未能设计，不写出 SWMM 模型。");
            code = RowErrors;
        } else if (const int written = WriteArtifact(options.inp, writers::SewerArtifact{table},
                                                     writers::Format::Swmm, {});
                   written != Success) {
            return written;
        }
    }
    // A picture gets the profile. A CSV table is streamed in pieces. Every other table format gets
    // the whole table, with the profile when one was built.
    const int written =
        picture ? WriteArtifact(options.output, writers::ProfileArtifact{*profile}, *format, write)
        : *format == writers::Format::Csv
            ? StreamCsv(options.output, table, options.bom)
            : WriteArtifact(options.output,
                            writers::SewerArtifact{table, profile ? &*profile : nullptr}, *format,
                            write);
    if (written != Success)
        return written;
    // The summary is reported only after the output has been written.
    Complain("pipes：" + design::SewerSummary(table));
    // A run that designed everything keeps code, which is Success here. Otherwise it returns
    // RowErrors, even though the table is complete.
    return allDesigned ? code : RowErrors;
}

} // namespace

Subcommand RegisterPipes(CLI::App &app)
{
    // Shared so the options outlive this function. The option bindings write into them while
    // parsing, and the returned callback reads them in Run.
    auto options = std::make_shared<PipesOptions>();
    CLI::App *sub = app.add_subcommand(
        "pipes", "雨水管渠水力计算表：逐段定出管径、坡度与标高，并画纵断面图、写出 SWMM 模型");
    sub->add_option("NETWORK", options->input,
                    "管段表 CSV（UTF-8 或 GB18030），每行一个管段；- 为标准输入")
        ->required();
    sub->add_option("--district", options->district, "地区，用于没有“地区”列或其为空的行");
    // -P is required by the parser itself, so Run never sees it absent.
    sub->add_option("-P,--period", options->period, "设计重现期 P（年），必需")->required();
    sub->add_option("--t1", options->t1, "地面集水时间 t1（分钟），默认 10");
    sub->add_option("--n", options->roughness, "管道粗糙系数 n（Manning），默认 0.013");
    sub->add_option("--vmin", options->minVelocity, "满流最小设计流速（米/秒），默认 0.75");
    sub->add_option("--vmax", options->maxVelocity, "满流最大设计流速（米/秒），默认 5.0");
    sub->add_option("--cover", options->cover, "管顶最小覆土厚度（米），默认 0.7");
    sub->add_option("--dmin", options->leastDiameter, "最小管径（毫米），默认 300");
    sub->add_option("--imin", options->leastSlope, "最小管径的最小坡度，默认 0.003");
    sub->add_option("--diameters", options->diameters,
                    "管径系列（毫米，逗号分隔，由小到大），默认 300,400,500,600,700,800,900,1000,"
                    "1100,1200,1350,1500,1650,1800,2000,2200,2400,2600,2800,3000")
        ->option_text("LIST");
    // expected(0, 1) lets --profile stand alone or take FROM:TO. The option is kept because its
    // count is the only sign of a bare --profile.
    options->profileOption =
        sub->add_option(
               "--profile", options->profile,
               "输出纵断面图（svg、png 或 pdf）；FROM:TO 为起止检查井，省略为最长的一条路径")
            ->expected(0, 1)
            ->option_text("[FROM:TO]");
    sub->add_option("--inp", options->inp, "另写出 EPA SWMM 5 模型（.inp），写完才出现")
        ->option_text("FILE");
    sub->add_option("--format", options->format,
                    "csv、md、xlsx、pdf，纵断面图为 svg、png、pdf；默认按 -o 的扩展名，否则 csv");
    sub->add_option("-o,--output", options->output, "输出文件，写完才出现；省略或 - 为标准输出");
    sub->add_option("--size", options->size, "纵断面图尺寸，宽x高（像素）")->capture_default_str();
    sub->add_flag("--bom", options->bom, "CSV 前加 UTF-8 BOM，供中文 Windows 上的 Excel 直接打开");
    sub->footer(
        "列按表头找，次序不限：管段/segment、起点/from、终点/to（检查井编号）、管长/"
        "length（米）、\n"
        "汇水面积/area（公顷，本段起点井汇入）、径流系数/psi、起点地面标高/ground_from、\n"
        "终点地面标高/ground_to（米）；可选 地区/district、管径/diameter（毫米，定管径）。\n"
        "计算规则（每行都可按此手算核对）：\n"
        "  1. 次序：一个管段在所有终点为其起点的管段之后设计（同时可设计者按输入次序）；\n"
        "     每个检查井只有一条出流管段，不成环；可有多个出水口。\n"
        "  2. ΣF = F + 上游各管段的 ΣF；ΣψF 同理；ψ̄ = ΣψF / ΣF。\n"
        "  3. Σt2 为上游各管段 (Σt2 + t2) 的最大者，无上游时为 0；t = t1 + Σt2。\n"
        "  4. q 按自动选取的方法算于 (P, t)；Q = q（三位小数）× ΣψF（升/秒）。\n"
        "  5. 管径从最小管径与上游各管径中的最大者起（或为所定管径），依次试管径系列：\n"
        "     i_low 为满流流速达到 vmin 的最小坡度（向上取到 0.0001，最小管径不小于其最小坡度），\n"
        "     i_high 为达到 vmax 的坡度（向下取到 0.0001），i_ground 为 (起点地面标高 − "
        "终点地面标高)/L\n"
        "     （按所写小数精确计算，向下取到 0.0001，不小于 0）；i = min(max(i_ground, i_low), "
        "i_high)；\n"
        "     Q' = (1/n)·(πD²/4)·(D/4)^(2/3)·i^(1/2)；取第一个 Q' ≥ Q 的管径。\n"
        "  6. v = Q' / (πD²/4)；t2 = L / (60·v)。\n"
        "  7. 管顶平接：起点管顶标高取 起点地面标高 − 覆土、终点地面标高 − 覆土 + i·L 与\n"
        "     上游各管段终点管顶标高中的最低者；管内底 = 管顶 − D；终点管内底 = 起点管内底 − "
        "i·L；\n"
        "     埋深 = 地面标高 − 管内底；上游管内底高出本段 0.5 米以上时注明跌水。\n"
        "退出码：0 全部设计；3 有的管段未能设计（表仍完整）；2 参数或输入有误；1 其他失败。\n"
        "示例：tavrelon-cli pipes docs/sewer_network.csv --district 天河区 -P 3\n"
        "      tavrelon-cli pipes 管网.csv -P 3 --district tianhe -o 水力计算表.xlsx --inp "
        "管网.inp\n"
        "      tavrelon-cli pipes 管网.csv -P 3 --district tianhe --profile -o 纵断面.svg");
    // Pairs the subcommand with a callback that runs it on the parsed options.
    return {sub, [options] { return Run(*options); }};
}

} // namespace tavrelon::cli
