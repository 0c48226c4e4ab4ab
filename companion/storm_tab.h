/*
 * A Qt tab that holds a design storm of a district. The line edits and combo boxes choose the
 * storm, and the built storm is kept in an optional that stays empty until one exists. A status
 * text goes with it and is announced by statusChanged.
 */
#pragma once

#include "storm.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavrelon::companion {

class ChartView;
class GridModel;

// 设计雨型: a design storm of a district as bars of intensity with the
// cumulative depth, its totals and its steps.
class StormTab : public QWidget {
    Q_OBJECT

public:
    explicit StormTab(QWidget *parent = nullptr);

    const QString &status() const { return status_; }
    const std::optional<design::Storm> &storm() const { return storm_; }
    QString defaultExportName() const;
    bool exportTo(const QString &path);

signals:
    void statusChanged(const QString &status);

private:
    void exportButtonClicked();
    void copyButtonClicked();
    void refresh();

    void wireControls();
    // Builds a storm from the controls without changing the tab; a refused input comes back as the
    // Outcome's failure instead of a storm.
    design::Outcome<design::Storm> chosenStorm() const;
    void show(design::Outcome<design::Storm> storm);

    QComboBox *districtBox_;
    QLineEdit *periodEdit_;
    QLineEdit *durationEdit_;
    QLineEdit *stepEdit_;
    QLineEdit *peakEdit_;
    QComboBox *patternBox_;
    QPushButton *exportButton_;
    QPushButton *copyButton_;
    QLabel *totalsLabel_;
    QTableView *tableView_;
    GridModel *model_;
    ChartView *chartView_;
    // Empty when no storm is held, and storm() hands it out as it is, so callers must check it
    // before use.
    std::optional<design::Storm> storm_;
    QString status_;
};

} // namespace tavrelon::companion
