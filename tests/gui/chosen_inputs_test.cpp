// The two calculators with chosen inputs: the single-return-period formulas
// and the anomaly lookup.
#include "gui_support.h"

#include <QAction>
#include <QPushButton>

#include <memory>

// Each test function gets a fresh main window from init and loses it in cleanup, so nothing chosen
// in one data row carries into the next.
class ChosenInputsTest : public QObject {
    Q_OBJECT

private:
    // main_ owns the main window, while form_ only points at the child form last opened with
    // open() and is left dangling once cleanup resets main_.
    std::unique_ptr<MDIForm1> main_;
    QWidget *form_ = nullptr;

    // The lookup is by object name, and its result is used unchecked, so a renamed widget ends the
    // run instead of failing one comparison.
    QComboBox *combo(const char *name) const { return form_->findChild<QComboBox *>(name); }
    QListWidget *list1() const { return form_->findChild<QListWidget *>("List1"); }
    // The child form is fetched only after the menu action has run, because the action is what
    // creates or reactivates that window.
    void open(ChildForm child, const char *action)
    {
        main_->findChild<QAction *>(action)->trigger();
        form_ = main_->childForm(child);
    }
    // Picks go district, period, duration in that order: picking a district rebuilds the period
    // list and sets it back to index 0, so a period picked earlier would be lost.
    QStringList query(int district, int period, int duration)
    {
        PickEntry(combo("Combo1"), district);
        PickEntry(combo("Combo2"), period);
        PickEntry(combo("Combo3"), duration);
        QTest::mouseClick(form_->findChild<QPushButton *>("Command1"), Qt::LeftButton);
        return Lines(list1());
    }

private slots:
    // A failed QVERIFY here makes Qt Test skip the test function that would follow.
    void init()
    {
        main_ = ShowMainWindow();
        QVERIFY(main_);
    }
    void cleanup() { main_.reset(); }

    // Combo3 holds 200 durations, and its first and last entries are formatted differently ("1.00
    // 分钟" against "200. 分钟").
    void singlePeriodOpensAtTheFirstEntries()
    {
        open(ChildForm::SinglePeriod, "Single_Return_Period_Formula");
        QCOMPARE(combo("Combo1")->currentText(), QStringLiteral("越秀区"));
        QCOMPARE(combo("Combo1")->count(), 8);
        QCOMPARE(combo("Combo2")->currentText(), QStringLiteral("0.25 年"));
        QCOMPARE(combo("Combo3")->count(), 200);
        QCOMPARE(combo("Combo3")->currentText(), QStringLiteral("1.00 分钟"));
        QCOMPARE(combo("Combo3")->itemText(199), QStringLiteral("200. 分钟"));
        QCOMPARE(list1()->count(), 0);
        QCOMPARE(QApplication::focusWidget(), combo("Combo1"));
    }

    // "tenth" is the entry at index 9. 南沙区 lacks the 30-year period, so its list is one entry
    // shorter and has 50.0 年 where the others have 30.0 年.
    void periodListFollowsTheDistrictGroup_data()
    {
        QTest::addColumn<int>("district");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("tenth");
        QTest::newRow("南沙区: no 30 years") << 5 << 11 << "50.0 年";
        QTest::newRow("花都区") << 6 << 12 << "30.0 年";
        QTest::newRow("从化区") << 7 << 12 << "30.0 年";
    }
    void periodListFollowsTheDistrictGroup()
    {
        QFETCH(int, district);
        QFETCH(int, count);
        QFETCH(QString, tenth);
        open(ChildForm::SinglePeriod, "Single_Return_Period_Formula");
        // Start elsewhere so the pick must rebuild the list and reset the period.
        PickEntry(combo("Combo1"), district == 6 ? 7 : 6);
        PickEntry(combo("Combo2"), 5);
        PickEntry(combo("Combo3"), 41);
        // The pick under test must put Combo2 back to its first entry and leave the duration at
        // index 41.
        PickEntry(combo("Combo1"), district);
        QCOMPARE(combo("Combo2")->count(), count);
        QCOMPARE(combo("Combo2")->itemText(9), tenth);
        QCOMPARE(combo("Combo2")->currentIndex(), 0);
        QCOMPARE(combo("Combo3")->currentIndex(), 41);
    }

    // Each row gives the district, period and duration indexes, and report() builds the six
    // expected lines: two headings, the period, the duration, a blank line and the result.
    void singlePeriodReports_data()
    {
        QTest::addColumn<int>("district");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QStringList>("lines");
        // Intensities: python3 A/((t+b)**n), then '%.14e' rounded half up to 3 decimals.
        auto report = [](const char *period, const char *minutes, const char *result) {
            // The arguments are UTF-8 char literals, so they are decoded explicitly before being
            // placed into the QStringLiteral templates.
            return QStringList{"〔计算条件〕", QStringLiteral("重现期：%1；").arg(QString::fromUtf8(period)),
                               QStringLiteral("降雨历时：%1 分钟。").arg(QString::fromUtf8(minutes)), "",
                               "〔计算结果〕",
                               QStringLiteral("在上述条件下，%1 升/秒·公顷。").arg(QString::fromUtf8(result))};
        };
        QTest::newRow("first entries") << 0 << 0 << 0 << report("0.25 年", "1", "越秀区暴雨强度为：405.795");
        QTest::newRow("100 years, 200 min") << 0 << 10 << 199 << report("100 年", "200", "越秀区暴雨强度为：165.403");
        // The result keeps all three decimals even when the last one is 0.
        QTest::newRow("花都区 30 years, trailing 0") << 6 << 9 << 0 << report("30 年", "1", "花都区暴雨强度为：1017.050");
        QTest::newRow("从化区 100 years") << 7 << 11 << 0 << report("100 年", "1", "从化区暴雨强度为：1169.558");
        // The report prints the period as "1 年", not as the text of the chosen combo entry.
        QTest::newRow("label, not choice text") << 2 << 3 << 4 << report("1 年", "5", "海珠区暴雨强度为：456.536");
        QTest::newRow("从化区 30 years, 60 min") << 7 << 9 << 59 << report("30 年", "60", "从化区暴雨强度为：269.770");
    }
    // The same report must come back from a second press, proving it replaces the list instead of
    // appending to it.
    void singlePeriodReports()
    {
        QFETCH(int, district);
        QFETCH(int, period);
        QFETCH(int, duration);
        QFETCH(QStringList, lines);
        open(ChildForm::SinglePeriod, "Single_Return_Period_Formula");
        QCOMPARE(query(district, period, duration), lines);
        // A second press replaces the report.
        QTest::mouseClick(form_->findChild<QPushButton *>("Command1"), Qt::LeftButton);
        QCOMPARE(Lines(list1()), lines);
    }

    // The same period and duration are run for districts 0 and 1. Once the district names are
    // swapped, the result lines must match, so the two use the same formula values.
    void centralDistrictsShareTheirFormulas()
    {
        open(ChildForm::SinglePeriod, "Single_Return_Period_Formula");
        const QString first = query(0, 4, 9).last();
        const QString other = query(1, 4, 9).last();
        QCOMPARE(QString(other).replace(QStringLiteral("荔湾区"), QStringLiteral("越秀区")), first);
    }

    // The lookup's period list depends on the district. Two entries for the first district become
    // one (30.0 年) for index 6, and picking index 5 brings back two with the first one chosen.
    void lookupOpensAtTheFirstEntries()
    {
        open(ChildForm::AnomalyLookup, "Inquiry_Form");
        QCOMPARE(combo("Combo2")->count(), 2);
        QCOMPARE(combo("Combo2")->currentText(), QStringLiteral("1.00 年"));
        QCOMPARE(combo("Combo2")->itemText(1), QStringLiteral("10.0 年"));
        QCOMPARE(form_->findChild<QPushButton *>("Command1")->text(), QStringLiteral("查   询"));
        PickEntry(combo("Combo1"), 6);
        QCOMPARE(combo("Combo2")->count(), 1);
        QCOMPARE(combo("Combo2")->currentText(), QStringLiteral("30.0 年"));
        PickEntry(combo("Combo1"), 5);
        QCOMPARE(combo("Combo2")->count(), 2);
        QCOMPARE(combo("Combo2")->currentIndex(), 0);
    }

    // The headings and the result wording differ from the formula calculator's, so the period,
    // duration and result lines are columns here and the headings are fixed in the test.
    void lookupReportsTheTableValue_data()
    {
        QTest::addColumn<int>("district");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("period_line");
        QTest::addColumn<QString>("duration_line");
        QTest::addColumn<QString>("result");
        // The published tables' printed rows.
        QTest::newRow("first entries") << 0 << 0 << 0 << "重现期：1 年；" << "降雨历时：1 分钟。" << "经查表，越秀区暴雨强度为：546.967 升/秒·公顷。";
        QTest::newRow("天河区 shares the series") << 3 << 0 << 0 << "重现期：1 年；" << "降雨历时：1 分钟。" << "经查表，天河区暴雨强度为：546.967 升/秒·公顷。";
        QTest::newRow("花都区 pads to three decimals") << 6 << 0 << 0 << "重现期：30 年；" << "降雨历时：1 分钟。" << "经查表，花都区暴雨强度为：1017.910 升/秒·公顷。";
        QTest::newRow("从化区 200 min") << 7 << 0 << 199 << "重现期：30 年；" << "降雨历时：200 分钟。" << "经查表，从化区暴雨强度为：133.468 升/秒·公顷。";
        QTest::newRow("10 years, 3 min") << 4 << 1 << 2 << "重现期：10 年；" << "降雨历时：3 分钟。" << "经查表，白云区暴雨强度为：738.356 升/秒·公顷。";
        QTest::newRow("1 year, 10 min") << 5 << 0 << 9 << "重现期：1 年；" << "降雨历时：10 分钟。" << "经查表，南沙区暴雨强度为：380.310 升/秒·公顷。";
    }
    void lookupReportsTheTableValue()
    {
        QFETCH(int, district);
        QFETCH(int, period);
        QFETCH(int, duration);
        QFETCH(QString, period_line);
        QFETCH(QString, duration_line);
        QFETCH(QString, result);
        open(ChildForm::AnomalyLookup, "Inquiry_Form");
        // "查询" headings replace the formula calculator's "计算" ones, and the result line begins
        // with 经查表.
        const QStringList expected = {"〔查询条件〕", period_line, duration_line, "", "〔查询结果〕", result};
        QCOMPARE(query(district, period, duration), expected);
        // Pressing a second time must again leave exactly the same six lines.
        QTest::mouseClick(form_->findChild<QPushButton *>("Command1"), Qt::LeftButton);
        QCOMPARE(Lines(list1()), expected);
    }
};

// Builds main() with the application's own set-up before the tests run.
TAVRELON_GUI_TEST_MAIN(ChosenInputsTest)

#include "chosen_inputs_test.moc"
