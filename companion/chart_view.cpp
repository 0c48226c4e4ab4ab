#include "chart_view.h"

#include "export.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>
#include <limits>

namespace tavrelon::companion {
namespace {

// How far from a point the pointer may be and still name it, in pixels.
constexpr double ReachPixels = 10;

} // namespace

ChartView::ChartView(PointText pointText, QWidget *parent)
    : QWidget(parent), pointText_(std::move(pointText))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::setChart(std::optional<charts::Chart> chart)
{
    chart_ = std::move(chart);
    update();
}

QString ChartView::textAt(QPointF position) const
{
    if (!chart_)
        return {};
    const charts::ChartLayout layout(*chart_, QRectF(rect()));
    if (!layout.plot()
             .adjusted(-ReachPixels, -ReachPixels, ReachPixels, ReachPixels)
             .contains(position))
        return {};
    const charts::Series *nearestSeries = nullptr;
    QPointF nearestPoint;
    double nearest = std::numeric_limits<double>::infinity();
    for (const charts::Series &series : chart_->series) {
        for (const QPointF &point : series.points) {
            const QPointF pixel = layout.toPixel(point, series.side);
            // A bar is reached anywhere above its place on the axis.
            const double distance =
                series.kind == charts::SeriesKind::Bars
                    ? (position.y() >= pixel.y() - ReachPixels ? std::abs(pixel.x() - position.x())
                                                               : ReachPixels + 1)
                    : std::hypot(pixel.x() - position.x(), pixel.y() - position.y());
            if (distance <= ReachPixels && distance < nearest) {
                nearest = distance;
                nearestSeries = &series;
                nearestPoint = point;
            }
        }
    }
    return nearestSeries ? pointText_(*nearestSeries, nearestPoint) : QString();
}

QImage ChartView::picture() const
{
    QImage image(PictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (chart_) {
        QPainter painter(&image);
        charts::DrawChart(painter, QRectF(QPointF(0, 0), PictureSize), *chart_);
    }
    return image;
}

void ChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Solid on screen, where colour tells the curves apart and a change of
    // district repaints them all; the picture and the exports keep dashes.
    if (chart_)
        charts::DrawChart(painter, QRectF(rect()), *chart_, charts::Strokes::Solid);
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    const QString text = textAt(event->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

void ChartView::leaveEvent(QEvent *)
{
    QToolTip::hideText();
}

} // namespace tavrelon::companion
