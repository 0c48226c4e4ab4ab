#pragma once

#include "outcome.h"
#include "render.h"
#include "style.h"

#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <string>

class QIODevice;
class QPainter;
class QPdfWriter;

// The pages every PDF table shares (the intensity tables, the sewer table):
// A4 within margins, at 72 dpi so that a device unit is a point; a running
// head over a rule and "第 n 页，共 N 页" under each page; the document
// painted once to count its pages and again to number them.
namespace tavrelon::charts::pdf {

inline constexpr int PointsPerInch = 72;
inline constexpr double SectionGap = 8;
inline constexpr QRgb RuleInk = style::Ink;

// The charts' face sized in points, which are device units here.
QFont Font(double points, bool bold = false);

QPageLayout A4(QPageLayout::Orientation orientation);

// A writer at 72 dpi with the document's title, on these pages.
void SetUp(QPdfWriter &writer, const QString &title, const QPageLayout &layout);

// The pages as they are painted; y is where the next thing goes.
class Pages {
public:
    // totalPages is 0 while counting, and the numbers then read "共 ? 页".
    Pages(QPdfWriter &writer, QPainter &painter, int totalPages);

    int pages() const { return number_; }
    QPainter &painter() { return painter_; }
    QPdfWriter &writer() { return writer_; }
    // Between the running head and the page number.
    const QRectF &page() const { return page_; }
    double &y() { return y_; }
    double room() const { return page_.bottom() - y_; }

    // Starts the next page (the first, at the first call) under this head.
    void newPage(const QString &runningHead);

    // Starts the next page under the same head when less than height is
    // left on this one and something is on it already.
    void keepRoom(double height);

    // Text across the page from y, wrapped at the page's width; y moves
    // below it and a gap.
    void paragraph(const QString &text, const QFont &font);
    // How tall paragraph would set it, without the gap.
    double height(const QString &text, const QFont &font);

    // A picture drawn at canvas pixels, scaled to fit what is left of the
    // page and centred across it.
    void picture(const Painting &paint, QSizeF canvas);

private:
    QPdfWriter &writer_;
    QPainter &painter_;
    int total_;
    QRectF paper_; // inside the margins
    QRectF page_;  // between the running head and the page number
    QString head_;
    int number_ = 0;
    double y_ = 0;
};

// Paints the whole document into out, its pages numbered out of
// totalPages (0 while counting); gives the pages it painted.
using Document = std::function<design::Outcome<int>(QIODevice &out, int totalPages)>;

// The document twice: once to count its pages, once to number them.
design::Outcome<std::string> NumberedPdf(const Document &document);

} // namespace tavrelon::charts::pdf
