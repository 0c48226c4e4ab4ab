/*
 * Turns each CSV record of a batch into one output row. A record is first checked as a record by
 * RecordProblem (reading faults, blank, field count, replaced bytes), and only then does
 * ComputeRow parse its district, period, duration, optional method and optional ψ and F and
 * compute q and Q. RowFormatter keeps the header's ColumnMap and a reference to the options, so
 * the options must outlive it. appendRow counts each row in a caller's RowTally, and addTo later
 * sums tallies into a BatchReport. HeaderColumns must succeed before a formatter can be built from
 * its map.
 */
#include "rows.h"

#include "csv_text.h"
#include "number_list.h"
#include "numeric_text.h"
#include "runoff.h"

#include <algorithm>
#include <optional>

namespace tavrelon::batch {
namespace {

constexpr std::string_view LineEnd = "\r\n";

bool IsBlank(std::string_view text)
{
    return TrimBlanks(text).empty();
}

// "1 MiB", "64 KiB", "100 字节"
std::string SizeText(std::size_t bytes)
{
    // The largest whole unit is chosen: 1048576 gives "1 MiB", 65536 gives "64 KiB", 1000 stays
    // "1000 字节".
    if (bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / 1024 / 1024) + " MiB";
    if (bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " 字节";
}

// "auto", "Table ", "按公布图表": the method names of --method, case and
// blanks aside.
design::Outcome<design::Method> ParseRowMethod(std::string_view text)
{
    std::string name(TrimBlanks(text));
    // Only ASCII letters are lowered, byte by byte, so the UTF-8 bytes of Chinese method names
    // pass through unchanged.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return design::ParseMethod(name);
}

// The values a good row adds.
struct RowResult {
    design::Intensity q;
    std::string flow; // "" without ψ and F
    std::string note; // the value is kept and said to be extrapolated, or ""
};

// A number column's value; an empty cell is named as such.
design::Outcome<double> NumberIn(std::string_view text, Column column)
{
    const std::string_view label = InfoOf(column).label;
    // A blank cell gets its own sentence naming the column, rather than whatever ParseStrictNumber
    // would say about empty text.
    if (IsBlank(text))
        return design::Failure{std::string(label) + "：为空。"};
    return design::ParseStrictNumber(text, label);
}

// One row's q, method and Q, or the sentence that says why not, naming the
// field. The first fault found, in the order of the columns' table.
design::Outcome<RowResult> ComputeRow(std::span<const std::string_view> fields,
                                      const ColumnMap &columns, design::Method defaultMethod)
{
    // A column the header lacks reads as an empty view, so it is treated exactly like a blank
    // cell.
    const auto field = [&](Column column) -> std::string_view {
        const auto at = columns[column];
        return at ? fields[*at] : std::string_view();
    };
    // The checks run district, period, duration, method, then ψ and F, and the first failure is
    // returned, so a row reports one fault only.
    if (IsBlank(field(Column::District)))
        return design::Failure{std::string(InfoOf(Column::District).label) + "：为空。"};
    const auto district = design::FindDistrict(field(Column::District));
    if (!district)
        return district.failure();
    const auto P = NumberIn(field(Column::Period), Column::Period);
    if (!P)
        return P.failure();
    const auto t = NumberIn(field(Column::Duration), Column::Duration);
    if (!t)
        return t.failure();
    design::Method method = defaultMethod;
    // A blank method cell falls back to the --method default passed in.
    if (const std::string_view text = field(Column::Method); !IsBlank(text)) {
        const auto parsed = ParseRowMethod(text);
        if (!parsed)
            return parsed.failure();
        method = *parsed;
    }
    // ψ and F go together; neither means no Q.
    const std::string_view psiText = field(Column::Psi);
    const std::string_view areaText = field(Column::Area);
    const bool flowWanted = !IsBlank(psiText) || !IsBlank(areaText);
    // Exactly one of the two given: for example ψ 0.6 with F blank names F as empty and says it is
    // needed because ψ was given.
    if (flowWanted && (IsBlank(psiText) || IsBlank(areaText))) {
        const Column missing = IsBlank(psiText) ? Column::Psi : Column::Area;
        const Column given = IsBlank(psiText) ? Column::Area : Column::Psi;
        return design::Failure{std::string(InfoOf(missing).label) + "：为空；给出" +
                               std::string(InfoOf(given).label) + " 时也要给出它（Q = ψ·q·F）。"};
    }
    // Without ψ and F both stand at 0 and are never used.
    const auto psi = flowWanted ? NumberIn(psiText, Column::Psi) : design::Outcome<double>(0.0);
    if (!psi)
        return psi.failure();
    const auto area = flowWanted ? NumberIn(areaText, Column::Area) : design::Outcome<double>(0.0);
    if (!area)
        return area.failure();

    // q is computed only after every field has parsed, so a bad ψ is reported even where q would
    // also fail.
    auto q = design::ComputeIntensity(**district, *P, *t, method);
    if (!q)
        return q.failure();
    RowResult result{std::move(*q), {}, design::ExtrapolationNote(*P, *t)};
    if (flowWanted) {
        auto flow = design::ComputeDesignFlow(result.q, *psi, *area);
        if (!flow)
            return flow.failure();
        result.flow = std::move(flow->text);
    }
    return result;
}

} // namespace

void RowTally::addTo(BatchReport &report) const
{
    report.rows += rows;
    report.computed += computed;
    report.errors += errors;
    // Each tally already keeps at most SummaryErrorLines lines; capping again while summing
    // tallies in input order keeps the first lines of the whole input.
    for (const std::size_t line : errorLines)
        if (report.errorLines.size() < SummaryErrorLines)
            report.errorLines.push_back(line);
}

// Why the reader could not read a record as fields; "" when it could.
std::string ReadingFault(RecordFault fault, std::size_t maxRecordBytes)
{
    switch (fault) {
    case RecordFault::Malformed:
        return "引号不合 CSV 的规则（带引号的字段中的引号要写两次，右引号后只能接逗号或换行）";
    case RecordFault::TooLong:
        return "超过 " + SizeText(maxRecordBytes);
    case RecordFault::Unterminated:
        return "引号到输入结束都没有配对";
    case RecordFault::Undecodable:
    // These records still have fields, so they give "" here and are described by RecordProblem
    // instead.
    case RecordFault::Nul:
    case RecordFault::None:
        break;
    }
    return {};
}

std::string RecordProblem(const Record &record, std::size_t width, std::size_t maxRecordBytes,
                          Encoding encoding)
{
    const auto fields = record.fields;
    const std::string reading = ReadingFault(record.fault, maxRecordBytes);
    switch (record.fault) {
    case RecordFault::Malformed:
        return "不是可用的 CSV 记录：" + reading + "；此记录的原文放在第一列。";
    case RecordFault::TooLong:
        return "此记录" + reading + "，不能按字段读取；前 " + SizeText(maxRecordBytes) +
               " 的原文放在第一列，其余略去。";
    case RecordFault::Unterminated:
        return "不是可用的 CSV 记录：" + reading + "；其后的原文放在第一列。";
    case RecordFault::Undecodable:
    case RecordFault::Nul:
    case RecordFault::None:
        break;
    }
    // The blank test comes before the width test, so a row of only blank fields is called empty
    // whatever its count; a record with no fields counts as blank too.
    if (std::all_of(fields.begin(), fields.end(), IsBlank))
        return "此行为空，没有可计算的数据。";
    // For example a header of 5 columns and a row of 7 gives "字段过多：表头有 5 列，此行有 7 列；多出的字段放在 error
    // 列之后。"
    if (fields.size() != width)
        return std::string(fields.size() < width ? "字段过少" : "字段过多") + "：表头有 " +
               std::to_string(width) + " 列，此行有 " + std::to_string(fields.size()) + " 列" +
               (fields.size() > width ? "；多出的字段放在 error 列之后。" : "。");
    // Replaced bytes are reported only when nothing above applies, so a blank or wrong-width row
    // with them names those faults instead.
    if (record.fault == RecordFault::Undecodable)
        return "含有无法按 " + std::string(EncodingName(encoding)) +
               " 解码的字节，已替换为“\xEF\xBF\xBD”；请检查此行。";
    if (record.fault == RecordFault::Nul)
        return "含有 NUL 字节（0x00），已替换为“\xEF\xBF\xBD”；请检查此行。";
    return {};
}

design::Outcome<ColumnMap> HeaderColumns(const Record &header, std::size_t maxRecordBytes)
{
    // A header with bytes that are not characters may still name the
    // columns; one that is not a record at all cannot.
    if (const std::string fault = ReadingFault(header.fault, maxRecordBytes); !fault.empty())
        return design::Failure{"表头（第 " + std::to_string(header.firstLine) +
                               " 行）不是可用的 CSV 记录：" + fault + "。"};
    // Bytes that were replaced or a NUL do not stop the header; only a reading fault does.
    return MapColumns(header.fields);
}

RowFormatter::RowFormatter(const ColumnMap &columns, const BatchOptions &options)
    : columns_(columns), options_(options)
{
}

void RowFormatter::appendHeader(const Record &header, std::string &out) const
{
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendCsvField(out, header.fields[i]);
    }
    // The added column names follow the language MapColumns judged the header to be in, and are
    // written unquoted.
    for (std::string_view name : columns_.chinese ? AddedChineseColumns : AddedColumns) {
        out += ',';
        out += name;
    }
    out += LineEnd;
}

void RowFormatter::appendRow(const Record &record, Encoding encoding, std::string &out,
                             RowTally &tally) const
{
    // Every record counts as a row, so rows always equals computed plus errors in a tally.
    ++tally.rows;
    const std::size_t width = columns_.width;
    const auto fields = record.fields;
    // ComputeRow runs only when RecordProblem is empty, which guarantees exactly width fields, so
    // every index in columns_ lies within fields.
    std::string problem = RecordProblem(record, width, options_.maxRecordBytes, encoding);
    std::optional<RowResult> result;
    if (problem.empty()) {
        auto computed = ComputeRow(fields, columns_, options_.method);
        if (computed)
            result = std::move(*computed);
        else
            problem = computed.message();
    }
    if (result) {
        ++tally.computed;
    } else {
        ++tally.errors;
        if (tally.errorLines.size() < SummaryErrorLines)
            tally.errorLines.push_back(record.firstLine);
        // Only failed rows get the record's line text and a colon in front of their message.
        problem.insert(0, LineText(record) + "：");
    }

    // The row's own fields, padded to the header's width, then q,
    // method, Q, extrapolation and error, then any fields beyond the
    // header's width.
    const std::size_t own = std::min(fields.size(), width);
    // A short row is padded with empty fields up to the header's width, so the added columns
    // always line up.
    for (std::size_t i = 0; i < width; ++i) {
        if (i > 0)
            out += ',';
        if (i < own)
            AppendCsvField(out, fields[i]);
    }
    out += ',';
    // q's text, the method and Q are written raw; the note and the error go through
    // AppendCsvField.
    if (result) {
        out += result->q.text;
        out += ',';
        out += columns_.chinese ? design::MethodLabel(result->q.method)
                                : design::MethodName(result->q.method);
        out += ',';
        out += result->flow;
        out += ',';
        AppendCsvField(out, result->note);
        out += ',';
    } else {
        // Four empty cells stand for q, method, Q and the note before the error.
        out += ",,,,";
        AppendCsvField(out, problem);
    }
    // Fields beyond the header's width go after the error column, as the too-many-fields message
    // says.
    for (std::size_t i = width; i < fields.size(); ++i) {
        out += ',';
        AppendCsvField(out, fields[i]);
    }
    out += LineEnd;
}

} // namespace tavrelon::batch
