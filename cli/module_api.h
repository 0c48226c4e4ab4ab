#pragma once

#include "format.h"
#include "product.h"

#include "outcome.h"

#include <string>

// The writers that need large libraries (libxlsxwriter with its crypto
// library, Qt for pictures and PDF) live in modules loaded only by the
// commands that write those formats, so that the text commands start as
// fast as a bare program. Each module is one backend of writers::Produce.
namespace tavrelon::cli {

struct XlsxModule {
    const char *version;
    writers::XlsxBackend *write;
};

struct RenderModule {
    const char *version;
    writers::RenderBackend *render;
};

// Found beside the executable (the build tree) or in the installed module
// folder relative to it; never through the environment.
design::Outcome<const XlsxModule *> LoadXlsxModule();
design::Outcome<const RenderModule *> LoadRenderModule();

// Writes the artifact in the format to the output (stdout for "" or "-"):
// text at once, the workbook or a picture through its module, loaded now.
// Returns an exit code, having complained on failure.
int WriteArtifact(const std::string &outputPath, const writers::Artifact &artifact,
                  writers::Format format, const writers::WriteOptions &options);

} // namespace tavrelon::cli

extern "C" {
const tavrelon::cli::XlsxModule *tavrelon_xlsx_module();
const tavrelon::cli::RenderModule *tavrelon_render_module();
}
