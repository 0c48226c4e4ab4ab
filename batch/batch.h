#pragma once

#include "csv_reader.h"
#include "decoder.h"
#include "intensity.h"
#include "outcome.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A table of rows (district, P, t, and optionally method, ψ and F) in, the
// same table out with q, the method used, the design flow Q = ψ·q·F, an
// extrapolation column and an error column appended: row by row, in constant memory, no row lost.
namespace tavrelon::batch {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to size bytes into buffer; 0 at the end; a failure says why.
    virtual design::Outcome<std::size_t> read(char *buffer, std::size_t size) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // false when the bytes could not be written; the sink knows why.
    virtual bool write(std::string_view bytes) = 0;
};

struct BatchOptions {
    design::Method method = design::Method::Auto; // for rows without a method of their own
    bool byteOrderMark = false;                   // the output starts with a UTF-8 BOM
    bool stopOnError = false;                     // stop after the first row with an error
    std::size_t maxRecordBytes = MaxRecordBytes;
};

enum class BatchStatus {
    AllComputed, // every row has its q
    RowErrors,   // some rows have errors; the output holds every row
    Stopped,     // stopped at the first row with an error (stopOnError)
    Unusable,    // no header, a column missing, not text: nothing was written
    ReadFailed,  // the input could not be read to its end
    WriteFailed, // the output could not be written
};

struct BatchReport {
    BatchStatus status = BatchStatus::AllComputed;
    std::string message;                 // why, when Unusable or ReadFailed
    std::size_t rows = 0;                // data rows read (the header not counted)
    std::size_t computed = 0;            // rows with a q
    std::size_t errors = 0;              // rows with an error
    std::vector<std::size_t> errorLines; // the first lines of the first few of them
    Encoding encoding = Encoding::Undecided;
};

// How many error rows the summary names by line.
inline constexpr std::size_t SummaryErrorLines = 5;

// The size of the pieces read and written.
inline constexpr std::size_t BatchBlockBytes = 64 * 1024;

BatchReport RunBatch(ByteSource &input, ByteSink &output, const BatchOptions &options);

// Where the rows are computed when a batch reads them in chunks: a front end
// with threads computes several chunks at once while the input is read on;
// without threads, each chunk is computed as it is handed over. RunBatch
// waits for the work in the order it handed it over, so the output keeps
// the input's order whatever ran where.
class ChunkWorkers {
public:
    virtual ~ChunkWorkers() = default;
    // How many chunks may be handed over and not yet waited for: the
    // memory in use is that many chunks, whatever the input's size.
    virtual std::size_t capacity() const = 0;
    // Runs work, now or later, on this thread or another.
    virtual void start(std::function<void()> work) = 0;
    // Returns once the oldest work not yet waited for is done.
    virtual void waitOldest() = 0;
};

// Each chunk computed at once, on the calling thread.
class InlineWorkers final : public ChunkWorkers {
public:
    std::size_t capacity() const override { return 1; }
    void start(std::function<void()> work) override { work(); }
    void waitOldest() override {}
};

// The rows in a chunk, unless one of them is long: a chunk is closed once
// its text passes ChunkBytes.
inline constexpr std::size_t ChunkRows = 1024;
inline constexpr std::size_t ChunkBytes = 1024 * 1024;

// The same output and report as above, byte for byte, the rows read in
// chunks of chunkRows and computed by workers while the reading goes on.
BatchReport RunBatch(ByteSource &input, ByteSink &output, const BatchOptions &options,
                     ChunkWorkers &workers, std::size_t chunkRows = ChunkRows);

// One line for stderr: rows read, computed and with errors, and the lines of
// the first few errors. "batch：读入 3 行（UTF-8），算出 2 行，出错 1 行：第 4 行。"
// stopOption names the option that stops at the first bad row, as the front
// end calls it.
std::string SummaryLine(const BatchReport &report, std::string_view stopOption);

// The columns appended to every row, after the input's own: in English,
// or in Chinese with units where the header names a column in Chinese (the
// method column then holds the methods' Chinese labels). Always the same
// columns, so a reader finds them where it found them before: the
// extrapolation column holds design::ExtrapolationNote for a row whose P or
// t is beyond the published range and stays empty otherwise; error stays
// last, before any fields beyond the header's width. Named for what it holds
// rather than "note"/"备注", which input files carry as their own columns.
inline constexpr std::array<std::string_view, 5> AddedColumns = {"q", "method", "Q",
                                                                 "extrapolation", "error"};
inline constexpr std::array<std::string_view, 5> AddedChineseColumns = {
    "暴雨强度q（升/秒·公顷）", "方法", "设计流量Q（升/秒）", "外推说明", "错误"};

} // namespace tavrelon::batch
