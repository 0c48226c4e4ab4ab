/*
 * Reads a sewer network from CSV into a SewerTable. ReadSewerNetwork feeds blocks of the
 * ByteSource through CsvReader into NetworkSink, which maps the first record as the header and
 * stores each later record's fields, its line text and any record-level problem. Only after all
 * input is read does makeSegments turn each stored row into a SewerSegment, either carrying that
 * problem or parsed by ReadSegment. ReadSegment reads through SegmentReader, which keeps the first
 * fault only and skips later numeric fields once one fails, while the three ids are still read.
 */
#include "sewer_reader.h"

#include "csv_reader.h"
#include "number_list.h"
#include "numeric_text.h"
#include "rows.h"

#include <algorithm>
#include <cmath>

namespace tavrelon::batch {
namespace {

std::string_view LabelOf(SewerColumn column)
{
    // Indexed by the enum's value, so SewerColumnNames must list the columns in SewerColumn's
    // order.
    return SewerColumnNames[static_cast<std::size_t>(column)].label;
}

// The row's reading of each kind of field; the first fault stops it.
class SegmentReader {
public:
    SegmentReader(std::span<const std::string_view> fields, const SewerColumnMap &columns)
        : fields_(fields), columns_(columns)
    {
    }

    std::string_view text(SewerColumn column) const
    {
        const auto at = columns_[column];
        // A column the header lacks, or one past the end of a short row, gives an empty view
        // rather than an out-of-range read; present values come back trimmed.
        return at && *at < fields_.size() ? TrimBlanks(fields_[*at]) : std::string_view();
    }

    bool failed() const { return !problem_.empty(); }
    std::string takeProblem() { return std::move(problem_); }

    void fail(std::string sentence)
    {
        // Only the first sentence is kept; later faults are dropped.
        if (problem_.empty())
            problem_ = std::move(sentence);
    }

    // Not guarded by failed(), so all three ids are read even after a fault and a segment keeps
    // the ids that were given.
    std::string id(SewerColumn column)
    {
        const std::string_view value = text(column);
        if (value.empty())
            fail(std::string(LabelOf(column)) + "：为空。");
        return std::string(value);
    }

    design::Decimal decimal(SewerColumn column)
    {
        if (failed())
            return {};
        if (text(column).empty()) {
            fail(std::string(LabelOf(column)) + "：为空。");
            return {};
        }
        auto value = design::ParseDecimal(text(column), LabelOf(column));
        if (!value) {
            fail(value.message());
            return {};
        }
        return *value;
    }

    // A number that must satisfy holds, else "label：rule，x 不是。"
    template <class Rule> double number(SewerColumn column, Rule holds, std::string_view rule)
    {
        if (failed())
            return 0;
        if (text(column).empty()) {
            fail(std::string(LabelOf(column)) + "：为空。");
            return 0;
        }
        const auto value = design::ParseStrictNumber(text(column), LabelOf(column));
        if (!value) {
            fail(value.message());
            return 0;
        }
        // The value is returned even when the rule fails; for example ψ "1.2" records "径流系数 ψ：应大于
        // 0、不大于 1，1.2 不是。" as the problem.
        if (!holds(*value))
            fail(std::string(LabelOf(column)) + "：" + std::string(rule) + "，" +
                 std::string(text(column)) + " 不是。");
        return *value;
    }

private:
    std::span<const std::string_view> fields_;
    const SewerColumnMap &columns_;
    std::string problem_;
};

// No pipe is wider than 10 m; beyond, the full-flow area leaves doubles.
bool DiameterInRange(double x)
{
    // Zero, negatives and NaN all fail, since any comparison with NaN is false.
    return x > 0 && x <= design::LargestDiameter;
}

class NetworkSink final : public RecordSink {
public:
    explicit NetworkSink(design::SewerTable &table) : table_(table) {}

    std::optional<design::Failure> failure;
    // Set after construction, because the reader is built from this sink; until the encoding is
    // decided a row's problem names Undecided.
    const CsvReader *reader = nullptr; // for the encoding a faulty row names
    std::vector<std::string> lines;    // "第 7 行", per row
    std::vector<std::string> problems; // why a row is not a record to read, per row

    bool take(const Record &record) override
    {
        // The first record is the header; a header fault is stored in failure, which
        // ReadSewerNetwork checks after each feed and stops on.
        if (!columns_) {
            auto header = HeaderColumns(record);
            if (!header) {
                failure = header.failure();
                return false;
            }
            columns_ = *header;
            for (std::string_view field : record.fields)
                table_.header.emplace_back(field);
            return true;
        }
        // The segments are made once every row is in, so that their vector
        // is allocated once: a network is read whole before it is designed.
        table_.rows.emplace_back(record.fields.begin(), record.fields.end());
        // lines and problems grow in step with table_.rows, one entry per row, which makeSegments
        // relies on when it indexes all three by r.
        lines.push_back(LineText(record));
        problems.push_back(RecordProblem(record, columns_->width, MaxRecordBytes,
                                         reader ? reader->encoding() : Encoding::Undecided));
        return true;
    }

    void makeSegments()
    {
        table_.segments.reserve(table_.rows.size());
        std::vector<std::string_view> fields;
        for (std::size_t r = 0; r < table_.rows.size(); ++r) {
            // A row that is not a usable record keeps only its line and problem; its fields are
            // never read.
            if (!problems[r].empty()) {
                design::SewerSegment segment;
                segment.where = std::move(lines[r]);
                segment.problem = std::move(problems[r]);
                table_.segments.push_back(std::move(segment));
                continue;
            }
            // One vector of views is reused for every row; its views point into table_.rows[r].
            fields.assign(table_.rows[r].begin(), table_.rows[r].end());
            table_.segments.push_back(ReadSegment(fields, *columns_, std::move(lines[r])));
        }
    }

    bool sawHeader() const { return columns_.has_value(); }

private:
    design::Outcome<SewerColumnMap> HeaderColumns(const Record &header) const
    {
        // The same rule as the batch header: replaced bytes pass, reading faults stop, with
        // MaxRecordBytes as the record limit.
        if (const std::string fault = ReadingFault(header.fault, MaxRecordBytes); !fault.empty())
            return design::Failure{"表头（第 " + std::to_string(header.firstLine) +
                                   " 行）不是可用的 CSV 记录：" + fault + "。"};
        return MapSewerColumns(header.fields);
    }

    design::SewerTable &table_;
    std::optional<SewerColumnMap> columns_;
};

} // namespace

design::Outcome<SewerColumnMap> MapSewerColumns(std::span<const std::string_view> header)
{
    const auto located = LocateColumns(header, SewerColumnNames);
    if (!located)
        return located.failure();
    SewerColumnMap map;
    std::copy(located->begin(), located->end(), map.at.begin());
    // width is the header's field count, so rows of another count fail RecordProblem and are never
    // parsed.
    map.width = header.size();
    return map;
}

design::SewerSegment ReadSegment(std::span<const std::string_view> fields,
                                 const SewerColumnMap &columns, std::string where)
{
    SegmentReader read(fields, columns);
    design::SewerSegment segment;
    segment.where = std::move(where);
    segment.id = read.id(SewerColumn::Segment);
    segment.from = read.id(SewerColumn::From);
    segment.to = read.id(SewerColumn::To);
    segment.length = read.decimal(SewerColumn::Length);
    // Length must be strictly positive: "0" gives "管长 L：应大于 0（米），0 不是。"
    if (!read.failed() && !(segment.length.units > 0))
        read.fail(std::string(LabelOf(SewerColumn::Length)) + "：应大于 0（米），" +
                  std::string(read.text(SewerColumn::Length)) + " 不是。");
    segment.area = read.number(
        SewerColumn::Area, [](double x) { return std::isfinite(x) && x >= 0; },
        "应为不小于 0 的公顷数");
    segment.psi = read.number(
        SewerColumn::Psi, [](double x) { return x > 0 && x <= 1; }, "应大于 0、不大于 1");
    segment.groundFrom = read.decimal(SewerColumn::GroundFrom);
    segment.groundTo = read.decimal(SewerColumn::GroundTo);
    // District and diameter are optional: a blank cell leaves the segment's default, and a
    // nonblank one is checked only if nothing failed before.
    if (!read.failed() && !read.text(SewerColumn::District).empty()) {
        const auto district = design::FindDistrict(read.text(SewerColumn::District));
        if (district)
            segment.district = *district;
        else
            read.fail(district.message());
    }
    if (!read.failed() && !read.text(SewerColumn::Diameter).empty())
        segment.diameter = read.number(SewerColumn::Diameter, DiameterInRange,
                                       "应为大于 0、不大于 10000 的毫米数");
    segment.problem = read.takeProblem();
    return segment;
}

SewerReadReport ReadSewerNetwork(ByteSource &input)
{
    SewerReadReport report;
    design::SewerTable table;
    NetworkSink sink(table);
    CsvReader reader(sink);
    sink.reader = &reader;
    // One buffer of BatchBlockBytes is reused for every read.
    std::string buffer(BatchBlockBytes, '\0');
    while (true) {
        const auto got = input.read(buffer.data(), buffer.size());
        if (!got) {
            report.table = got.failure();
            return report;
        }
        const auto fed =
            *got == 0 ? reader.finish() : reader.feed(std::string_view(buffer.data(), *got));
        if (!fed) {
            report.table = fed.failure();
            return report;
        }
        if (sink.failure) {
            report.table = *sink.failure;
            return report;
        }
        if (*got == 0)
            break;
    }
    report.encoding = reader.encoding();
    // No record at all, not even a header, is an empty input.
    if (!sink.sawHeader()) {
        report.table = design::Failure{"输入为空：没有表头，也没有管段。"};
        return report;
    }
    sink.makeSegments();
    report.table = std::move(table);
    return report;
}

} // namespace tavrelon::batch
