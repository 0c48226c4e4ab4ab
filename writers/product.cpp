/*
 * Turns an artifact and a format into a Product. Text formats are written here through one TextOf
 * overload per artifact kind. Workbooks and rendered formats go to backends the caller supplies,
 * and either backend may be absent. A format an artifact does not come in yields NotWrittenAs's
 * sentence as a Failure.
 */
#include "product.h"

#include "event_writers.h"
#include "sewer_writers.h"
#include "storm_writers.h"
#include "text_writers.h"

#include <optional>

namespace tavrelon::writers {
namespace {

// An artifact in a text format, if it comes in that one; mark goes first
// in a CSV.
std::optional<std::string> TextOf(const TablesArtifact &a, Format format, const std::string &mark)
{
    // One table goes through TableCsv and several through TablesCsv; mark is either the byte-order
    // mark or empty.
    if (format == Format::Csv)
        return mark + (a.tables.size() == 1 ? TableCsv(a.tables.front()) : TablesCsv(a.tables));
    if (format == Format::Markdown)
        return TablesMarkdown(a.tables);
    return std::nullopt;
}

// Curves have no text form, so every text format is refused; the same holds for profiles.
std::optional<std::string> TextOf(const CurvesArtifact &, Format, const std::string &)
{
    return std::nullopt;
}

std::optional<std::string> TextOf(const StormArtifact &a, Format format, const std::string &mark)
{
    if (format == Format::Csv)
        return mark + StormCsv(a.storm);
    if (format == Format::Markdown)
        return StormMarkdown(a.storm);
    if (format == Format::Swmm)
        return StormSwmm(a.storm);
    return std::nullopt;
}

std::optional<std::string> TextOf(const EventArtifact &a, Format format, const std::string &mark)
{
    if (format == Format::Csv)
        return mark + EventCsv(a.event);
    if (format == Format::Markdown)
        return EventMarkdown(a.event);
    return std::nullopt;
}

std::optional<std::string> TextOf(const SewerArtifact &a, Format format, const std::string &mark)
{
    if (format == Format::Csv)
        return mark + SewerCsv(a.table);
    if (format == Format::Markdown)
        return SewerMarkdown(a.table);
    if (format == Format::Swmm)
        return SewerSwmm(a.table);
    return std::nullopt;
}

std::optional<std::string> TextOf(const ProfileArtifact &, Format, const std::string &)
{
    return std::nullopt;
}

} // namespace

design::Outcome<Product> Produce(const Artifact &artifact, Format format,
                                 const WriteOptions &options, const Backends &backends)
{
    switch (InfoOf(format).backend) {
    case Backend::Text: {
        const std::string mark = options.bom ? std::string(Utf8Bom) : std::string();
        // std::visit picks the TextOf overload that matches the artifact's kind.
        auto text = std::visit([&](const auto &a) { return TextOf(a, format, mark); }, artifact);
        if (!text)
            return NotWrittenAs(artifact, format);
        return Product(std::move(*text));
    }
    case Backend::Xlsx:
        // A missing backend breaks out to the failure after the switch.
        if (backends.xlsx == nullptr)
            break;
        // The workbook is not written now: the product holds a function that writes it to a path
        // later. That function copies the variant, but the variant's tables and other data are
        // held by span or reference, so they must outlive the producer.
        return Product(FileProducer([artifact, write = backends.xlsx](const std::string &path) {
            return write(artifact, path);
        }));
    case Backend::Render: {
        if (backends.render == nullptr)
            break;
        // Rendering happens at once at options.size; its bytes are returned, or its failure is
        // passed through.
        auto bytes = backends.render(artifact, format, options.size);
        if (!bytes)
            return bytes.failure();
        return Product(std::move(*bytes));
    }
    }
    // Reached only when the format's backend was not supplied: xlsx without backends.xlsx gives
    // 没有写出 xlsx 的程序。
    return design::Failure{"没有写出 " + std::string(InfoOf(format).name) + " 的程序。"};
}

} // namespace tavrelon::writers
