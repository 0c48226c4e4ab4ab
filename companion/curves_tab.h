#pragma once

#include "table.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace tavrelon::companion {

class CalculationTableModel;
class ChartView;

// 计算图表: the calculation table of a district beside its IDF curves,
// redrawn as the choices change.
class CurvesTab : public QWidget {
    Q_OBJECT

public:
    explicit CurvesTab(QWidget *parent = nullptr);

    // The source of the table shown.
    const QString &status() const { return status_; }
    // The library's sentence on the choices, beside the field it concerns;
    // empty while they give a table.
    QString problem() const;
    // Typing waits for a pause before the table follows.
    bool refreshPending() const;

    QString defaultExportName() const;
    // Writes the view in the format the extension names; a failure shows
    // the 提示 box and leaves no file.
    bool exportTo(const QString &path);

signals:
    void statusChanged(const QString &status);

private:
    void districtBoxChanged();
    void exportButtonClicked();
    void copyButtonClicked();
    void refresh();

    void wireControls();
    void fillPeriodBoxes();
    void fillMethodBox();
    QWidget *fieldWidget(design::Field field) const;
    void showProblem(const design::Failure &failure);
    design::Outcome<std::vector<double>> chosenPeriods() const;
    design::Outcome<std::vector<double>> chosenDurations() const;
    void show(design::Table table);

    QComboBox *districtBox_;
    QComboBox *methodBox_;
    QGridLayout *periodGrid_;
    std::vector<QCheckBox *> periodBoxes_;
    std::vector<double> uncheckedPeriods_;
    QLineEdit *otherPeriodsEdit_;
    QLineEdit *durationFromEdit_;
    QLineEdit *durationToEdit_;
    QLineEdit *durationStepEdit_;
    QCheckBox *logAxesBox_;
    QPushButton *exportButton_;
    QPushButton *copyButton_;
    QLabel *titleLabel_;
    QLabel *problemLabel_;
    QWidget *problemField_ = nullptr;
    QTimer *typingPause_;
    QTableView *tableView_;
    CalculationTableModel *model_;
    ChartView *chartView_;
    QString status_;
};

} // namespace tavrelon::companion
