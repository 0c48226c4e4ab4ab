#pragma once

#include "outcome.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// Where a result goes: stdout, or a file written completely or not at all.
namespace tavrelon::cli {

enum class Format { Csv, Markdown, Xlsx, Pdf, Svg, Png, Swmm };

struct FormatInfo {
    Format format;
    std::string_view name;      // --format and the file extension
    std::string_view extension; // ".csv"
    bool binary;                // never to a terminal
};

inline constexpr std::array<FormatInfo, 7> Formats = {{
    {Format::Csv, "csv", ".csv", false},
    {Format::Markdown, "md", ".md", false},
    {Format::Xlsx, "xlsx", ".xlsx", true},
    {Format::Pdf, "pdf", ".pdf", true},
    {Format::Svg, "svg", ".svg", false},
    {Format::Png, "png", ".png", true},
    {Format::Swmm, "swmm", ".inp", false}, // a fragment of a SWMM 5 input file
}};

const FormatInfo &InfoOf(Format format);

// --format if given, else the extension of the output file, else fallback;
// the result must be one the command offers.
design::Outcome<Format> ChooseFormat(std::string_view formatOption, std::string_view outputPath,
                                     std::span<const Format> offered, Format fallback);

bool IsStdout(std::string_view outputPath);

// Refuses binary output to a terminal, before any work is done.
design::Outcome<bool> CheckDestination(std::string_view outputPath, Format format);

// Writes bytes to stdout or, through a file beside the target renamed into
// place, to the file. Returns an exit code, having complained on failure.
int Deliver(const std::string &outputPath, std::string_view bytes);

// The same for a writer that can only write a file by name: it is given a
// temporary path to fill.
using FileProducer = std::function<design::Outcome<bool>(const std::string &path)>;
int DeliverFile(const std::string &outputPath, const FileProducer &produce);

} // namespace tavrelon::cli
