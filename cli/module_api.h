#pragma once

#include "outcome.h"
#include "rain_series.h"
#include "storm.h"
#include "table.h"

#include <span>
#include <string>

// The writers that need large libraries (libxlsxwriter with its crypto
// library, Qt for pictures and PDF) live in modules loaded only by the
// commands that write those formats, so that the text commands start as
// fast as a bare program.
namespace tavrelon::cli {

enum class PictureKind { Svg, Png, Pdf };

struct XlsxModule {
    const char *version;
    design::Outcome<bool> (*writeTables)(std::span<const design::Table> tables, bool logAxes,
                                         const std::string &path);
    design::Outcome<bool> (*writeEvent)(const design::RainEvent &event, const std::string &path);
};

struct RenderModule {
    const char *version;
    design::Outcome<std::string> (*curves)(const design::Table &table, bool logAxes, int width,
                                           int height, PictureKind kind);
    design::Outcome<std::string> (*tablesPdf)(std::span<const design::Table> tables, bool logAxes);
    design::Outcome<std::string> (*storm)(const design::Storm &storm, int width, int height,
                                          PictureKind kind);
    // The record as bars, the heaviest window of each duration marked, and
    // a small table of the maxima; needs the event's series.
    design::Outcome<std::string> (*event)(const design::RainEvent &event, int width, int height,
                                          PictureKind kind);
};

// Found beside the executable (the build tree) or in the installed module
// folder relative to it; never through the environment.
design::Outcome<const XlsxModule *> LoadXlsxModule();
design::Outcome<const RenderModule *> LoadRenderModule();

} // namespace tavrelon::cli

extern "C" {
const tavrelon::cli::XlsxModule *tavrelon_xlsx_module();
const tavrelon::cli::RenderModule *tavrelon_render_module();
}
