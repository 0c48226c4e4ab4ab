// The window's tabs: the first frame builds the curves alone; a tab the user
// brings to the front is built in its place, under its label, and its message
// goes to the status bar.
#include "companion_support.h"

#include "comparison_tab.h"
#include "storm_tab.h"

#include <QStatusBar>
#include <QTabWidget>

using namespace tavrelon;

class LazyTabsTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheCurvesAlone()
    {
        const auto window = ShowChartsWindow();
        QVERIFY(window);
        QVERIFY(!window->findChild<companion::ComparisonTab *>());
        QVERIFY(!window->findChild<companion::StormTab *>());
        QCOMPARE(window->tabs()->count(), 3);
    }

    void eachTabBuiltWhenBroughtToTheFront_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::newRow("comparison") << 1 << QStringLiteral("公式与图表对照");
        QTest::newRow("storm") << 2 << QStringLiteral("设计雨型");
    }
    void eachTabBuiltWhenBroughtToTheFront()
    {
        QFETCH(int, index);
        QFETCH(QString, label);
        const auto window = ShowChartsWindow();
        QVERIFY(window);
        // As a click on the tab does.
        window->tabs()->setCurrentIndex(index);
        QCOMPARE(window->tabs()->currentIndex(), index);
        QCOMPARE(window->tabs()->tabText(index), label);
        QWidget *page = window->tabs()->currentWidget();
        QVERIFY2(index == 1 ? qobject_cast<companion::ComparisonTab *>(page) != nullptr
                            : qobject_cast<companion::StormTab *>(page) != nullptr,
                 "the tab in front is still the empty page");
        QVERIFY(page->isVisible());
        QWidget *built = index == 1 ? static_cast<QWidget *>(window->comparisonTab())
                                    : static_cast<QWidget *>(window->stormTab());
        QCOMPARE(page, built);
        const QString status = index == 1 ? window->comparisonTab()->status()
                                          : window->stormTab()->status();
        QVERIFY(!status.isEmpty());
        QCOMPARE(window->statusBar()->currentMessage(), status);
        // Built once: back and forth keeps the same page.
        window->tabs()->setCurrentIndex(0);
        window->tabs()->setCurrentIndex(index);
        QCOMPARE(window->tabs()->currentWidget(), built);
        QCOMPARE(window->tabs()->count(), 3);
    }
};

QTEST_MAIN(LazyTabsTest)
#include "lazy_tabs_test.moc"
