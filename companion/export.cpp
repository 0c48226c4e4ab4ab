#include "export.h"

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

namespace tavrelon::companion {
namespace {

const ExportFormatInfo &InfoOf(ExportFormat format)
{
    return *std::find_if(ExportFormats.begin(), ExportFormats.end(),
                         [&](const ExportFormatInfo &info) { return info.format == format; });
}

QString Quoted(const QString &path)
{
    return QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
}

// Why a file could not be opened, in the words the command line uses.
QString WhyNotOpened(const QString &path)
{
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
    return QStringLiteral("导出文件") + Quoted(path) +
           QStringLiteral("：写入失败，可能是磁盘空间不足；未保存。");
}

// One cell of a tab-separated line: a tab or line break inside would split it.
QString Cell(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

std::optional<ExportFormat> FormatOfPath(const QString &path, std::span<const ExportFormat> offered)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const ExportFormat format : offered)
        if (suffix == ToQString(InfoOf(format).extension))
            return format;
    return std::nullopt;
}

QString AskExportPath(QWidget *parent, const QString &defaultName,
                      std::span<const ExportFormat> offered)
{
    QStringList filters;
    for (const ExportFormat format : offered)
        filters << ToQString(InfoOf(format).filter);
    QFileDialog dialog(parent, QStringLiteral("导出"), QDir::home().filePath(defaultName));
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    const auto chosen = FormatOfPath(defaultName, offered);
    dialog.selectNameFilter(ToQString(InfoOf(chosen.value_or(offered.front())).filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString path = dialog.selectedFiles().front();
    if (!FormatOfPath(path, offered)) {
        const auto filter = std::find_if(offered.begin(), offered.end(), [&](ExportFormat f) {
            return ToQString(InfoOf(f).filter) == dialog.selectedNameFilter();
        });
        path += QLatin1Char('.') + ToQString(InfoOf(*filter).extension);
    }
    return path;
}

std::optional<QString> SaveBytes(const QString &path, std::string_view bytes)
{
    if (QFileInfo(path).isDir())
        return WhyNotOpened(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WhyNotOpened(path);
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        return WhyNotWritten(path);
    return std::nullopt;
}

std::optional<QString> SaveThroughFile(const QString &path, const FileProducer &produce)
{
    if (QFileInfo(path).isDir())
        return WhyNotOpened(path);
    const QFileInfo target(path);
    QTemporaryFile file(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() +
                                                      QStringLiteral(".XXXXXX")));
    if (!file.open())
        return WhyNotOpened(path);
    file.close();
    const auto produced = produce(QFile::encodeName(file.fileName()).toStdString());
    if (!produced)
        return ToQString(produced.message());
    // A temporary file is private to its owner; the export is an ordinary file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()),
                            error);
    if (error)
        return WhyNotWritten(path);
    file.setAutoRemove(false);
    return std::nullopt;
}

std::optional<QString> SaveRendered(const QString &path, const design::Outcome<std::string> &bytes)
{
    if (!bytes)
        return ToQString(bytes.message());
    return SaveBytes(path, *bytes);
}

std::optional<QString> SaveChart(const QString &path, ExportFormat format,
                                 const charts::Chart &chart)
{
    const charts::PictureFormat picture = format == ExportFormat::Svg ? charts::PictureFormat::Svg
                                          : format == ExportFormat::Png
                                              ? charts::PictureFormat::Png
                                              : charts::PictureFormat::Pdf;
    return SaveRendered(path, charts::RenderChart(chart, picture, PictureSize));
}

QString UnknownFormatMessage(const QString &path, std::span<const ExportFormat> offered)
{
    QStringList extensions;
    for (const ExportFormat format : offered)
        extensions << QLatin1Char('.') + ToQString(InfoOf(format).extension);
    return QStringLiteral("导出文件") + Quoted(path) + QStringLiteral("：扩展名应为") +
           extensions.join(QStringLiteral("、")) + QStringLiteral("之一。");
}

void ShowExportFailure(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), message, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("ExportFailureBox"));
    box.exec();
}

QString TabSeparated(const QAbstractItemModel &model)
{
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
    auto *data = new QMimeData;
    data->setText(text);
    if (!image.isNull())
        data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace tavrelon::companion
