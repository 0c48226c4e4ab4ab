/*
 * Finds writer modules through the running executable's path and opens them with dlopen. A module
 * is accepted only if its entry point returns an API whose version string equals the program's
 * own. BackendsFor loads just the module that a format's backend needs, and only when the caller
 * has not supplied that backend.
 */
#include "module_api.h"

#include "tavrelon_info.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavrelon::modules {
namespace {

template <class Api> design::Outcome<const Api *> Load(std::string_view fileName, const char *entry)
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = executable.parent_path();
    // The folder beside the executable is tried before the installed module folder.
    const std::filesystem::path candidates[] = {
        folder / fileName,
        folder / TAVRELON_MODULE_DIR_FROM_BIN / fileName,
    };
    // Holds the reason from the last candidate tried; it stays "找不到" when no candidate exists.
    std::string why = "找不到";
    for (const std::filesystem::path &candidate : candidates) {
        if (!std::filesystem::exists(candidate, error))
            continue;
        // RTLD_NOW resolves every symbol at load, so a missing library fails here rather than
        // mid-write.
        void *handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            why = ::dlerror();
            continue;
        }
        using EntryPoint = const Api *(*)();
        const auto entryPoint = reinterpret_cast<EntryPoint>(::dlsym(handle, entry));
        // A missing entry symbol is reported the same way as a version mismatch.
        const Api *api = entryPoint ? entryPoint() : nullptr;
        if (api && std::strcmp(api->version, TAVRELON_VERSION_TEXT) == 0)
            return api;
        why = "版本不符";
    }
    return design::Failure{"无法载入模块 " + std::string(fileName) + "（" + why +
                           "），请重新安装 tavrelon。"};
}

} // namespace

design::Outcome<const XlsxModule *> LoadXlsxModule()
{
    return Load<XlsxModule>("tavrelon-xlsx.so", "tavrelon_xlsx_module");
}

design::Outcome<const RenderModule *> LoadRenderModule()
{
    return Load<RenderModule>("tavrelon-render.so", "tavrelon_render_module");
}

design::Outcome<writers::Backends> BackendsFor(writers::Format format, writers::Backends given)
{
    // Text formats need no module; backends already given are returned unchanged.
    switch (writers::InfoOf(format).backend) {
    case writers::Backend::Text:
        break;
    case writers::Backend::Xlsx:
        if (!given.xlsx) {
            const auto module = LoadXlsxModule();
            if (!module)
                return module.failure();
            given.xlsx = (*module)->write;
        }
        break;
    case writers::Backend::Render:
        if (!given.render) {
            const auto module = LoadRenderModule();
            if (!module)
                return module.failure();
            given.render = (*module)->render;
        }
        break;
    }
    return given;
}

} // namespace tavrelon::modules
