#pragma once

#include "format.h"
#include "product.h"

#include "outcome.h"

// The writers that need large libraries (libxlsxwriter with its crypto
// library, Qt for pictures and PDF) live in modules loaded only when a file
// of their format is written, so that the command line's text commands
// start as fast as a bare program and the companion's window does not wait
// for the workbook's libraries. Each module is one backend of
// writers::Produce.
namespace tavrelon::modules {

struct XlsxModule {
    const char *version;
    writers::XlsxBackend *write;
};

struct RenderModule {
    const char *version;
    writers::RenderBackend *render;
};

// Found beside the executable (the build tree) or in the installed module
// folder relative to it; never through the environment. A failure is the
// one sentence a front end shows: "无法载入模块 …，请重新安装 tavrelon。"
design::Outcome<const XlsxModule *> LoadXlsxModule();
design::Outcome<const RenderModule *> LoadRenderModule();

// The backends for writing format: those given (a front end that links a
// writer passes it) and, where format needs one not given, its module,
// loaded before anything is written so that a missing module leaves no file
// behind.
design::Outcome<writers::Backends> BackendsFor(writers::Format format,
                                               writers::Backends given = {});

} // namespace tavrelon::modules

extern "C" {
const tavrelon::modules::XlsxModule *tavrelon_xlsx_module();
const tavrelon::modules::RenderModule *tavrelon_render_module();
}
