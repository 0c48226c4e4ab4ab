#pragma once

#include <array>
#include <optional>
#include <string_view>

// The file formats every front end writes, under one set of names: the
// command line's --format and extensions, the companion's export dialog and
// the writers themselves read them from this table.
namespace tavrelon::writers {

enum class Format { Csv, Markdown, Xlsx, Pdf, Svg, Png, Swmm };

// Who writes a format: the text writers, in any program; libxlsxwriter; or
// Qt's painters. The command line loads the last two only when asked, the
// companion the second.
enum class Backend { Text, Xlsx, Render };

struct FormatInfo {
    Format format;
    std::string_view name;      // --format: "csv"
    std::string_view extension; // without the dot: "csv"
    bool binary;                // never to a terminal
    Backend backend;
    std::string_view description; // as a file dialog offers it
};

inline constexpr std::array<FormatInfo, 7> Formats = {{
    {Format::Csv, "csv", "csv", false, Backend::Text, "CSV 表格，Excel 可直接打开"},
    {Format::Markdown, "md", "md", false, Backend::Text, "Markdown 文本"},
    {Format::Xlsx, "xlsx", "xlsx", true, Backend::Xlsx, "Excel 工作簿"},
    {Format::Pdf, "pdf", "pdf", true, Backend::Render, "PDF 文档"},
    {Format::Svg, "svg", "svg", false, Backend::Render, "SVG 矢量图"},
    {Format::Png, "png", "png", true, Backend::Render, "PNG 图片"},
    // A fragment of an EPA SWMM 5 input file.
    {Format::Swmm, "swmm", "inp", false, Backend::Text, "SWMM 5 雨量计片段"},
}};

constexpr const FormatInfo &InfoOf(Format format)
{
    for (const FormatInfo &info : Formats)
        if (info.format == format)
            return info;
    return Formats.front(); // every format is in the table
}

constexpr std::optional<Format> FormatNamed(std::string_view name)
{
    for (const FormatInfo &info : Formats)
        if (info.name == name)
            return info.format;
    return std::nullopt;
}

// The extension without its dot, in any case of ASCII letters: "PNG" too.
constexpr std::optional<Format> FormatOfExtension(std::string_view extension)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (const FormatInfo &info : Formats) {
        bool same = info.extension.size() == extension.size();
        for (std::size_t i = 0; same && i < extension.size(); ++i)
            same = lower(extension[i]) == info.extension[i];
        if (same)
            return info.format;
    }
    return std::nullopt;
}

// The size of a picture in pixels; a PDF page of a picture is this at 96
// pixels to the inch.
struct PixelSize {
    int width;
    int height;
};

// What the command line draws without --size, and the companion always.
inline constexpr PixelSize DefaultPictureSize{960, 640};

} // namespace tavrelon::writers
