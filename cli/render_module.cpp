// Pictures and PDF through Qt, loaded by tavrelon-cli only when one of them
// is asked for.
#include "module_api.h"

#include "event_chart.h"
#include "idf_chart.h"
#include "render.h"
#include "storm_chart.h"
#include "tavrelon_info.h"

#include <QtGlobal>

#include <cstdio>

namespace {

using tavrelon::design::Outcome;

// stderr carries the command's own messages; Qt's notes about the
// environment (no runtime folder, offscreen platform) are not for the user.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only critical and fatal messages reach stderr, with the same prefix as the command's own.
    // Every other kind of Qt message is dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tavrelon-cli: %s\n", message.toUtf8().constData());
}

void Prepare()
{
    // Each entry point calls Prepare first, since any one of them may be the first call into the
    // module. The handler is installed before the GUI application is ensured, so messages from its
    // start-up are filtered too.
    qInstallMessageHandler(KeepQtQuiet);
    tavrelon::charts::EnsureGuiApplication();
}

tavrelon::charts::PictureFormat FormatOf(tavrelon::cli::PictureKind kind)
{
    switch (kind) {
    case tavrelon::cli::PictureKind::Png:
        return tavrelon::charts::PictureFormat::Png;
    case tavrelon::cli::PictureKind::Pdf:
        return tavrelon::charts::PictureFormat::Pdf;
    case tavrelon::cli::PictureKind::Svg:
        // Svg, and any value not listed, falls through to the Svg format below.
        break;
    }
    return tavrelon::charts::PictureFormat::Svg;
}

Outcome<std::string> Curves(const tavrelon::design::Table &table, bool logAxes, int width,
                            int height, tavrelon::cli::PictureKind kind)
{
    Prepare();
    return tavrelon::charts::RenderChart(tavrelon::charts::IdfChart(table, logAxes), FormatOf(kind),
                                         QSize(width, height));
}

Outcome<std::string> TablesPdf(std::span<const tavrelon::design::Table> tables, bool logAxes)
{
    Prepare();
    return tavrelon::charts::RenderTablePdf(tables, logAxes);
}

Outcome<std::string> Storm(const tavrelon::design::Storm &storm, int width, int height,
                           tavrelon::cli::PictureKind kind)
{
    Prepare();
    return tavrelon::charts::RenderChart(tavrelon::charts::StormChart(storm), FormatOf(kind),
                                         QSize(width, height));
}

Outcome<std::string> Event(const tavrelon::design::RainEvent &event, int width, int height,
                           tavrelon::cli::PictureKind kind)
{
    Prepare();
    return tavrelon::charts::RenderEvent(event, FormatOf(kind), QSize(width, height));
}

// The version text travels with the function pointers in the one table this module exports.
const tavrelon::cli::RenderModule Module{TAVRELON_VERSION_TEXT, &Curves, &TablesPdf, &Storm,
                                         &Event};

} // namespace

// extern "C" keeps the name unmangled, and default visibility exports it from the shared object,
// so it can be looked up by that name. The function returns the address of a static object.
extern "C" __attribute__((visibility("default"))) const tavrelon::cli::RenderModule *
tavrelon_render_module()
{
    return &Module;
}
