// The 公式与图表对照 tab: the published series beside the single-period
// formula, with the largest difference the library's values give.
#include "companion_support.h"

#include "chart_view.h"
#include "comparison_tab.h"
#include "grid_model.h"
#include "table.h"

#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

using namespace tavrelon;
using companion::ComparisonTab;

class ComparisonTabTest : public QObject {
    Q_OBJECT

private:
    // Recreated in init and destroyed in cleanup, so every test and every data row starts from a
    // newly shown window with no choices carried over.
    std::unique_ptr<companion::ChartsWindow> window_;

    // Searches only beneath the comparison tab, by object name; it yields null when no child of
    // type T has that name, and most callers dereference the result without checking.
    template <class T> T *child(const char *name) const
    {
        return window_->comparisonTab()->findChild<T *>(QString::fromLatin1(name));
    }
    // Column 3 holds the difference as text and columns 1 and 2 the two series; rows start at a
    // duration of 1 minute, so duration t sits at row t - 1.
    const QAbstractItemModel *model() const
    {
        return child<companion::GridModel>("ComparisonModel");
    }

    // The signed difference of greatest magnitude and the duration where it occurs; both stay 0
    // when no row differs.
    struct Largest {
        double difference = 0;
        double t = 0;
    };
    // Recomputes the expected result without the tab: it builds the published-table series and the
    // single-formula series for the pair's one period, subtracts them row by row in column 0 and
    // keeps the largest magnitude. Both lookups are dereferenced unchecked, so a pair the library
    // cannot build fails here rather than in the tab.
    static Largest LargestFromLibrary(const ComparisonTab::Pair &pair)
    {
        const design::District &district = **design::FindDistrict(pair.district);
        const std::vector<double> period{pair.period};
        const auto tabulated = *design::BuildTable(district, design::Method::Table, period);
        const auto formula = *design::BuildTable(district, design::Method::Single, period);
        Largest largest;
        // Both tables come from the same district and period, so row indices line up and a row's
        // duration is the same in each.
        for (std::size_t row = 0; row < tabulated.durations.size(); ++row) {
            const double difference = tabulated.cell(row, 0).value - formula.cell(row, 0).value;
            // Only a strictly larger magnitude replaces the current one, so ties keep the earlier
            // duration. The sign is kept: differences of +0.5 and then -0.8 give -0.8 at the
            // second duration.
            if (std::abs(difference) > std::abs(largest.difference))
                largest = {difference, tabulated.durations[row]};
        }
        return largest;
    }

private slots:
    void init()
    {
        window_ = ShowChartsWindow();
        QVERIFY(window_);
        // The label, model and chart are read while shown, so the tab is made current before every
        // test.
        window_->tabs()->setCurrentWidget(window_->comparisonTab());
    }
    void cleanup() { window_.reset(); }

    // The tab offers every series the library knows to differ, and only those
    // (the central group's table counted once).
    void offersEachTabulatedSeries()
    {
        // The expected pairs in library order: districts with published tables, skipping
        // central-group members other than the one whose general value is 0 so their shared table
        // appears once, then each fixed period that has a tabulated series.
        QList<QPair<QString, double>> known;
        for (const design::District &district : design::Districts) {
            if (!design::HasPublishedTables(district) ||
                (InCentralGroup(district.general) && district.general != 0))
                continue;
            for (const double period : design::FixedPeriodsOf(district))
                if (design::HasTabulatedSeries(district, period))
                    known << qMakePair(ToQString(district.name), period);
        }
        // Compared as an ordered list, so ComparisonTab::Pairs must follow the library's district
        // and period order, not just hold the same pairs.
        QList<QPair<QString, double>> offered;
        for (const ComparisonTab::Pair &pair : ComparisonTab::Pairs)
            offered << qMakePair(ToQString(pair.district), pair.period);
        QCOMPARE(offered, known);
        // One combo entry per pair, so a combo index is also an index into Pairs, which the tests
        // below rely on.
        QCOMPARE(child<QComboBox>("PairBox")->count(), int(ComparisonTab::Pairs.size()));
    }

    void largestDifferenceIsTheLibrarys_data()
    {
        QTest::addColumn<int>("pair");
        // One data row per pair, named by district and period, so a failure names the pair it
        // concerns.
        for (int pair = 0; pair < int(ComparisonTab::Pairs.size()); ++pair)
            QTest::newRow(
                qPrintable(ToQString(ComparisonTab::Pairs[std::size_t(pair)].district) +
                           QString::number(ComparisonTab::Pairs[std::size_t(pair)].period)))
                << pair;
    }
    void largestDifferenceIsTheLibrarys()
    {
        QFETCH(int, pair);
        // Choosing through the combo box, as a user would, is what drives the label, model and
        // chart to the new pair.
        PickEntry(child<QComboBox>("PairBox"), pair);
        const Largest largest = LargestFromLibrary(ComparisonTab::Pairs[std::size_t(pair)]);
        // A zero difference would make the label check trivial and turn the row below into -1, so
        // every offered pair must differ somewhere.
        QVERIFY(largest.difference != 0);
        // For example, a difference of -1.23456 at 60 minutes must make the label begin with
        // "-1.235" and "t = 60"; the duration uses QString::number's default format.
        QVERIFY2(child<QLabel>("LargestDifferenceLabel")
                     ->text()
                     .startsWith(QStringLiteral("最大差值：") +
                                 QString::number(largest.difference, 'f', 3) +
                                 QStringLiteral(" 升/秒·公顷，在 t = ") +
                                 QString::number(largest.t) + QStringLiteral(" 分钟")),
                 qPrintable(child<QLabel>("LargestDifferenceLabel")->text()));
        QCOMPARE(model()->rowCount(), 200);
        // Assumes whole-minute durations from 1 upward; int() truncates the duration to reach the
        // row.
        const int row = int(largest.t) - 1;
        QCOMPARE(model()->index(row, 3).data().toString(),
                 QString::number(largest.difference, 'f', 3));
        const auto *chart =
            child<companion::ChartView>("DifferenceChartView")->chart().operator->();
        // The difference chart holds exactly one series, whose points are indexed like the model's
        // rows.
        QCOMPARE(chart->series.size(), std::size_t(1));
        // An exact double comparison: the chart must carry the computed difference itself, not a
        // value parsed back from the three-decimal text.
        QCOMPARE(chart->series[0].points[std::size_t(row)].y(), largest.difference);
    }

    void csvReadsBackAsTheComparison()
    {
        // Pair 3 is the pair whose district and period the expected file name below spells out.
        PickEntry(child<QComboBox>("PairBox"), 3);
        QTemporaryDir folder;
        const QString path = folder.filePath(window_->comparisonTab()->defaultExportName());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("从化区_30年_公式与图表对照.csv"));
        // Records notices raised during export; a successful export must raise none.
        NoticeWatcher watcher;
        QVERIFY(window_->comparisonTab()->exportTo(path));
        QVERIFY(watcher.notices.isEmpty());
        const QList<QStringList> rows = CsvRows(FileBytes(path));
        // A header row plus 200 durations. Here duration t is CSV row t, one more than its model
        // row t - 1.
        QCOMPARE(rows.size(), 201);
        QCOMPARE(rows[0].size(), 4);
        const Largest largest = LargestFromLibrary(ComparisonTab::Pairs[3]);
        // Columns 1 and 2 are taken from the model as text, so the export must write the same
        // formatting the view shows.
        QCOMPARE(rows[int(largest.t)],
                 (QStringList{QString::number(largest.t),
                              model()->index(int(largest.t) - 1, 1).data().toString(),
                              model()->index(int(largest.t) - 1, 2).data().toString(),
                              QString::number(largest.difference, 'f', 3)}));
    }

    // The chart is named for the group chosen and read against zero, its
    // axis no wider than the data and zero need; the largest difference is
    // also a share of the formula's value; the headers carry their units.
    void chartNamesTheGroupAndTheDifferenceReadsAgainstZero_data()
    {
        QTest::addColumn<int>("pair");
        QTest::addColumn<QString>("place");
        QTest::newRow("central group, 1 year") << 0 << QStringLiteral("中心城区，重现期 1 年");
        QTest::newRow("从化区, 30 years") << 3 << QStringLiteral("从化区，重现期 30 年");
    }
    void chartNamesTheGroupAndTheDifferenceReadsAgainstZero()
    {
        QFETCH(int, pair);
        QFETCH(QString, place);
        PickEntry(child<QComboBox>("PairBox"), pair);
        const auto &chart = *child<companion::ChartView>("DifferenceChartView")->chart();
        QVERIFY2(chart.title.startsWith(place), qPrintable(chart.title));
        // Starting both bounds at zero makes the span include zero even when every difference has
        // one sign. For example, differences from 1 to 3 give low 0 and high 3.
        double low = 0;
        double high = 0;
        for (const QPointF &point : chart.series[0].points) {
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
        QVERIFY(chart.y.range);
        QVERIFY(chart.y.range->min <= low && chart.y.range->max >= high);
        // The axis may be at most twice that span: for points from -1 to 3 the span is 4, so the
        // axis may cover at most 8.
        QVERIFY(chart.y.range->max - chart.y.range->min <= 2 * (high - low));

        const ComparisonTab::Pair &chosen = ComparisonTab::Pairs[std::size_t(pair)];
        const Largest largest = LargestFromLibrary(chosen);
        const auto formula =
            *design::BuildTable(**design::FindDistrict(chosen.district), design::Method::Single,
                                std::vector<double>{chosen.period});
        // The share is a percentage of the formula value at the same duration, row t - 1: a
        // difference of 2 against a formula value of 400 gives 0.5, expected as "+0.50".
        const double share =
            100 * largest.difference / formula.cell(std::size_t(largest.t) - 1, 0).value;
        // A positive share gets an explicit plus sign; a negative one gets its minus from
        // QString::number, and zero gets no sign.
        QVERIFY2(child<QLabel>("LargestDifferenceLabel")
                     ->text()
                     .endsWith(QStringLiteral("为公式值的 ") +
                               (share > 0 ? QStringLiteral("+") : QString()) +
                               QString::number(share, 'f', 2) + QStringLiteral(" %。")),
                 qPrintable(child<QLabel>("LargestDifferenceLabel")->text()));
        // Column 0 holds durations and is skipped; every value column from 1 on must name the unit
        // in its header.
        for (int column = 1; column < model()->columnCount(); ++column)
            QVERIFY(model()
                        ->headerData(column, Qt::Horizontal)
                        .toString()
                        .contains(QStringLiteral("（升/秒·公顷）")));
    }
};

TAVRELON_GUI_TEST_MAIN(ComparisonTabTest)
#include "comparison_tab_test.moc"
