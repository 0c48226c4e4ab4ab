#include "charts_window.h"

#include "comparison_tab.h"
#include "curves_tab.h"
#include "storm_tab.h"

#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

namespace tavrelon::companion {
namespace {

constexpr QSize PreferredSize(1200, 760);

// The preferred size where the screen has room for it, else nine tenths of
// what the screen has: at 150 % on a 1600 × 1000 screen the window must fit
// its 1066 × 666 logical pixels, taskbar aside.
QSize OpeningSize(const QScreen *screen)
{
    if (!screen)
        return PreferredSize;
    const QSize available = screen->availableGeometry().size() * 9 / 10;
    return PreferredSize.boundedTo(available);
}

} // namespace

ChartsWindow::ChartsWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ChartsWindow"));
    setWindowTitle(QStringLiteral("Tavrelon 计算图表"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Tabs"));
    curvesTab_ = new CurvesTab(tabs_);
    comparisonTab_ = new ComparisonTab(tabs_);
    stormTab_ = new StormTab(tabs_);
    tabs_->addTab(curvesTab_, QStringLiteral("计算图表"));
    tabs_->addTab(comparisonTab_, QStringLiteral("公式与图表对照"));
    tabs_->addTab(stormTab_, QStringLiteral("设计雨型"));
    setCentralWidget(tabs_);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    resize(OpeningSize(screen()));

    wireTabs();
    showCurrentStatus();
}

void ChartsWindow::wireTabs()
{
    connect(tabs_, &QTabWidget::currentChanged, this, &ChartsWindow::showCurrentStatus);
    connect(curvesTab_, &CurvesTab::statusChanged, this, &ChartsWindow::showCurrentStatus);
    connect(comparisonTab_, &ComparisonTab::statusChanged, this, &ChartsWindow::showCurrentStatus);
    connect(stormTab_, &StormTab::statusChanged, this, &ChartsWindow::showCurrentStatus);
}

void ChartsWindow::showCurrentStatus()
{
    const QWidget *current = tabs_->currentWidget();
    if (current == curvesTab_)
        statusBar()->showMessage(curvesTab_->status());
    else if (current == comparisonTab_)
        statusBar()->showMessage(comparisonTab_->status());
    else if (current == stormTab_)
        statusBar()->showMessage(stormTab_->status());
}

} // namespace tavrelon::companion
