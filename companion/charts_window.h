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

    CurvesTab *curvesTab() const { return curvesTab_; }

private:
    void tabsCurrentChanged();

    QTabWidget *tabs_;
    CurvesTab *curvesTab_;
};

} // namespace tavrelon::companion
