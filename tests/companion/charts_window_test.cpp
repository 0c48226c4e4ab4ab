// The companion window on a small screen (1366 × 768, run at a scale of 1
// and of 1.5 by ctest): it opens within the available screen and every tab
// lays out within it, buttons, legend and status bar in view.
#include "companion_support.h"

#include "chart_view.h"
#include "comparison_tab.h"
#include "curves_tab.h"
#include "frozen_column_view.h"
#include "storm_tab.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>

#include <array>

using namespace tavrelon;

class ChartsWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<companion::ChartsWindow> window_;

    // The widget's rectangle in the window's coordinates.
    QRect InWindow(const QWidget *widget) const
    {
        return QRect(widget->mapTo(window_.get(), QPoint(0, 0)), widget->size());
    }

private slots:
    void init()
    {
        window_ = ShowChartsWindow();
        QVERIFY(window_);
    }
    void cleanup() { window_.reset(); }

    void opensWithinTheAvailableScreen()
    {
        const QRect available = window_->screen()->availableGeometry();
        QCOMPARE(available.size(), QSize(1366, 768) / qgetenv("QT_SCALE_FACTOR").toDouble());
        QVERIFY2(available.contains(window_->frameGeometry()),
                 qPrintable(QStringLiteral("%1 in %2")
                                .arg(QDebug::toString(window_->frameGeometry()),
                                     QDebug::toString(available))));
        // Nothing the window holds asks for more than the screen has.
        QVERIFY(window_->minimumSizeHint().width() <= available.width());
        QVERIFY(window_->minimumSizeHint().height() <= available.height());
    }

    // At the smallest size the window allows, each tab's buttons, chart
    // (legend included, at no less than its least size) and the status bar
    // lie whole within it.
    void everyTabFitsAtItsLeastSize()
    {
        // Every tab built first: a tab built when first shown may ask for more.
        const std::array<QWidget *, 3> tabs = {window_->curvesTab(), window_->comparisonTab(),
                                               window_->stormTab()};
        window_->resize(window_->minimumSizeHint());
        const QRect inside = window_->rect();
        const QWidget *status = window_->statusBar();
        QVERIFY(status->isVisible());
        QVERIFY(inside.contains(InWindow(status)));
        for (QWidget *tab : tabs) {
            window_->tabs()->setCurrentWidget(tab);
            QApplication::processEvents();
            for (const char *name : {"ExportButton", "CopyButton"}) {
                const auto *button = tab->findChild<QPushButton *>(QString::fromLatin1(name));
                QVERIFY(button && button->isVisible());
                QVERIFY2(inside.contains(InWindow(button)),
                         qPrintable(tab->objectName() + QLatin1Char(' ') + QLatin1String(name)));
                QVERIFY(InWindow(button).bottom() < InWindow(status).top());
            }
            // Controls that scroll up and down are never cut at the side.
            if (const auto *controls = tab->findChild<QScrollArea *>("ControlsArea"))
                QVERIFY2(controls->viewport()->width() >=
                             controls->widget()->minimumSizeHint().width(),
                         qPrintable(QString::number(controls->viewport()->width())));
            const auto *chart = tab->findChild<companion::ChartView *>();
            QVERIFY(chart);
            QVERIFY2(chart->width() >= chart->minimumSizeHint().width() &&
                         chart->height() >= chart->minimumSizeHint().height(),
                     qPrintable(tab->objectName() + QDebug::toString(chart->size())));
            QVERIFY(inside.contains(InWindow(chart)));
        }
    }

    // The durations stay in view while the table scrolls across, their
    // header whole; the table and the chart share the width as the user
    // drags their split.
    void durationsStayAsTheTableScrolls()
    {
        auto *table = window_->curvesTab()->findChild<companion::FrozenColumnView *>();
        QVERIFY(table);
        const QTableView *frozen = table->frozenView();
        QVERIFY(frozen->isVisible());
        const QHeaderView *header = frozen->horizontalHeader();
        const QString caption = table->model()->headerData(0, Qt::Horizontal).toString();
        QCOMPARE(caption, QStringLiteral("历时（分钟）"));
        QVERIFY2(header->sectionSize(0) >= header->fontMetrics().horizontalAdvance(caption) + 8,
                 qPrintable(QStringLiteral("%1 for %2")
                                .arg(header->sectionSize(0))
                                .arg(header->fontMetrics().horizontalAdvance(caption))));
        QCOMPARE(frozen->columnWidth(0), table->columnWidth(0));
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        QVERIFY(table->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(frozen->geometry().left(), table->frameWidth());
        for (int column = 1; column < table->model()->columnCount(); ++column)
            QVERIFY(frozen->isColumnHidden(column));
        table->verticalScrollBar()->setValue(300);
        QCOMPARE(frozen->verticalScrollBar()->value(), table->verticalScrollBar()->value());

        auto *splitter = window_->curvesTab()->findChild<QSplitter *>("TableChartSplitter");
        QVERIFY(splitter && splitter->handleWidth() > 0);
        const QList<int> before = splitter->sizes();
        splitter->setSizes({before[0] - 40, before[1] + 40});
        QVERIFY(splitter->sizes()[0] < before[0] - 30); // within the scale's rounding
    }
};

TAVRELON_GUI_TEST_MAIN(ChartsWindowTest)
#include "charts_window_test.moc"
