// Pictures and PDF through Qt, loaded by tavrelon-cli only when one of them
// is asked for.
#include "module_api.h"

#include "render.h"
#include "tavrelon_info.h"

#include <QtGlobal>

#include <cstdio>

namespace {

using tavrelon::design::Outcome;

// stderr carries the command's own messages; Qt's notes about the
// environment (no runtime folder, offscreen platform) are not for the user.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tavrelon-cli: %s\n", message.toUtf8().constData());
}

void Prepare()
{
    qInstallMessageHandler(KeepQtQuiet);
    tavrelon::charts::EnsureGuiApplication();
}

Outcome<std::string> Render(const tavrelon::writers::Artifact &artifact,
                            tavrelon::writers::Format format, tavrelon::writers::PixelSize size)
{
    Prepare();
    return tavrelon::charts::Render(artifact, format, size);
}

const tavrelon::modules::RenderModule Module{TAVRELON_VERSION_TEXT, &Render};

} // namespace

extern "C" __attribute__((visibility("default"))) const tavrelon::modules::RenderModule *
tavrelon_render_module()
{
    return &Module;
}
