#pragma once

#include "format.h"
#include "product.h"

#include "outcome.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

// Where a result goes: stdout, or a file written completely or not at all.
namespace tavrelon::cli {

// --format if given, else the extension of the output file, else fallback;
// the result must be one the command offers.
design::Outcome<writers::Format> ChooseFormat(std::string_view formatOption,
                                              std::string_view outputPath,
                                              std::span<const writers::Format> offered,
                                              writers::Format fallback);

bool IsStdout(std::string_view outputPath);

// Refuses binary output to a terminal, before any work is done.
design::Outcome<bool> CheckDestination(std::string_view outputPath, writers::Format format);

// Writes bytes to stdout or, through a file beside the target renamed into
// place, to the file. Returns an exit code, having complained on failure.
int Deliver(const std::string &outputPath, std::string_view bytes);

// The same for a writer that can only write a file by name: it is given a
// temporary path to fill.
int DeliverFile(const std::string &outputPath, const writers::FileProducer &produce);

// Either, for what writers::Produce made; a failure to make it is
// complained about.
int DeliverProduct(const std::string &outputPath, const design::Outcome<writers::Product> &product);

// Writes the artifact in the format to the output (stdout for "" or "-"):
// text at once, the workbook or a picture through its module, loaded now.
// Returns an exit code, having complained on failure.
int WriteArtifact(const std::string &outputPath, const writers::Artifact &artifact,
                  writers::Format format, const writers::WriteOptions &options);

// Output written a piece at a time, for a command that streams: to stdout
// as it comes, or to a file beside the target that commit() renames into
// place. A file never committed is removed: a file output is complete or
// absent.
class StreamedOutput {
public:
    explicit StreamedOutput(std::string outputPath);
    ~StreamedOutput();
    StreamedOutput(const StreamedOutput &) = delete;
    StreamedOutput &operator=(const StreamedOutput &) = delete;

    // Success, or the exit code after a complaint that the file cannot be made.
    int open();
    // false on failure; failureMessage() then says why.
    bool write(std::string_view bytes);
    std::string failureMessage() const;
    // Flushes and, for a file, renames it into place: an exit code, having
    // complained on failure.
    int commit();

private:
    class Temporary;
    std::string path_;
    std::unique_ptr<Temporary> file_;
    int error_ = 0;
};

} // namespace tavrelon::cli
