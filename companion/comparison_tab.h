#pragma once

#include "comparison.h"

#include <QWidget>

#include <array>
#include <string_view>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace tavrelon::companion {

class ChartView;
class GridModel;

// 公式与图表对照: where the published table differs from the single-period
// formula, the two side by side, their difference and its largest value.
class ComparisonTab : public QWidget {
    Q_OBJECT

public:
    // The published series that differ from the formula (the library's).
    using Pair = design::PublishedSeries;
    static constexpr const auto &Pairs = design::DifferingSeries;

    explicit ComparisonTab(QWidget *parent = nullptr);

    const QString &status() const { return status_; }
    QString defaultExportName() const;
    bool exportTo(const QString &path);

signals:
    void statusChanged(const QString &status);

private:
    void pairBoxChanged();
    void exportButtonClicked();
    void copyButtonClicked();

    void wireControls();
    const design::District &district() const;
    double period() const;

    QComboBox *pairBox_;
    QLabel *largestLabel_;
    QPushButton *exportButton_;
    QPushButton *copyButton_;
    QTableView *tableView_;
    GridModel *model_;
    ChartView *chartView_;
    QString title_;
    QString status_;
};

} // namespace tavrelon::companion
