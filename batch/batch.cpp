/*
 * Runs one batch: Run reads the input in BatchBlockBytes blocks into a CsvReader, which passes
 * each record to a BatchJob. The job turns the first record into a column map and a formatter, and
 * each later record into an output row. Without workers, rows gather in out_ and are flushed once
 * it holds a block. With workers, a ChunkQueue collects the records and gives computed chunks back
 * to deliver in input order. The job must be given its reader before any record arrives, since
 * take asks the reader for the encoding. Run then sets the report's status from how reading,
 * writing and the rows ended.
 */
#include "batch.h"

#include "chunks.h"
#include "rows.h"

#include <algorithm>
#include <optional>

namespace tavrelon::batch {
namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// The reader's sink: the header, then every record becomes one output row,
// written in blocks of BatchBlockBytes; or, given chunks, every record goes
// to a chunk computed by workers and written when its turn comes.
class BatchJob final : public RecordSink {
public:
    BatchJob(ByteSink &output, const BatchOptions &options, BatchReport &report)
        : output_(output), options_(options), report_(report)
    {
        // Twice a block leaves room for the row that carries the buffer past BatchBlockBytes
        // before it is flushed.
        out_.reserve(BatchBlockBytes * 2);
        // The mark goes into out_ ahead of the header. Both paths flush out_ before any row bytes,
        // so the mark is written first either way.
        if (options_.byteOrderMark)
            out_ += Utf8Bom;
    }

    void readBy(const CsvReader &reader) { reader_ = &reader; }
    void computeIn(ChunkWorkers &workers, std::size_t chunkRows)
    {
        // The queue gives each chunk back here in input order; a false return tells it later
        // chunks are not wanted.
        chunks_.emplace(workers, chunkRows, [this](const Chunk &chunk) { return deliver(chunk); });
    }
    bool sawHeader() const { return header_.has_value(); }

    bool take(const Record &record) override
    {
        // The first record is always the header; a refused header returns false, which stops the
        // reader.
        if (!header_)
            return takeHeader(record);
        if (chunks_) {
            // Here the row is only queued. Its errors reach the report when deliver adds the
            // chunk's tally, so stopping is decided there through stopped_ and failed_.
            chunks_->add(record, reader_->encoding(), *formatter_);
            return !stopped_ && !failed_;
        }
        // A tally per row is added to the report at once, so report_.errors is current for the
        // stopOnError test below.
        RowTally tally;
        formatter_->appendRow(record, reader_->encoding(), out_, tally);
        tally.addTo(report_);
        // A write failure returns false and stops the reader.
        if (out_.size() >= BatchBlockBytes && !flush())
            return false;
        return !(options_.stopOnError && report_.errors > 0);
    }

    // Every row read so far computed and written; false when writing failed.
    bool finish()
    {
        // Hands over the last partial chunk and waits until every chunk is delivered. With no data
        // rows no chunk is delivered, and the flush below writes the header alone.
        if (chunks_)
            chunks_->finish(*formatter_);
        return flush();
    }

    // Nothing more is written.
    void abandon()
    {
        // With failed_ set, flush and so every deliver return false: the chunks still queued are
        // waited for but never written.
        failed_ = true;
        if (chunks_)
            chunks_->finish(*formatter_);
    }

private:
    bool takeHeader(const Record &record)
    {
        auto columns = HeaderColumns(record, options_.maxRecordBytes);
        // Refusing the header leaves the run Unusable with the reason as its message.
        if (!columns) {
            report_.status = BatchStatus::Unusable;
            report_.message = columns.message();
            return false;
        }
        header_ = *columns;
        formatter_.emplace(*header_, options_);
        formatter_->appendHeader(record, out_);
        return true;
    }

    bool flush()
    {
        if (failed_)
            return false;
        // An empty buffer writes nothing and still counts as success.
        if (!out_.empty() && !write(out_))
            return false;
        out_.clear();
        return true;
    }

    bool write(std::string_view bytes)
    {
        if (output_.write(bytes))
            return true;
        // failed_ keeps every later flush and delivery from writing after the first failed write.
        failed_ = true;
        report_.status = BatchStatus::WriteFailed;
        return false;
    }

    // A chunk's rows in their turn: written unless the run is over.
    bool deliver(const Chunk &chunk)
    {
        // out_ (mark and header) is flushed ahead of the chunk so the bytes keep their order. Once
        // stopped or failed, the chunk is dropped and the false tells the queue to want no more.
        if (stopped_ || !flush() || !write(chunk.out))
            return false;
        chunk.tally.addTo(report_);
        // The chunk holding the first error row is still written, since Chunk::compute stops after
        // that row; stopped_ then refuses every chunk after it.
        stopped_ = options_.stopOnError && report_.errors > 0;
        return true;
    }

    ByteSink &output_;
    const BatchOptions &options_;
    BatchReport &report_;
    const CsvReader *reader_ = nullptr;
    std::optional<ColumnMap> header_;
    std::optional<RowFormatter> formatter_;
    std::optional<ChunkQueue> chunks_;
    std::string out_;
    bool failed_ = false;
    bool stopped_ = false; // a chunk held the row to stop at
};

BatchReport Run(ByteSource &input, ByteSink &output, const BatchOptions &options,
                ChunkWorkers *workers, std::size_t chunkRows)
{
    BatchReport report;
    BatchJob job(output, options, report);
    if (workers)
        job.computeIn(*workers, chunkRows);
    CsvReader reader(job, options.maxRecordBytes);
    // Given before the first feed, since take calls reader_->encoding().
    job.readBy(reader);
    std::vector<char> block(BatchBlockBytes);
    bool going = true;
    while (going) {
        const auto size = input.read(block.data(), block.size());
        // A failed read ends the loop as ReadFailed, but the rows already taken are still finished
        // and written below.
        if (!size) {
            report.status = BatchStatus::ReadFailed;
            report.message = size.message();
            break;
        }
        report.encoding = reader.encoding();
        const auto fed =
            *size == 0 ? reader.finish() : reader.feed(std::string_view(block.data(), *size));
        // Read again after feeding, since this block may have decided the encoding.
        report.encoding = reader.encoding();
        if (!fed) {
            report.status = BatchStatus::Unusable;
            report.message = fed.message();
            break;
        }
        // A false value means the sink stopped the reader (refused header, failed write,
        // stopOnError); after finish the loop ends anyway.
        going = *fed && *size > 0;
    }
    // abandon waits out any running chunks without writing them, so the report keeps the status
    // and message already set.
    if (report.status == BatchStatus::Unusable || report.status == BatchStatus::WriteFailed) {
        job.abandon();
        return report;
    }
    if (!job.sawHeader()) {
        // After a failed read the read's own message is kept; otherwise the input was empty.
        if (report.status != BatchStatus::ReadFailed) {
            report.status = BatchStatus::Unusable;
            report.message =
                "输入为空：没有表头。第一行应为列名，如 district,P,t 或 地区,重现期,降雨历时。";
        }
        return report;
    }
    // A failed final write leaves the status WriteFailed, set by write.
    if (!job.finish())
        return report;
    // Chunks read ahead of the row to stop at: a read failing after it is
    // a failure the reading in one piece would never have met.
    if (options.stopOnError && report.errors > 0)
        report.status = BatchStatus::Stopped;
    else if (report.status != BatchStatus::ReadFailed)
        report.status = report.errors > 0 ? BatchStatus::RowErrors : BatchStatus::AllComputed;
    return report;
}

} // namespace

BatchReport RunBatch(ByteSource &input, ByteSink &output, const BatchOptions &options)
{
    // Without workers each row is formatted in order straight into the job's buffer.
    return Run(input, output, options, nullptr, 0);
}

BatchReport RunBatch(ByteSource &input, ByteSink &output, const BatchOptions &options,
                     ChunkWorkers &workers, std::size_t chunkRows)
{
    // A chunkRows of 0 is taken as 1: one row per chunk.
    return Run(input, output, options, &workers, std::max<std::size_t>(chunkRows, 1));
}

std::string SummaryLine(const BatchReport &report, std::string_view stopOption)
{
    std::string line = "batch：读入 " + std::to_string(report.rows) + " 行（" +
                       std::string(EncodingName(report.encoding)) + "），算出 " +
                       std::to_string(report.computed) + " 行，出错 " +
                       std::to_string(report.errors) + " 行";
    // The listed lines are joined after the counts. With errors 7 and five errorLines, the five
    // numbers are followed by the marker that more exist.
    if (!report.errorLines.empty()) {
        line += "：";
        for (std::size_t i = 0; i < report.errorLines.size(); ++i)
            line += (i == 0 ? "第 " : "、") + std::to_string(report.errorLines[i]);
        line += " 行";
        if (report.errors > report.errorLines.size())
            line += "等";
    }
    if (report.status == BatchStatus::Stopped)
        line += "；遇到第一个出错的行即停止（" + std::string(stopOption) + "）";
    if (report.rows == 0)
        line += "；输入只有表头";
    return line + "。";
}

} // namespace tavrelon::batch
