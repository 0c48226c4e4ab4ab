// The 设计雨型 tab: no storm until r is given, then the library's storm,
// totals and steps; out in the command line's formats.
#include "companion_support.h"

#include "chart_view.h"
#include "grid_model.h"
#include "storm.h"
#include "storm_tab.h"
#include "text_writers.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

using namespace tavrelon;

// Each test gets a fresh window with the storm tab brought to the front by init, and cleanup
// destroys it, so nothing typed in one test reaches the next.
class StormTabTest : public QObject {
    Q_OBJECT

private:
    // Owned by the fixture: it is set in init and reset in cleanup, and the tests use it in
    // between.
    std::unique_ptr<companion::ChartsWindow> window_;

    // Searches only under the storm tab by object name, so a same-named widget on another tab
    // never matches. A renamed object gives null, which the callers dereference.
    template <class T> T *child(const char *name) const
    {
        return window_->stormTab()->findChild<T *>(QString::fromLatin1(name));
    }
    // The steps grid. Rows are steps: column 0 is the start minute, column 1 the end minute and
    // column 5 the cumulative depth.
    const QAbstractItemModel *model() const { return child<companion::GridModel>("StepsModel"); }
    QString totals() const { return child<QLabel>("TotalsLabel")->text(); }

    // Sets all six inputs in form order, with district and pattern given as combo indices. The tab
    // rebuilds after single edits, so only the state after the last entry is asserted.
    void enter(int district, const QString &P, const QString &T, const QString &step,
               const QString &r, int pattern)
    {
        PickEntry(child<QComboBox>("DistrictBox"), district);
        Retype(child<QLineEdit>("PeriodEdit"), P);
        Retype(child<QLineEdit>("DurationEdit"), T);
        Retype(child<QLineEdit>("StepEdit"), step);
        Retype(child<QLineEdit>("PeakEdit"), r);
        PickEntry(child<QComboBox>("PatternBox"), pattern);
    }

private slots:
    // If ShowChartsWindow gives nothing, the QVERIFY fails the test function that follows.
    void init()
    {
        window_ = ShowChartsWindow();
        QVERIFY(window_);
        window_->tabs()->setCurrentWidget(window_->stormTab());
    }
    void cleanup() { window_.reset(); }

    // Before r is typed there is nothing to build: the status bar prompts for r, and the grid,
    // totals and export button stay empty or disabled.
    void asksForRBeforeAnyStorm()
    {
        QVERIFY(child<QLineEdit>("PeakEdit")->text().isEmpty());
        QVERIFY(
            window_->statusBar()->currentMessage().startsWith(QStringLiteral("雨峰位置系数 r")));
        QCOMPARE(model()->rowCount(), 0);
        QVERIFY(totals().isEmpty());
        QVERIFY(!child<QPushButton>("ExportButton")->isEnabled());
    }

    // district and pattern index Districts and StormPatterns, which are the same order as the
    // combo boxes.
    void totalsAreTheLibrarys_data()
    {
        QTest::addColumn<int>("district");
        QTest::addColumn<double>("P");
        QTest::addColumn<double>("T");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("pattern");
        QTest::newRow("越秀区, Chicago") << 0 << 2.0 << 120.0 << 5.0 << 0.4 << 0;
        QTest::newRow("从化区, alternating blocks") << 10 << 50.0 << 180.0 << 10.0 << 0.5 << 1;
        QTest::newRow("番禺区, between fixed periods") << 7 << 3.5 << 60.0 << 1.0 << 0.35 << 0;
    }
    void totalsAreTheLibrarys()
    {
        QFETCH(int, district);
        QFETCH(double, P);
        QFETCH(double, T);
        QFETCH(double, step);
        QFETCH(double, r);
        QFETCH(int, pattern);
        // QString::number writes each double in its shortest form, so 2.0 is typed as "2" and 0.35
        // as "0.35".
        enter(district, QString::number(P), QString::number(T), QString::number(step),
              QString::number(r), pattern);
        // The same inputs go straight through the library; the tab must show exactly this storm.
        const auto storm = design::BuildStorm(
            design::Districts[std::size_t(district)],
            {P, T, step, r, design::StormPatterns[std::size_t(pattern)].pattern});
        QVERIFY(storm);
        // Only a prefix is compared, so text may follow the peak intensity. On failure, the actual
        // label is printed.
        QVERIFY2(totals().startsWith(QStringLiteral("总雨量 ") +
                                     QString::number(storm->totalDepth, 'f', 3) +
                                     QStringLiteral(" 毫米；峰值雨强 ") +
                                     QString::number(storm->peak().intensity, 'f', 3) +
                                     QStringLiteral(" 升/秒·公顷")),
                 qPrintable(totals()));
        QCOMPARE(model()->rowCount(), int(storm->steps.size()));
        // The last row's cumulative value, at three decimals, must equal the library's last step.
        QCOMPARE(model()->index(model()->rowCount() - 1, 5).data().toString(),
                 QString::number(storm->steps.back().cumulative, 'f', 3));
        QCOMPARE(child<companion::ChartView>("StormChartView")->chart()->series.size(),
                 std::size_t(2));
    }

    // A valid storm is built first, so the refusal must clear it rather than leave it showing. The
    // status is the library's message verbatim, and the chart is removed, not just emptied.
    void refusedInputShowsTheMessageAndNoStorm()
    {
        enter(0, QStringLiteral("2"), QStringLiteral("120"), QStringLiteral("5"),
              QStringLiteral("0.4"), 0);
        QVERIFY(model()->rowCount() > 0);
        Retype(child<QLineEdit>("DurationEdit"), QStringLiteral("300"));
        // The pattern is left at the struct's default. The refusal is only needed for its message.
        const auto refused = design::BuildStorm(design::Districts[0], {2, 300, 5, 0.4});
        QVERIFY(!refused);
        QCOMPARE(window_->statusBar()->currentMessage(), ToQString(refused.message()));
        QCOMPARE(model()->rowCount(), 0);
        QVERIFY(totals().isEmpty());
        QVERIFY(!child<companion::ChartView>("StormChartView")->chart());
    }

    void exportsAndCopiesTheSteps()
    {
        enter(6, QStringLiteral("10"), QStringLiteral("120"), QStringLiteral("10"),
              QStringLiteral("0.4"), 0);
        const auto storm = *design::BuildStorm(design::Districts[6], {10, 120, 10, 0.4});
        QTemporaryDir folder;
        NoticeWatcher watcher;
        // The default name joins the district's name to a fixed suffix with .csv.
        const QString csv = folder.filePath(window_->stormTab()->defaultExportName());
        QCOMPARE(QFileInfo(csv).fileName(), QStringLiteral("花都区_设计雨型.csv"));
        QVERIFY(window_->stormTab()->exportTo(csv));
        // The CSV has one header row and then one row per step. Column 2 is summed and compared at
        // one decimal because each cell is rounded. With T 120 and step 10 there are 12 steps, and
        // 12 roundings of up to 0.0005 each can drift the sum by 0.006.
        const QList<QStringList> rows = CsvRows(FileBytes(csv));
        QCOMPARE(rows.size(), int(storm.steps.size()) + 1);
        double total = 0;
        for (int row = 1; row < rows.size(); ++row)
            total += rows[row][2].toDouble();
        QCOMPARE(QString::number(total, 'f', 1), QString::number(storm.totalDepth, 'f', 1));
        // For these formats, only a non-empty file is required; the contents are not read.
        for (const char *extension : {"inp", "md", "svg", "png", "pdf"}) {
            const QString path =
                folder.filePath(QStringLiteral("storm.") + QLatin1String(extension));
            QVERIFY2(window_->stormTab()->exportTo(path), extension);
            QVERIFY(QFileInfo(path).size() > 0);
        }
        QVERIFY(watcher.notices.isEmpty());

        // The copy places tab-separated text and an image on the clipboard. SkipEmptyParts drops
        // the empty piece after the final newline. The peak row sits at peakStep + 1 because of
        // the header, and column 4 holds its intensity.
        QTest::mouseClick(child<QPushButton>("CopyButton"), Qt::LeftButton);
        const QStringList lines =
            QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), int(storm.steps.size()) + 1);
        QCOMPARE(lines[int(storm.peakStep) + 1].split(QLatin1Char('\t')).at(4),
                 QString::number(storm.peak().intensity, 'f', 3));
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
    }

    // Each label names its quantity once, with one pair of brackets at most
    // (the unit stands after the field), and r's hint shows whole.
    void labelsReadOnceAndTheHintWhole()
    {
        // Only labels with a buddy are counted. Both ASCII and full-width opening brackets count
        // toward the limit of one.
        const auto *inputs = child<QWidget>("StormInputsGroup");
        int labelled = 0;
        for (const QLabel *label : inputs->findChildren<QLabel *>()) {
            if (!label->buddy())
                continue;
            ++labelled;
            const QString text = label->text();
            QVERIFY2(text.count(QLatin1Char('(')) + text.count(QChar(0xFF08)) <= 1,
                     qPrintable(text));
        }
        QCOMPARE(labelled, 6);
        const auto *peak = child<QLineEdit>("PeakEdit");
        // The field must be wider than its placeholder measured in its own font, so the hint is
        // not clipped.
        QVERIFY(peak->width() > peak->fontMetrics().horizontalAdvance(peak->placeholderText()));
    }

    // Steps begin and end at minutes written as the library writes them.
    void stepTimesAreMinutesAsTheLibraryWritesThem()
    {
        // T 6.6 with step 2.2 gives three steps. Three times 2.2 in binary is not exactly 6.6, yet
        // the last end must read "6.6".
        enter(0, QStringLiteral("2"), QStringLiteral("6.6"), QStringLiteral("2.2"),
              QStringLiteral("0.4"), 0);
        const auto storm = *design::BuildStorm(design::Districts[0], {2, 6.6, 2.2, 0.4});
        QCOMPARE(model()->rowCount(), 3);
        const QStringList expected = {QStringLiteral("0"), QStringLiteral("2.2"),
                                      QStringLiteral("4.4"), QStringLiteral("6.6")};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(model()->index(row, 0).data().toString(), expected[row]);
            QCOMPARE(model()->index(row, 1).data().toString(), expected[row + 1]);
            // This ties the grid's text to the writer's NumberCell, so the grid and the exported
            // files print minutes alike.
            QCOMPARE(model()->index(row, 0).data().toString(),
                     ToQString(writers::NumberCell(storm.steps[std::size_t(row)].start)));
        }
    }
};

TAVRELON_GUI_TEST_MAIN(StormTabTest)
#include "storm_tab_test.moc"
