// The library's calls for the page's tab 批量计算: the batch job over a CSV
// file's bytes, as the command line's batch. The page does not split CSV
// itself (no papaparse): the project's own decoder, reader and row rules
// run here, in WebAssembly; the page (its worker) only reads the file's
// bytes in pieces and keeps the output's. Nothing is decided here:
// arguments converted, the library called, what it gives converted back.
#include "batch.h"
#include "bind_bytes.h"
#include "bind_values.h"
#include "csv_reader.h"
#include "intensity.h"

#include <emscripten/bind.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using emscripten::val;
using namespace tavrelon;

// Each block of output to write(view); the view is of the module's memory
// and holds only during the call.
class CallbackSink final : public batch::ByteSink {
public:
    explicit CallbackSink(val write) : write_(std::move(write)) {}

    bool write(std::string_view bytes) override
    {
        write_(val(emscripten::typed_memory_view(
            bytes.size(), reinterpret_cast<const unsigned char *>(bytes.data()))));
        return true;
    }

private:
    val write_;
};

std::string_view StatusName(batch::BatchStatus status)
{
    switch (status) {
    case batch::BatchStatus::AllComputed:
        return "AllComputed";
    case batch::BatchStatus::RowErrors:
        return "RowErrors";
    case batch::BatchStatus::Stopped:
        return "Stopped";
    case batch::BatchStatus::Unusable:
        return "Unusable";
    case batch::BatchStatus::ReadFailed:
        return "ReadFailed";
    case batch::BatchStatus::WriteFailed:
        break;
    }
    return "WriteFailed";
}

// options: { method: "auto" | "table" | …, bom, stopOnError, stopCaption }
// → { status, message, summary, rows, computed, errors, encoding }; a
// method the library does not know is Unusable with its sentence.
val RunBatchBinding(val options, val read, val write)
{
    val report = val::object();
    const auto method = design::ParseMethod(options["method"].as<std::string>());
    if (!method) {
        report.set("status", std::string("Unusable"));
        report.set("message", method.message());
        return report;
    }
    batch::BatchOptions batchOptions;
    batchOptions.method = *method;
    batchOptions.byteOrderMark = options["bom"].as<bool>();
    batchOptions.stopOnError = options["stopOnError"].as<bool>();
    web::CallbackSource source(read);
    CallbackSink sink(write);
    const batch::BatchReport done = batch::RunBatch(source, sink, batchOptions);
    report.set("status", std::string(StatusName(done.status)));
    report.set("message", done.message);
    report.set("summary", batch::SummaryLine(done, options["stopCaption"].as<std::string>()));
    report.set("rows", done.rows);
    report.set("computed", done.computed);
    report.set("errors", done.errors);
    report.set("encoding", std::string(batch::EncodingName(done.encoding)));
    return report;
}

// The records of a CSV text as arrays of fields, at most maxRecords of
// them, read by the library's reader; complete: the text is whole (else a
// record the text cuts is left out).
class RecordList final : public batch::RecordSink {
public:
    explicit RecordList(std::size_t maxRecords) : max_(maxRecords) {}
    bool take(const batch::Record &record) override
    {
        records_.call<void>("push", web::TextArray(record.fields));
        return ++count_ < max_;
    }
    val records() const { return records_; }

private:
    std::size_t max_;
    std::size_t count_ = 0;
    val records_ = val::array();
};

val CsvRecordsBinding(const std::string &text, std::size_t maxRecords, bool complete)
{
    RecordList list(maxRecords);
    if (maxRecords == 0)
        return list.records();
    batch::CsvReader reader(list);
    if (const auto going = reader.feed(text); going && *going && complete)
        (void)reader.finish();
    return list.records();
}

// The methods a row may name, and the default for rows that name none:
// [{ name: "auto", label: "自动" }, …].
val BatchMethodsObject()
{
    val methods = val::array();
    for (const auto &info : design::Methods) {
        val method = val::object();
        method.set("name", std::string(info.name));
        method.set("label", std::string(info.label));
        methods.call<void>("push", method);
    }
    return methods;
}

} // namespace

EMSCRIPTEN_BINDINGS(tavrelon_batch)
{
    using namespace emscripten;
    function("runBatch", &RunBatchBinding);
    function("csvRecords", &CsvRecordsBinding);
    function("batchMethods", &BatchMethodsObject);
}
