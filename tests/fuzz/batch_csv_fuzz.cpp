// Arbitrary bytes as the CSV a batch reads, after an optional header in
// UTF-8 or GB18030: the decoder, the reader and the batch job must not
// crash, and
//   - every record the reader yields appears once in the output, in order,
//     with its fields as they came (pads, the added columns, fields beyond
//     the header after them);
//   - a row's error is empty exactly when its q is present;
//   - the output and the report are the same however the input is cut
//     into pieces, and when the rows are read in chunks;
//   - the reader gives the records, lines and faults that libcsv's reading
//     gives (LibcsvReader), whole or in pieces.
#include "batch.h"
#include "csv_reader.h"
#include "fuzz_check.h"
#include "libcsv_reader.h"
#include "piece_source.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tavrelon::batch;

constexpr std::string_view Headers[] = {
    "",
    "district,P,t,method,psi,area,note\n",
    // "地区,重现期,降雨历时,径流系数,汇水面积" in GB18030, CRLF.
    "\xB5\xD8\xC7\xF8,\xD6\xD8\xCF\xD6\xC6\xDA,\xBD\xB5\xD3\xEA\xC0\xFA\xCA\xB1,"
    "\xBE\xB6\xC1\xF7\xCF\xB5\xCA\xFD,\xBB\xE3\xCB\xAE\xC3\xE6\xBB\xFD\r\n",
    "\xEF\xBB\xBF地区,重现期,历时,方法\r\n",
};

struct CopiedRecord {
    std::vector<std::string> fields;
    std::size_t firstLine;
    std::size_t lastLine;
    RecordFault fault;
    bool operator==(const CopiedRecord &) const = default;
};

class Recorder final : public RecordSink {
public:
    bool take(const Record &record) override
    {
        records.push_back({{record.fields.begin(), record.fields.end()},
                           record.firstLine,
                           record.lastLine,
                           record.fault});
        return true;
    }
    std::vector<CopiedRecord> records;
};

// The records of a reader fed the input in pieces of the given size.
template <typename Reader>
std::vector<CopiedRecord> ReadRecords(std::string_view input, std::size_t maxRecordBytes,
                                      std::size_t piece)
{
    Recorder recorder;
    Reader reader(recorder, maxRecordBytes);
    bool usable = true;
    for (std::size_t at = 0; at < input.size() && usable; at += piece)
        usable = static_cast<bool>(reader.feed(input.substr(at, piece)));
    if (usable)
        usable = static_cast<bool>(reader.finish());
    if (!usable)
        recorder.records.clear(); // a UTF-16 input: refused as a whole
    return recorder.records;
}

using tavrelon::fuzz::PieceSource;

class StringSink final : public ByteSink {
public:
    bool write(std::string_view bytes) override
    {
        text.append(bytes);
        return true;
    }
    std::string text;
};

struct Run {
    BatchReport report;
    std::string output;
};

Run RunPieces(std::string_view input, const BatchOptions &options, std::size_t piece)
{
    PieceSource source(input, piece);
    StringSink sink;
    Run run{RunBatch(source, sink, options), {}};
    run.output = std::move(sink.text);
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    const std::uint8_t cut = data[1];
    std::string input(Headers[mode & 3]);
    input.append(reinterpret_cast<const char *>(data + 2), size - 2);

    BatchOptions options;
    options.stopOnError = (mode & 4) != 0;
    // Small limits reach the too-long records a fuzzer's short inputs never would.
    options.maxRecordBytes = (mode & 8) != 0 ? 16 + (cut & 63) : MaxRecordBytes;
    const std::size_t piece = 1 + (cut % 13);

    // The same output and report however the input arrives.
    const Run whole = RunPieces(input, options, input.size() + 1);
    const Run pieces = RunPieces(input, options, piece);
    FUZZ_CHECK(whole.output == pieces.output);
    FUZZ_CHECK(whole.report.status == pieces.report.status);
    FUZZ_CHECK(whole.report.rows == pieces.report.rows);
    FUZZ_CHECK(whole.report.errors == pieces.report.errors);
    FUZZ_CHECK(whole.report.errorLines == pieces.report.errorLines);
    FUZZ_CHECK(whole.report.message == pieces.report.message);

    // Read in chunks of a few rows: what one piece gives.
    PieceSource chunkedSource(input, piece);
    StringSink chunkedSink;
    InlineWorkers workers;
    const BatchReport chunked =
        RunBatch(chunkedSource, chunkedSink, options, workers, 1 + (cut >> 4) % 4);
    FUZZ_CHECK(whole.output == chunkedSink.text);
    FUZZ_CHECK(whole.report.status == chunked.status);
    FUZZ_CHECK(whole.report.rows == chunked.rows);
    FUZZ_CHECK(whole.report.errors == chunked.errors);
    FUZZ_CHECK(whole.report.errorLines == chunked.errorLines);
    FUZZ_CHECK(whole.report.message == chunked.message);

    // The reader reads what libcsv reads, however the input is cut.
    const auto records = ReadRecords<CsvReader>(input, options.maxRecordBytes, input.size() + 1);
    FUZZ_CHECK(records == ReadRecords<tavrelon::fuzz::LibcsvReader>(input, options.maxRecordBytes,
                                                                    input.size() + 1));
    FUZZ_CHECK(records == ReadRecords<CsvReader>(input, options.maxRecordBytes, piece));

    const BatchReport &report = whole.report;
    if (report.status == BatchStatus::Unusable) {
        FUZZ_CHECK(whole.output.empty());
        return 0;
    }
    FUZZ_CHECK(report.status != BatchStatus::ReadFailed &&
               report.status != BatchStatus::WriteFailed);
    FUZZ_CHECK(!records.empty());
    FUZZ_CHECK(report.computed + report.errors == report.rows);

    // Every record once, in order: the output read back.
    const auto output =
        ReadRecords<CsvReader>(whole.output, MaxRecordBytes * 4, whole.output.size() + 1);
    const std::size_t rowsOut = output.size() - 1;
    if (report.status == BatchStatus::Stopped)
        FUZZ_CHECK(rowsOut <= records.size() - 1 && report.errors == 1);
    else
        FUZZ_CHECK(rowsOut == records.size() - 1);
    FUZZ_CHECK(rowsOut == report.rows);

    const std::vector<std::string> &header = records.front().fields;
    const std::size_t width = header.size();
    FUZZ_CHECK(output.front().fault == RecordFault::None);
    FUZZ_CHECK(output.front().fields.size() == width + AddedColumns.size());
    FUZZ_CHECK(std::equal(header.begin(), header.end(), output.front().fields.begin()));
    for (std::size_t row = 1; row <= rowsOut; ++row) {
        const std::vector<std::string> &in = records[row].fields;
        const std::vector<std::string> &out = output[row].fields;
        FUZZ_CHECK(output[row].fault == RecordFault::None);
        FUZZ_CHECK(out.size() ==
                   width + AddedColumns.size() + (in.size() > width ? in.size() - width : 0));
        for (std::size_t i = 0; i < width; ++i)
            FUZZ_CHECK(out[i] == (i < in.size() ? in[i] : std::string()));
        for (std::size_t i = width; i < in.size(); ++i)
            FUZZ_CHECK(out[i + AddedColumns.size()] == in[i]);
        const std::string &q = out[width];
        const std::string &method = out[width + 1];
        const std::string &flow = out[width + 2];
        const std::string &extrapolation = out[width + 3];
        const std::string &error = out[width + 4];
        FUZZ_CHECK(error.empty() == !q.empty());
        FUZZ_CHECK(method.empty() == q.empty());
        FUZZ_CHECK(flow.empty() || !q.empty());
        // A value beyond the published range is kept, with its sentence.
        FUZZ_CHECK(extrapolation.empty() || (!q.empty() && extrapolation.starts_with("外推：")));
        FUZZ_CHECK(error.empty() || error.starts_with("第 "));
    }
    return 0;
}
