// The 计算图表 tab: its choices drive the table and the curves, refused
// choices leave nothing stale, and the view goes out by export and copy.
#include "companion_support.h"

#include "chart_view.h"
#include "curves_tab.h"
#include "number_list.h"
#include "table.h"
#include "table_model.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>

using namespace tavrelon;
using companion::ChartsWindow;

// Registers design::Method with Qt's meta-type system so QTest data columns and QFETCH can carry
// it.
Q_DECLARE_METATYPE(tavrelon::design::Method)

class CurvesTabTest : public QObject {
    Q_OBJECT

private:
    // Recreated in init and dropped in cleanup, so each test and data row starts from the default
    // table.
    std::unique_ptr<ChartsWindow> window_;

    // Searches only beneath the curves tab, by object name; a missing child yields null, and most
    // callers use it unchecked.
    template <class T> T *child(const char *name) const
    {
        return window_->curvesTab()->findChild<T *>(QString::fromLatin1(name));
    }
    // Column 0 holds durations, and table column c is model column c + 1.
    const companion::CalculationTableModel *model() const
    {
        return child<companion::CalculationTableModel>("TableModel");
    }
    const companion::ChartView *chart() const { return child<companion::ChartView>("ChartView"); }
    // The tab puts the table's source text here, so after a refused choice this still reads the
    // last accepted table's source.
    QString status() const { return window_->statusBar()->currentMessage(); }

    // Makes keepPeriods untick the fixed periods. The list is not empty, so keepPeriods' keep-all
    // rule does not apply, and it holds only -1.
    static inline const QList<double> NoFixedPeriod{-1};

    // Ticks exactly these fixed periods; an empty list keeps them all.
    void keepPeriods(const QList<double> &keep)
    {
        // Only boxes named with the "Period_" prefix are touched, matched through their "period"
        // property. A box is clicked only when its state differs, so a repeated call changes
        // nothing.
        const auto boxes = window_->curvesTab()->findChildren<QCheckBox *>();
        for (QCheckBox *box : boxes) {
            if (!box->objectName().startsWith(QStringLiteral("Period_")))
                continue;
            // Uses an exact double match, so a list value must equal the box's property as stored,
            // for example 30 or 7.5.
            const bool wanted = keep.isEmpty() || keep.contains(box->property("period").toDouble());
            if (box->isChecked() != wanted)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        }
    }
    // Sets every control as a user would: district, then method, then periods, then the four text
    // fields. It then waits for the refresh that follows the last keystroke, so callers read a
    // settled model.
    void choose(int district, design::Method method, const QList<double> &keep,
                const QString &others, const QString &from, const QString &to, const QString &step)
    {
        // The district goes first because it decides which methods the method box offers.
        PickEntry(child<QComboBox>("DistrictBox"), district);
        auto *methods = child<QComboBox>("MethodBox");
        // findData returns -1 when the district does not offer the method; max falls back to the
        // first entry instead of leaving no selection.
        PickEntry(methods, std::max(0, methods->findData(int(method))));
        keepPeriods(keep);
        Retype(child<QLineEdit>("OtherPeriodsEdit"), others);
        Retype(child<QLineEdit>("DurationFromEdit"), from);
        Retype(child<QLineEdit>("DurationToEdit"), to);
        Retype(child<QLineEdit>("DurationStepEdit"), step);
        // The table follows the typing after a pause.
        QTRY_VERIFY(!window_->curvesTab()->refreshPending());
    }
    // The table the library builds for a district with Method::Auto and no explicit periods or
    // durations; the result is dereferenced unchecked.
    static design::Table Default(std::size_t district)
    {
        return *design::BuildTable(design::Districts[district], design::Method::Auto);
    }

private slots:
    void init()
    {
        window_ = ShowChartsWindow();
        QVERIFY(window_);
    }
    void cleanup() { window_.reset(); }

    void startsWithTheDefaultTable()
    {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Tavrelon 计算图表"));
        QCOMPARE(model()->rowCount(), 200);
        // One column per table column plus the duration column.
        QCOMPARE(model()->columnCount(), int(Default(0).columns.size()) + 1);
        QCOMPARE(status(), ToQString(design::TableSource(Default(0))));
    }

    // Each row gives the choices to make and the periods and durations expected to reach
    // BuildTable; empty lists are passed on empty, as the library's own defaults.
    void choicesDriveTableAndCurves_data()
    {
        QTest::addColumn<int>("district");
        QTest::addColumn<design::Method>("method");
        QTest::addColumn<QList<double>>("keep");
        QTest::addColumn<QString>("others");
        QTest::addColumn<QList<double>>("periods");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QList<double>>("durations");
        const QList<double> all;
        QTest::newRow("越秀区, auto, every period, 1-200")
            << 0 << design::Method::Auto << all << "" << QList<double>{} << "1"
            << "200"
            << "1" << QList<double>{};
        QTest::newRow("从化区, published table, 30 years")
            << 10 << design::Method::Table << QList<double>{30} << "" << QList<double>{30} << "1"
            << "200"
            << "1" << QList<double>{};
        // NoFixedPeriod unticks every fixed period, leaving only the typed "7.5, 4", which must
        // reach the library sorted as 4 and 7.5. Durations 5 to 60 in steps of 5 give 12 rows.
        QTest::newRow("花都区, interval, two typed periods only")
            << 6 << design::Method::Interval << NoFixedPeriod << "7.5, 4" << QList<double>{4, 7.5}
            << "5"
            << "60"
            << "5" << QList<double>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
        // Full-width digits must parse as ordinary ones: from 10 to 30 in steps of 10 gives
        // durations 10, 20 and 30.
        QTest::newRow("番禺区, general, full-width digits")
            << 7 << design::Method::General << QList<double>{1, 100} << "" << QList<double>{1, 100}
            << "１０"
            << "３０"
            << "１０" << QList<double>{10, 20, 30};
    }
    void choicesDriveTableAndCurves()
    {
        QFETCH(int, district);
        QFETCH(design::Method, method);
        QFETCH(QList<double>, keep);
        QFETCH(QString, others);
        QFETCH(QList<double>, periods);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, step);
        QFETCH(QList<double>, durations);
        choose(district, method, keep, others, from, to, step);

        const std::vector<double> p(periods.begin(), periods.end());
        const std::vector<double> t(durations.begin(), durations.end());
        // The same choices passed straight to the library; the view must match the result cell for
        // cell as text.
        const auto expected =
            design::BuildTable(design::Districts[std::size_t(district)], method, p, t);
        QVERIFY(expected);
        QCOMPARE(model()->rowCount(), int(expected->durations.size()));
        QCOMPARE(model()->columnCount(), int(expected->columns.size()) + 1);
        // Table column c appears in model column c + 1 because column 0 holds durations.
        for (std::size_t row = 0; row < expected->durations.size(); ++row)
            for (std::size_t column = 0; column < expected->columns.size(); ++column)
                QCOMPARE(model()->index(int(row), int(column) + 1).data().toString(),
                         ToQString(expected->cell(row, column).text));
        // One curve per table column.
        QCOMPARE(chart()->chart()->series.size(), expected->columns.size());
        QCOMPARE(status(), ToQString(design::TableSource(*expected)));
    }

    // A value from the general-formula window, not from the library.
    void showsTheCalculatorsValue()
    {
        // Period 2 with a duration of only 5 minutes leaves a single cell, at row 0 and column 1,
        // which is checked against a fixed three-decimal literal rather than BuildTable.
        choose(0, design::Method::General, {2}, "", "5", "5", "1");
        QCOMPARE(model()->index(0, 1).data().toString(), QStringLiteral("505.812"));
    }

    void tabulatedColumnsAreMarked()
    {
        choose(10, design::Method::Auto, {}, "", "1", "200", "1");
        const design::Table table = Default(10);
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            const QVariant tip =
                model()->headerData(int(column) + 1, Qt::Horizontal, Qt::ToolTipRole);
            // A tooltip exists exactly on the columns the library marks as tabulated, and its text
            // is the library's note for that column.
            QCOMPARE(tip.isValid(), table.columns[column].tabulated);
            if (table.columns[column].tabulated)
                QCOMPARE(tip.toString(),
                         ToQString(design::TabulatedNote(table, table.columns[column])));
        }
    }

    void hoverNamesPeriodDurationAndValue()
    {
        choose(0, design::Method::Auto, {2}, "", "1", "200", "1");
        const charts::Chart &shown = *chart()->chart();
        // Lays the chart out over the view's own rectangle, so the pixel computed here is where
        // the view draws that point.
        const charts::ChartLayout layout(shown, QRectF(chart()->rect()));
        // Point index 59 on the first curve is the 60-minute point, which is model row 59.
        const QPointF pixel = layout.toPixel(shown.series[0].points[59]);
        // The hover text must give the period, the duration and the cell text as the model shows
        // it.
        QCOMPARE(chart()->textAt(pixel), QStringLiteral("重现期 2 年，t = 60 分钟，q = ") +
                                             model()->index(59, 1).data().toString() +
                                             QStringLiteral(" 升/秒·公顷"));
    }

    void refusedChoicesKeepTheLastTableAndNameTheField_data()
    {
        QTest::addColumn<int>("district");
        QTest::addColumn<design::Method>("method");
        QTest::addColumn<QString>("others");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        // The district's default periods with the typed 4 added, so the expected message is the
        // library's own refusal for that same list.
        const std::vector<double> withFour = [] {
            auto periods = design::DefaultPeriods(design::Districts[0]);
            periods.push_back(4);
            return periods;
        }();
        QTest::newRow("single formula, a period between the fixed ones")
            << 0 << design::Method::Single << "4"
            << "1"
            << ToQString(design::BuildTable(design::Districts[0], design::Method::Single, withFour)
                             .message())
            << "OtherPeriodsEdit";
        QTest::newRow("letters among the periods")
            << 0 << design::Method::Auto << "3, x"
            << "1" << ToQString(design::ParseNumberList("3, x", "其他重现期").message())
            << "OtherPeriodsEdit";
        // A zero step has a fixed message rather than one taken from the library.
        QTest::newRow("no step") << 0 << design::Method::Auto << ""
                                 << "0" << QStringLiteral("历时步长：应大于 0 分钟。")
                                 << "DurationStepEdit";
        QTest::newRow("general formula below its rain") << 7 << design::Method::General << "0.1"
                                                        << "1" <<
            [] {
                auto periods = design::DefaultPeriods(design::Districts[7]);
                // The typed 0.1 goes in front of the defaults, since it is the smallest period.
                periods.insert(periods.begin(), 0.1);
                return ToQString(
                    design::BuildTable(design::Districts[7], design::Method::General, periods)
                        .message());
            }() << "OtherPeriodsEdit";
    }
    void refusedChoicesKeepTheLastTableAndNameTheField()
    {
        QFETCH(int, district);
        QFETCH(design::Method, method);
        QFETCH(QString, others);
        QFETCH(QString, step);
        QFETCH(QString, message);
        QFETCH(QString, field);
        // The first pass always uses Auto, whatever the row's method, so the row count and status
        // kept are those of a table known to build.
        choose(district, design::Method::Auto, {}, "", "1", "200", "1");
        const int rows = model()->rowCount();
        const QString source = status();
        QVERIFY(rows > 0);
        QVERIFY(window_->curvesTab()->problem().isEmpty());
        // The refused pass resets periods and durations to the same values, so only the method,
        // the other periods or the step can cause the refusal.
        choose(district, method, {}, others, "1", "200", step);
        QCOMPARE(window_->curvesTab()->problem(), message);
        QVERIFY(child<QLabel>("ProblemLabel")->isVisible());
        // The refusal is shown twice: in the problem label and as the tooltip of the field it
        // concerns.
        QCOMPARE(child<QWidget>(field.toUtf8().constData())->toolTip(), message);
        // The model, status, chart and export button still reflect the last accepted table rather
        // than being cleared.
        QCOMPARE(model()->rowCount(), rows);
        QCOMPARE(status(), source);
        QVERIFY(chart()->chart());
        QVERIFY(child<QPushButton>("ExportButton")->isEnabled());
        // Put right, the sentence and the mark go.
        Retype(child<QLineEdit>("OtherPeriodsEdit"), "");
        Retype(child<QLineEdit>("DurationStepEdit"), "1");
        PickEntry(child<QComboBox>("MethodBox"), 0);
        // Waits for the refresh, after which both the sentence and the field's tooltip must be
        // empty.
        QTRY_VERIFY(!window_->curvesTab()->refreshPending());
        QVERIFY(window_->curvesTab()->problem().isEmpty());
        QVERIFY(child<QWidget>(field.toUtf8().constData())->toolTip().isEmpty());
    }

    // A district offers only its own methods; a choice it shares stays.
    void methodBoxOffersTheDistrictsMethods()
    {
        // General is chosen first, and district index 8 then offers only two entries; General
        // stays because that district offers it.
        auto *methods = child<QComboBox>("MethodBox");
        PickEntry(methods, methods->findData(int(design::Method::General)));
        PickEntry(child<QComboBox>("DistrictBox"), 8); // 黄埔区
        QStringList offered;
        for (int i = 0; i < methods->count(); ++i)
            offered << methods->itemText(i);
        QCOMPARE(offered, (QStringList{QStringLiteral("自动"), QStringLiteral("总公式")}));
        QCOMPARE(methods->currentData().toInt(), int(design::Method::General));
        // Back at district 0 all five entries return, and the chosen General still stays selected.
        PickEntry(child<QComboBox>("DistrictBox"), 0);
        QCOMPARE(methods->count(), 5);
        QCOMPARE(methods->currentData().toInt(), int(design::Method::General));
    }

    // Qt's own texts come in Chinese too.
    void contextMenusAreChinese()
    {
        // createStandardContextMenu passes ownership of the menu to the caller, so the unique_ptr
        // deletes it.
        const std::unique_ptr<QMenu> menu(
            child<QLineEdit>("OtherPeriodsEdit")->createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text();
        // The paste action's text is checked, so this passes only when Qt's own strings are
        // translated.
        QVERIFY2(texts.join(QLatin1Char(' ')).contains(QStringLiteral("粘贴")),
                 qPrintable(texts.join(QLatin1Char(' '))));
    }

    // "0" on the way to "0.7": nothing happens until the typing pauses.
    void typingWaitsForAPause()
    {
        auto *others = child<QLineEdit>("OtherPeriodsEdit");
        const int columns = model()->columnCount();
        // A lone "0" must start no refresh yet and show no problem, since the user may still be
        // typing.
        TypeText(others, QStringLiteral("0"));
        QVERIFY(window_->curvesTab()->refreshPending());
        QVERIFY(window_->curvesTab()->problem().isEmpty());
        TypeText(others, QStringLiteral(".7"));
        QTRY_VERIFY(!window_->curvesTab()->refreshPending());
        QVERIFY(window_->curvesTab()->problem().isEmpty());
        // The settled 0.7 adds exactly one column to the table shown before typing.
        QCOMPARE(model()->columnCount(), columns + 1);
    }

    void exportWritesEachFormat_data()
    {
        // Each format's extension and the bytes its file must start with.
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("xlsx") << "xlsx" << QByteArray("PK\x03\x04");
        QTest::newRow("csv, with a byte order mark") << "csv" << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("md") << "md" << QByteArray("#");
        QTest::newRow("pdf") << "pdf" << QByteArray("%PDF-");
        QTest::newRow("svg") << "svg" << QByteArray("<?xml");
        QTest::newRow("png") << "png" << QByteArray("\x89PNG");
    }
    void exportWritesEachFormat()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, start);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("越秀区_计算图表.") + extension);
        NoticeWatcher watcher;
        // The path is given directly, without the dialog; success means true, no notices and the
        // expected leading bytes.
        QVERIFY(window_->curvesTab()->exportTo(path));
        QVERIFY(watcher.notices.isEmpty());
        QVERIFY(FileBytes(path).startsWith(start));
        // The folder must hold only the exported file, so no temporary or partial file is left
        // beside it.
        QCOMPARE(Entries(folder.path()), QStringList{QFileInfo(path).fileName()});
    }

    // The dialog proposes the district's name, and a name typed without an
    // extension gets the selected filter's.
    void exportDialogProposesANameAndAddsTheExtension()
    {
        QTemporaryDir folder;
        QString proposed;
        // The click below blocks while the modal dialog runs, and this queued call fires inside
        // its event loop. It records the proposed name, selects the second name filter, types a
        // name without an extension and accepts.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->selectNameFilter(dialog->nameFilters().value(1));
            dialog->selectFile(folder.filePath(QStringLiteral("table")));
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
        });
        QTest::mouseClick(child<QPushButton>("ExportButton"), Qt::LeftButton);
        QCOMPARE(proposed, QStringLiteral("越秀区_计算图表.xlsx"));
        // The ".csv" ending is added from the selected filter, and the file must start with the
        // byte order mark that CSV exports carry.
        QVERIFY(FileBytes(folder.filePath(QStringLiteral("table.csv"))).startsWith("\xEF\xBB\xBF"));
    }

    void csvReadsBackAsTheTable()
    {
        // District 6 with only periods 1 and 30 gives a small, known header: the duration column
        // and two period columns.
        choose(6, design::Method::Auto, {1, 30}, "", "1", "200", "1");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("table.csv"));
        QVERIFY(window_->curvesTab()->exportTo(path));
        const QList<QStringList> rows = CsvRows(FileBytes(path));
        const auto expected = *design::BuildTable(design::Districts[6], design::Method::Auto,
                                                  std::vector<double>{1, 30});
        // A header row plus 200 durations from 1 to 200.
        QCOMPARE(rows.size(), 201);
        QCOMPARE(rows[0], (QStringList{QStringLiteral("历时（分钟）"), QStringLiteral("1 年"),
                                       QStringLiteral("30 年")}));
        // Model row r is duration r + 1 and sits at CSV row r + 1 after the header; the first, the
        // fifth and the last are checked.
        for (const int row : {0, 4, 199})
            QCOMPARE(rows[row + 1],
                     (QStringList{QString::number(row + 1),
                                  ToQString(expected.cell(std::size_t(row), 0).text),
                                  ToQString(expected.cell(std::size_t(row), 1).text)}));
    }

    void failedExportLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // Each name is relative to a temporary folder, and the reason need only be part of the
        // notice text.
        QTest::newRow("csv into a missing folder") << "missing/table.csv"
                                                   << "所在的文件夹不存在。";
        QTest::newRow("xlsx into a missing folder") << "missing/table.xlsx"
                                                    << "所在的文件夹不存在。";
        QTest::newRow("csv onto a folder") << "folder.csv"
                                           << "这是一个文件夹。";
        QTest::newRow("xlsx onto a folder") << "folder.xlsx"
                                            << "这是一个文件夹。";
        QTest::newRow("an extension not offered") << "table.txt"
                                                  << "扩展名应为";
    }
    void failedExportLeavesNoFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        // Folders named like export targets, so the cases that write onto a folder meet an
        // existing directory.
        QDir(folder.path()).mkdir(QStringLiteral("folder.csv"));
        QDir(folder.path()).mkdir(QStringLiteral("folder.xlsx"));
        const QStringList before = Entries(folder.path());
        NoticeWatcher watcher;
        // The export must fail and raise exactly one notice; the folder listing is then compared
        // with the one taken beforehand.
        QVERIFY(!window_->curvesTab()->exportTo(folder.filePath(name)));
        QCOMPARE(watcher.notices.size(), 1);
        QCOMPARE(watcher.notices[0].title, QStringLiteral("提示"));
        QVERIFY2(watcher.notices[0].text.contains(reason), qPrintable(watcher.notices[0].text));
        QCOMPARE(Entries(folder.path()), before);
        // Nothing may have been written into the folder that stood in the way either.
        QVERIFY(QDir(folder.filePath(QStringLiteral("folder.csv"))).isEmpty());
    }

    void copyPutsCellsAndChartOnTheClipboard()
    {
        choose(0, design::Method::Auto, {2, 10}, "", "1", "200", "1");
        // Cleared first, so content left over from earlier cannot satisfy the checks.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(child<QPushButton>("CopyButton"), Qt::LeftButton);
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied);
        // Rows are split on newlines and cells on tabs; SkipEmptyParts drops the empty piece after
        // a trailing newline.
        const QStringList lines = copied->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A header line plus 200 durations.
        QCOMPARE(lines.size(), 201);
        const auto expected = *design::BuildTable(design::Districts[0], design::Method::Auto,
                                                  std::vector<double>{2, 10});
        QCOMPARE(lines[0].split(QLatin1Char('\t')).first(), QStringLiteral("历时（分钟）"));
        QCOMPARE(lines[5].split(QLatin1Char('\t')),
                 (QStringList{QStringLiteral("5"), ToQString(expected.cell(4, 0).text),
                              ToQString(expected.cell(4, 1).text)}));
        QVERIFY(copied->hasImage());
        // The chart image is copied at a fixed 960 by 640 pixels, whatever the view's size on
        // screen.
        QCOMPARE(qvariant_cast<QImage>(copied->imageData()).size(), QSize(960, 640));
    }
};

TAVRELON_GUI_TEST_MAIN(CurvesTabTest)
#include "curves_tab_test.moc"
