/*
 * Turns a tab's view into an export file or a clipboard entry. AskExportPath builds its dialog
 * filters with Filter and gets the format back from the chosen name through FormatOfPath.
 * SaveArtifact has the writers library produce one of two things: bytes, which SaveBytes writes
 * through QSaveFile, or a producer that fills a named file, which SaveThroughFile points at a
 * hidden temporary file beside the target and then renames into place. Each save returns its
 * failure as a sentence rather than showing it, so the caller decides when to call
 * ShowExportFailure. TabSeparated and CopyToClipboard serve the copy buttons.
 */
#include "export.h"

#include "module_api.h"
#include "qt_text.h"
#include "render.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <variant>

namespace tavrelon::companion {
namespace {

// As the dialog offers a format; it reads the pattern only between ASCII
// parentheses.
QString Filter(writers::Format format)
{
    // AskExportPath compares this text string for string with the dialog's selected filter, so
    // both sides must come from here: a description D with extension "csv" gives "D (*.csv)".
    const writers::FormatInfo &info = writers::InfoOf(format);
    return ToQString(info.description) + QStringLiteral(" (*.") + ToQString(info.extension) +
           QLatin1Char(')');
}

QString Quoted(const QString &path)
{
    // Native separators, so on Windows "C:/a/b.csv" is shown as "C:\a\b.csv" between the curly
    // quotes.
    return QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
}

// Why a file could not be opened, in the words the command line uses.
QString WhyNotOpened(const QString &path)
{
    // The checks run in order: a folder, then a missing parent folder. Permission is never tested;
    // it is the reason left once the first two are ruled out.
    const QFileInfo target(path);
    const QString what = QStringLiteral("导出文件") + Quoted(path) + QStringLiteral("：");
    if (target.isDir())
        return what + QStringLiteral("这是一个文件夹。");
    if (!target.absoluteDir().exists())
        return what + QStringLiteral("所在的文件夹不存在。");
    return what + QStringLiteral("没有写入权限。");
}

QString WhyNotWritten(const QString &path)
{
    // Used once the file has opened, when the write, the commit or the rename fails.
    return QStringLiteral("导出文件") + Quoted(path) +
           QStringLiteral("：写入失败，可能是磁盘空间不足；未保存。");
}

// One cell of a tab-separated line: a tab or line break inside would split it.
QString Cell(QString text)
{
    // A header "a\tb" becomes "a b", so each line keeps one cell per model column.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

std::optional<writers::Format> FormatOfPath(const QString &path,
                                            std::span<const writers::Format> offered)
{
    // The suffix is the text after the last dot, so "x.tar.csv" is read as "csv". A format that
    // exists but is not in offered still gives nullopt, so a tab never writes a format it did not
    // list.
    const auto format = writers::FormatOfExtension(ToUtf8(QFileInfo(path).suffix()));
    if (format && std::find(offered.begin(), offered.end(), *format) != offered.end())
        return format;
    return std::nullopt;
}

QString AskExportPath(QWidget *parent, const QString &defaultName,
                      std::span<const writers::Format> offered)
{
    // The filters appear in the order of offered.
    QStringList filters;
    for (const writers::Format format : offered)
        filters << Filter(format);
    // The dialog starts in the home folder with the default name filled in.
    QFileDialog dialog(parent, QStringLiteral("导出"), QDir::home().filePath(defaultName));
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // The preselected filter matches the default name's extension, falling back to the first
    // offered format; offered must not be empty, since front() is read.
    const auto chosen = FormatOfPath(defaultName, offered);
    dialog.selectNameFilter(Filter(chosen.value_or(offered.front())));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString path = dialog.selectedFiles().front();
    // A name without an offered extension gets the selected filter's: "rain" becomes "rain.csv",
    // and "rain.txt" becomes "rain.txt.csv" when txt is not offered.
    if (!FormatOfPath(path, offered)) {
        const auto filter = std::find_if(offered.begin(), offered.end(), [&](writers::Format f) {
            return Filter(f) == dialog.selectedNameFilter();
        });
        path += QLatin1Char('.') + ToQString(writers::InfoOf(*filter).extension);
    }
    return path;
}

std::optional<QString> SaveBytes(const QString &path, std::string_view bytes)
{
    // Tested first, so that a folder gets its own sentence rather than a generic open failure.
    if (QFileInfo(path).isDir())
        return WhyNotOpened(path);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit; an uncommitted
    // QSaveFile discards its temporary when destroyed.
    if (!file.open(QIODevice::WriteOnly))
        return WhyNotOpened(path);
    // A short write counts as a failure, as does a failed commit.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        return WhyNotWritten(path);
    return std::nullopt;
}

namespace {

// SaveBytes for a writer that can only fill a file by name.
std::optional<QString> SaveThroughFile(const QString &path, const writers::FileProducer &produce)
{
    if (QFileInfo(path).isDir())
        return WhyNotOpened(path);
    const QFileInfo target(path);
    // The temporary file sits in the target's folder, so the rename stays on one file system. Its
    // leading dot hides it on Unix-like systems: ".name.csv.XXXXXX".
    QTemporaryFile file(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() +
                                                      QStringLiteral(".XXXXXX")));
    if (!file.open())
        return WhyNotOpened(path);
    // Closed before the producer runs, because the producer opens the file by name itself; the
    // QTemporaryFile object keeps the name and still removes the file on every early return.
    file.close();
    // encodeName gives the name in the local file-system encoding the producer expects as a narrow
    // string.
    const auto produced = produce(QFile::encodeName(file.fileName()).toStdString());
    // On a producer failure its own message is returned, and the temporary file is removed as the
    // function returns.
    if (!produced)
        return ToQString(produced.message());
    // A temporary file is private to its owner; the export is an ordinary file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    std::error_code error;
    // Both paths are converted from UTF-16, so non-ASCII names such as the district's survive.
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()),
                            error);
    if (error)
        return WhyNotWritten(path);
    // Auto-removal is turned off only after the rename has succeeded.
    file.setAutoRemove(false);
    return std::nullopt;
}

} // namespace

std::optional<QString> SaveArtifact(const QString &path, const writers::Artifact &artifact,
                                    writers::Format format)
{
    // The renderer is linked: the window draws with it. The workbook's
    // libraries are loaded only now, so the window does not wait for them at
    // start.
    const auto backends = modules::BackendsFor(format, {.render = &charts::Render});
    // Loading the backends can fail, for example when a library cannot be loaded; its message is
    // returned and no file is touched.
    if (!backends)
        return ToQString(backends.message());
    const auto product = writers::Produce(artifact, format, {.bom = true}, *backends);
    if (!product)
        return ToQString(product.message());
    // Produce yields either finished bytes or a producer that writes a file by name; each goes to
    // its own save path.
    if (const auto *bytes = std::get_if<std::string>(&*product))
        return SaveBytes(path, *bytes);
    return SaveThroughFile(path, std::get<writers::FileProducer>(*product));
}

std::optional<QString> SaveChart(const QString &path, writers::Format format,
                                 const charts::Chart &chart)
{
    // The chart is rendered before any file is opened, so a render failure leaves no file.
    const auto bytes = charts::RenderChart(chart, format, PictureSize);
    if (!bytes)
        return ToQString(bytes.message());
    return SaveBytes(path, *bytes);
}

QString UnknownFormatMessage(const QString &path, std::span<const writers::Format> offered)
{
    // Offered csv and png give the list ".csv、.png".
    QStringList extensions;
    for (const writers::Format format : offered)
        extensions << QLatin1Char('.') + ToQString(writers::InfoOf(format).extension);
    return QStringLiteral("导出文件") + Quoted(path) + QStringLiteral("：扩展名应为") +
           extensions.join(QStringLiteral("、")) + QStringLiteral("之一。");
}

void ShowExportFailure(QWidget *parent, const QString &message)
{
    // exec blocks until OK is pressed; the object name lets the box be found by name.
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), message, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("ExportFailureBox"));
    box.exec();
}

QString TabSeparated(const QAbstractItemModel &model)
{
    // Each line, the header's included, ends in '\n'. An empty model still gives the one header
    // line, and only the display text of top-level rows is read.
    QString text;
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << Cell(model.headerData(column, Qt::Horizontal).toString());
    text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int row = 0; row < model.rowCount(); ++row) {
        cells.clear();
        for (int column = 0; column < model.columnCount(); ++column)
            cells << Cell(model.index(row, column).data().toString());
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

void CopyToClipboard(const QString &text, const QImage &image)
{
    // The clipboard takes ownership of the QMimeData. A null image leaves the entry as text only.
    auto *data = new QMimeData;
    data->setText(text);
    if (!image.isNull())
        data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace tavrelon::companion
