#pragma once

#include <QMainWindow>

class QTabWidget;

namespace tavrelon::companion {

class ComparisonTab;
class CurvesTab;
class StormTab;

// Tavrelon 计算图表: the three views in tabs, each view's message in the
// status bar while its tab is in front.
class ChartsWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ChartsWindow(QWidget *parent = nullptr);

    QTabWidget *tabs() const { return tabs_; }
    CurvesTab *curvesTab() const { return curvesTab_; }
    ComparisonTab *comparisonTab() const { return comparisonTab_; }
    StormTab *stormTab() const { return stormTab_; }

private:
    void wireTabs();
    void showCurrentStatus();

    QTabWidget *tabs_;
    CurvesTab *curvesTab_;
    ComparisonTab *comparisonTab_;
    StormTab *stormTab_;
};

} // namespace tavrelon::companion
