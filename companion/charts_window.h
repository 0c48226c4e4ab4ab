#pragma once

#include <QMainWindow>

class QTabWidget;

namespace tavrelon::companion {

class ComparisonTab;
class CurvesTab;
class StormTab;

// Tavrelon 计算图表: the three views in tabs, each view's message in the
// status bar while its tab is in front. The first frame shows the curves
// alone: the comparison and storm tabs are built when first shown or asked
// for, in place of an empty page.
class ChartsWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ChartsWindow(QWidget *parent = nullptr);

    QTabWidget *tabs() const { return tabs_; }
    CurvesTab *curvesTab() const { return curvesTab_; }
    ComparisonTab *comparisonTab();
    StormTab *stormTab();

private:
    // The page at index becomes the built tab, keeping its place and label.
    void putInPlace(int index, QWidget *page);
    void buildShownTab();
    void showCurrentStatus();

    QTabWidget *tabs_;
    CurvesTab *curvesTab_;
    ComparisonTab *comparisonTab_ = nullptr;
    StormTab *stormTab_ = nullptr;
};

} // namespace tavrelon::companion
