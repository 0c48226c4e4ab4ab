#pragma once

#include "chart.h"
#include "outcome.h"

#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QAbstractItemModel;
class QImage;
class QWidget;

// What every tab does with its view: export it to a file the command line
// could also have written, or copy it for a spreadsheet or a report.
namespace tavrelon::companion {

enum class ExportFormat { Xlsx, Csv, Markdown, Pdf, Svg, Png, Swmm };

struct ExportFormatInfo {
    ExportFormat format;
    std::string_view extension; // without the dot
    std::string_view filter;    // as the file dialog offers it; the dialog reads the
                                // pattern only between ASCII parentheses
};

inline constexpr std::array<ExportFormatInfo, 7> ExportFormats = {{
    {ExportFormat::Xlsx, "xlsx", "Excel 工作簿 (*.xlsx)"},
    {ExportFormat::Csv, "csv", "CSV 表格，Excel 可直接打开 (*.csv)"},
    {ExportFormat::Markdown, "md", "Markdown 文本 (*.md)"},
    {ExportFormat::Pdf, "pdf", "PDF 文档 (*.pdf)"},
    {ExportFormat::Svg, "svg", "SVG 矢量图 (*.svg)"},
    {ExportFormat::Png, "png", "PNG 图片 (*.png)"},
    {ExportFormat::Swmm, "inp", "SWMM 5 雨量计片段 (*.inp)"},
}};

// The size of an exported or copied picture, as the command line draws it.
inline constexpr QSize PictureSize(960, 640);

// The format named by the file's extension, if the view offers it.
std::optional<ExportFormat> FormatOfPath(const QString &path,
                                         std::span<const ExportFormat> offered);

// The file dialog, offering the view's formats with the first selected;
// empty when the user cancels. A name typed without an extension gets the
// selected filter's.
QString AskExportPath(QWidget *parent, const QString &defaultName,
                      std::span<const ExportFormat> offered);

// Writes the bytes beside the target and renames them into place, so the
// file is complete or not there at all. Returns the failure, if any.
std::optional<QString> SaveBytes(const QString &path, std::string_view bytes);

// The same for a writer that can only fill a file by name.
using FileProducer = std::function<design::Outcome<bool>(const std::string &path)>;
std::optional<QString> SaveThroughFile(const QString &path, const FileProducer &produce);

// The same for bytes a renderer may have failed to make.
std::optional<QString> SaveRendered(const QString &path, const design::Outcome<std::string> &bytes);

// The chart as an SVG, PNG or PDF picture of PictureSize.
std::optional<QString> SaveChart(const QString &path, ExportFormat format,
                                 const charts::Chart &chart);

// The sentence for a file name whose extension the view does not offer.
QString UnknownFormatMessage(const QString &path, std::span<const ExportFormat> offered);

// The 提示 box every tab shows when an export fails.
void ShowExportFailure(QWidget *parent, const QString &message);

// The model as tab-separated lines, headers first: Excel pastes it as cells.
QString TabSeparated(const QAbstractItemModel &model);

// The table as text and the chart as an image, in one clipboard entry.
void CopyToClipboard(const QString &text, const QImage &image);

} // namespace tavrelon::companion
