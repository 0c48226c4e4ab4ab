#include "charts_window.h"

#include "curves_tab.h"

#include <QStatusBar>
#include <QTabWidget>

namespace tavrelon::companion {

ChartsWindow::ChartsWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ChartsWindow"));
    setWindowTitle(QStringLiteral("Tavrelon 计算图表"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Tabs"));
    curvesTab_ = new CurvesTab(tabs_);
    tabs_->addTab(curvesTab_, QStringLiteral("计算图表"));
    setCentralWidget(tabs_);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    resize(1200, 760);

    connect(tabs_, &QTabWidget::currentChanged, this, &ChartsWindow::tabsCurrentChanged);
    connect(curvesTab_, &CurvesTab::statusChanged, this, &ChartsWindow::tabsCurrentChanged);
    tabsCurrentChanged();
}

void ChartsWindow::tabsCurrentChanged()
{
    if (tabs_->currentWidget() == curvesTab_)
        statusBar()->showMessage(curvesTab_->status());
}

} // namespace tavrelon::companion
