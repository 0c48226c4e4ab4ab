/*
 * Lays out numbered A4 PDF pages for a painter. Pages keeps a cursor y that runs down the area
 * between the running head and the page number. newPage paints the head, its rule and the page
 * line, while paragraph, picture and keepRoom place content and break pages. NumberedPdf runs the
 * document callback twice: first into a discarded buffer with a total of 0 to learn the page
 * count, then for real with that count.
 */
#include "pdf_pages.h"

#include "tavrelon_info.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace tavrelon::charts::pdf {
namespace {

constexpr double MarginMillimetres = 15;
constexpr double RunningSize = 8; // the running head and the page number
constexpr int ParagraphFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

QFont Font(double points, bool bold)
{
    return style::PointFont(points, bold);
}

QPageLayout A4(QPageLayout::Orientation orientation)
{
    return QPageLayout(
        QPageSize(QPageSize::A4), orientation,
        QMarginsF(MarginMillimetres, MarginMillimetres, MarginMillimetres, MarginMillimetres),
        QPageLayout::Millimeter);
}

void SetUp(QPdfWriter &writer, const QString &title, const QPageLayout &layout)
{
    writer.setResolution(PointsPerInch);
    writer.setCreator(QStringLiteral("Tavrelon " TAVRELON_VERSION_TEXT));
    writer.setTitle(title);
    writer.setPageLayout(layout);
}

Pages::Pages(QPdfWriter &writer, QPainter &painter, int totalPages)
    : writer_(writer), painter_(painter), total_(totalPages),
      paper_(QRectF(QPointF(0, 0), writer.pageLayout().paintRectPoints().size()))
{
    const double running = QFontMetricsF(Font(RunningSize), &writer_).height();
    // The page area is the paper minus one running-font line plus a SectionGap at the top and at
    // the bottom, which is the room newPage uses for the head and the number.
    page_ = paper_.adjusted(0, running + SectionGap, 0, -(running + SectionGap));
}

void Pages::newPage(const QString &runningHead)
{
    // The first call paints on the writer's initial page and later calls ask for a new one, so
    // newPage must come before anything else is painted.
    if (number_ > 0)
        writer_.newPage();
    ++number_;
    y_ = page_.top();
    head_ = runningHead;
    const QFont font = Font(RunningSize);
    const double height = QFontMetricsF(font, &writer_).height();
    painter_.setFont(font);
    painter_.setPen(QColor::fromRgb(RuleInk));
    painter_.drawText(QRectF(paper_.left(), paper_.top(), paper_.width(), height),
                      Qt::AlignLeft | Qt::AlignVCenter, runningHead);
    painter_.setPen(QPen(QColor::fromRgb(RuleInk), 0.5));
    painter_.drawLine(QPointF(paper_.left(), paper_.top() + height + SectionGap / 2),
                      QPointF(paper_.right(), paper_.top() + height + SectionGap / 2));
    const QString number = QStringLiteral("第 %1 页，共 %2 页")
                               .arg(number_)
                               .arg(total_ > 0 ? QString::number(total_) : QStringLiteral("?"));
    painter_.drawText(QRectF(paper_.left(), paper_.bottom() - height, paper_.width(), height),
                      Qt::AlignCenter, number);
}

void Pages::keepRoom(double height)
{
    // The break happens only when something is already on the page, so a block taller than a whole
    // page starts on the current empty page instead of producing a blank one.
    if (height > page_.bottom() - y_ && y_ > page_.top())
        newPage(head_);
}

double Pages::height(const QString &text, const QFont &font)
{
    // The same flags and page width as paragraph are used, so this height matches what paragraph
    // advances by, minus the gap.
    return QFontMetricsF(font, &writer_)
        .boundingRect(QRectF(0, 0, page_.width(), page_.height()), ParagraphFlags, text)
        .height();
}

void Pages::paragraph(const QString &text, const QFont &font)
{
    const QRectF room(page_.left(), y_, page_.width(), page_.bottom() - y_);
    painter_.setFont(font);
    painter_.setPen(QColor::fromRgb(RuleInk));
    QRectF used;
    painter_.drawText(room, ParagraphFlags, text, &used);
    y_ += used.height() + SectionGap;
}

void Pages::picture(const Painting &paint, QSizeF canvas)
{
    // The scale is the smaller of the width ratio and the remaining-height ratio. For example, an
    // 800×600 canvas with a 500-wide page and 300 left gives min(0.625, 0.5) = 0.5, so it is drawn
    // 400×300 with 50 on each side. A small canvas can be enlarged above 1.
    const double scale =
        std::min(page_.width() / canvas.width(), (page_.bottom() - y_) / canvas.height());
    painter_.save();
    painter_.translate(page_.left() + (page_.width() - canvas.width() * scale) / 2, y_);
    painter_.scale(scale, scale);
    paint(painter_, QRectF(QPointF(0, 0), canvas));
    painter_.restore();
    y_ += canvas.height() * scale;
}

design::Outcome<std::string> NumberedPdf(const Document &document)
{
    EnsureGuiApplication();
    // Only the page count survives this pass; a failure in either pass is returned unchanged.
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    const auto pages = document(scratch, 0);
    if (!pages)
        return pages.failure();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const auto written = document(buffer, *pages);
    if (!written)
        return written.failure();
    // The finished PDF bytes are copied out of the buffer.
    return std::string(buffer.data().constData(), static_cast<std::size_t>(buffer.size()));
}

} // namespace tavrelon::charts::pdf
