#pragma once

#include "chart.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrelon::companion {

// A chart on screen: painted by the same routine as the exported pictures,
// and, under the pointer, the nearest data point named in a tooltip.
class ChartView : public QWidget {
    Q_OBJECT

public:
    // What the tooltip says about one point of a series.
    using PointText = std::function<QString(const charts::Series &series, QPointF point)>;

    explicit ChartView(PointText pointText, QWidget *parent = nullptr);

    // nullopt leaves the area blank.
    void setChart(std::optional<charts::Chart> chart);
    const std::optional<charts::Chart> &chart() const { return chart_; }

    // The point text for a position on the widget; empty when no point is
    // within reach.
    QString textAt(QPointF position) const;

    // The chart drawn at the size the exports use, for the clipboard.
    QImage picture() const;

    QSize minimumSizeHint() const override { return {360, 260}; }
    QSize sizeHint() const override { return {640, 440}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    PointText pointText_;
    std::optional<charts::Chart> chart_;
};

} // namespace tavrelon::companion
