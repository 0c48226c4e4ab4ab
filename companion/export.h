#pragma once

#include "chart.h"
#include "format.h"
#include "outcome.h"
#include "product.h"

#include <QSize>
#include <QString>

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

// The size of an exported or copied picture, as the command line draws it.
inline constexpr QSize PictureSize(writers::DefaultPictureSize.width,
                                   writers::DefaultPictureSize.height);

// The format named by the file's extension, if the view offers it.
std::optional<writers::Format> FormatOfPath(const QString &path,
                                            std::span<const writers::Format> offered);

// The file dialog, offering the view's formats with the first selected;
// empty when the user cancels. A name typed without an extension gets the
// selected filter's.
QString AskExportPath(QWidget *parent, const QString &defaultName,
                      std::span<const writers::Format> offered);

// Writes the bytes beside the target and renames them into place, so the
// file is complete or not there at all. Returns the failure, if any.
std::optional<QString> SaveBytes(const QString &path, std::string_view bytes);

// The artifact in the format, as the command line writes it, with a byte
// order mark before CSV and pictures of PictureSize.
std::optional<QString> SaveArtifact(const QString &path, const writers::Artifact &artifact,
                                    writers::Format format);

// A chart of the view's own as an SVG, PNG or PDF picture of PictureSize.
std::optional<QString> SaveChart(const QString &path, writers::Format format,
                                 const charts::Chart &chart);

// The sentence for a file name whose extension the view does not offer.
QString UnknownFormatMessage(const QString &path, std::span<const writers::Format> offered);

// The 提示 box every tab shows when an export fails.
void ShowExportFailure(QWidget *parent, const QString &message);

// The model as tab-separated lines, headers first: Excel pastes it as cells.
QString TabSeparated(const QAbstractItemModel &model);

// The table as text and the chart as an image, in one clipboard entry.
void CopyToClipboard(const QString &text, const QImage &image);

} // namespace tavrelon::companion
