#pragma once

#include "batch.h"
#include "columns.h"
#include "csv_reader.h"

#include <cstddef>
#include <string>
#include <vector>

// One record in, one output row out: what every way of running a batch
// does to each row, whichever thread it runs on. Not part of the library's
// face; batch.cpp and batch_chunks.cpp share it.
namespace tavrelon::batch {

// What rows added to a report: counted where they are computed, summed in
// the input's order.
struct RowTally {
    std::size_t rows = 0;
    std::size_t computed = 0;
    std::size_t errors = 0;
    std::vector<std::size_t> errorLines; // the first SummaryErrorLines of them

    void addTo(BatchReport &report) const;
};

// Why the reader could not read a record as fields; "" when it could.
std::string ReadingFault(RecordFault fault, std::size_t maxRecordBytes);

// Why a row of a header width fields cannot be used before its fields are
// looked at: not a CSV record, blank, too few or too many fields, bytes that
// are not characters; "" when nothing stands in the way.
std::string RecordProblem(const Record &record, std::size_t width, std::size_t maxRecordBytes,
                          Encoding encoding);

// The header's columns, or why the header cannot be used.
design::Outcome<ColumnMap> HeaderColumns(const Record &header, std::size_t maxRecordBytes);

// The header's columns and the options: reads nothing but its arguments,
// so one formatter serves any number of threads at once.
class RowFormatter {
public:
    RowFormatter(const ColumnMap &columns, const BatchOptions &options);

    const BatchOptions &options() const { return options_; }

    // The header's own fields, then the added columns, and a line end.
    void appendHeader(const Record &header, std::string &out) const;
    // The record's fields padded to the header's width, then q, method, Q,
    // extrapolation and error, then any fields beyond; encoding names what
    // undecodable bytes were read as.
    void appendRow(const Record &record, Encoding encoding, std::string &out,
                   RowTally &tally) const;

private:
    ColumnMap columns_;
    const BatchOptions &options_;
};

} // namespace tavrelon::batch
