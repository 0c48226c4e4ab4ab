/*
 * Builds the main window: a tab widget holding the curves tab from the start, plus two empty
 * pages. Each empty page is replaced by the comparison or storm tab the first time that tab is
 * shown or asked for through its accessor. A change of tab runs buildShownTab, which builds the
 * page in front if needed and then refreshes the status bar. Each built tab's statusChanged signal
 * also leads to showCurrentStatus, which shows the message of whichever tab is in front.
 * putInPlace swaps an empty page for its built tab without emitting a tab change.
 */
#include "charts_window.h"

#include "comparison_tab.h"
#include "curves_tab.h"
#include "storm_tab.h"

#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>

namespace tavrelon::companion {
namespace {

// Also used unchanged when the window has no screen to measure against.
constexpr QSize PreferredSize(1200, 760);

// The tabs in their order.
enum TabIndex { CurvesIndex, ComparisonIndex, StormIndex };

// The preferred size where the screen has room for it, else nine tenths of
// what the screen has: at 150 % on a 1600 × 1000 screen the window must fit
// its 1066 × 666 logical pixels, taskbar aside.
QSize OpeningSize(const QScreen *screen)
{
    if (!screen)
        return PreferredSize;
    // QSize times a real rounds each side, so 1066 × 666 available gives 959 × 599; boundedTo then
    // takes the smaller value of each side separately, here 959 × 599 against 1200 × 760.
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
    tabs_->addTab(curvesTab_, QStringLiteral("计算图表"));
    tabs_->addTab(new QWidget(tabs_), QStringLiteral("公式与图表对照"));
    tabs_->addTab(new QWidget(tabs_), QStringLiteral("设计雨型"));
    setCentralWidget(tabs_);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Runs after the tabs are set in, with the screen the window is on while being constructed.
    resize(OpeningSize(screen()));

    // Connected only after the pages are added, so the index change from adding the first tab does
    // not reach buildShownTab.
    connect(tabs_, &QTabWidget::currentChanged, this, &ChartsWindow::buildShownTab);
    connect(curvesTab_, &CurvesTab::statusChanged, this, &ChartsWindow::showCurrentStatus);
    // The curves tab is in front and its constructor has already run its first refresh, so its
    // message can be shown at once.
    showCurrentStatus();
}

ComparisonTab *ChartsWindow::comparisonTab()
{
    // Built only once; later calls return the same tab.
    if (!comparisonTab_) {
        comparisonTab_ = new ComparisonTab(tabs_);
        connect(comparisonTab_, &ComparisonTab::statusChanged, this,
                &ChartsWindow::showCurrentStatus);
        putInPlace(ComparisonIndex, comparisonTab_);
    }
    return comparisonTab_;
}

StormTab *ChartsWindow::stormTab()
{
    if (!stormTab_) {
        stormTab_ = new StormTab(tabs_);
        connect(stormTab_, &StormTab::statusChanged, this, &ChartsWindow::showCurrentStatus);
        putInPlace(StormIndex, stormTab_);
    }
    return stormTab_;
}

// The built tab takes the empty page's index and label; the empty page is deleted afterwards.
void ChartsWindow::putInPlace(int index, QWidget *page)
{
    // The swap is no change of tab to the user: no signal for it.
    const QSignalBlocker blocker(tabs_);
    // Read before removal, because removing the current tab moves the current index to another
    // tab; it is restored after the insert.
    const bool current = tabs_->currentIndex() == index;
    QWidget *empty = tabs_->widget(index);
    const QString label = tabs_->tabText(index);
    tabs_->removeTab(index);
    tabs_->insertTab(index, page, label);
    if (current)
        tabs_->setCurrentIndex(index);
    // Deleted last, once the new page is in place and the tab widget no longer holds the old one.
    delete empty;
}

void ChartsWindow::buildShownTab()
{
    switch (tabs_->currentIndex()) {
    case ComparisonIndex:
        comparisonTab();
        break;
    case StormIndex:
        stormTab();
        break;
    // The curves tab exists from the start and needs nothing built.
    default:
        break;
    }
    showCurrentStatus();
}

void ChartsWindow::showCurrentStatus()
{
    const QWidget *current = tabs_->currentWidget();
    // The null checks stop a tab that is not yet built from matching; any other page in front
    // leaves the status bar as it is.
    if (current == curvesTab_)
        statusBar()->showMessage(curvesTab_->status());
    else if (comparisonTab_ && current == comparisonTab_)
        statusBar()->showMessage(comparisonTab_->status());
    else if (stormTab_ && current == stormTab_)
        statusBar()->showMessage(stormTab_->status());
}

} // namespace tavrelon::companion
