// The return-period-interval calculator: its period check, messages,
// redirect and event order, driven through the window as the window system
// delivers input.
#include "gui_support.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <memory>

namespace {
// Refusal shown with a warning icon when the typed period holds no number or lies outside the
// range; the period check data rows for "abc", blanks, 0.24 and 101 expect it.
const QString RangeMessage = QStringLiteral("重现期区间应为 [0.25,100] ，请核实后重新输入！");
// Shown with a question icon when the period belongs to the single-period window. After it that
// window (Form3) is in front, as the rows for 0.25, 0.33, 100 and for 30 years in districts 6 and
// 7 expect.
const QString RedirectMessage =
    QStringLiteral("请通过本程序的“单一重现期公式”模块进行计算！即将为您启动该模块？");
// Seventh report line, expected only where the reports data sets its note column. In that data
// only districts 0 and 1 set it, and only at the low periods used there.
const QString Note = QStringLiteral("注：参数 n 已按“穗水规字〔2018〕5号”附录Ⅰ内容予以修正。");
} // namespace

// Each test function gets a new main window with the interval window opened in init, and loses it
// in cleanup, so no state carries from one test to the next.
class IntervalFormulaTest : public QObject {
    Q_OBJECT

private:
    // Owns the main window; resetting it in cleanup destroys every child window with it.
    std::unique_ptr<MDIForm1> main_;
    // Not owned: it points into main_'s children and is left dangling after cleanup until init
    // sets it again.
    QWidget *form_ = nullptr;

    // Each accessor looks the control up by object name on every call, so it needs form_ set by
    // init and returns null if the name is absent.
    QComboBox *combo1() const { return form_->findChild<QComboBox *>("Combo1"); }
    QComboBox *combo2() const { return form_->findChild<QComboBox *>("Combo2"); }
    QLineEdit *text1() const { return form_->findChild<QLineEdit *>("Text1"); }
    QLineEdit *text2() const { return form_->findChild<QLineEdit *>("Text2"); }
    QListWidget *list1() const { return form_->findChild<QListWidget *>("List1"); }
    QPushButton *command1() const { return form_->findChild<QPushButton *>("Command1"); }
    QMdiArea *workspace() const { return main_->findChild<QMdiArea *>(); }

    // Triggers the menu action; the tests also call it again to bring the already open interval
    // window back to the front.
    void open() { main_->findChild<QAction *>("Interval_Formula")->trigger(); }

    // Click into the box, type, as a user does; the focus stays in the box.
    void typeInto(QLineEdit *box, const QString &text)
    {
        // A failed QCOMPARE here returns from this helper only; the test is already marked failed,
        // but the caller goes on.
        ClickThroughWindow(box);
        QCOMPARE(QApplication::focusWidget(), box);
        // Clearing by a Delete key press, not setText, makes the box see a user edit before the
        // new text is typed.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        TypeText(box, text);
    }
    // Fill both boxes and press the button straight from Text1.
    QStringList calculate(int district, const QString &period, const QString &duration)
    {
        // The order matters: a district pick empties both boxes, so it comes first. The period is
        // typed last, so the click on Command1 is what moves the focus out of Text1 and runs the
        // period check ahead of the press.
        PickEntry(combo1(), district);
        typeInto(text2(), duration);
        typeInto(text1(), period);
        ClickThroughWindow(command1());
        return Lines(list1());
    }

private slots:
    // ShowMainWindow can return null, and QVERIFY then ends the test before any accessor
    // dereferences a missing window.
    void init()
    {
        main_ = ShowMainWindow();
        QVERIFY(main_);
        open();
        form_ = main_->childForm(ChildForm::Interval);
        QVERIFY(form_);
    }
    void cleanup() { main_.reset(); }

    // Fresh state: district 0, interval index 0 and disabled, both boxes empty, focus on the
    // district box.
    void opensWithTheIntervalBoxDisabled()
    {
        QCOMPARE(combo1()->currentText(), QStringLiteral("越秀区"));
        QCOMPARE(combo2()->currentText(), QStringLiteral("0.25～1.00 年"));
        QVERIFY(!combo2()->isEnabled());
        QVERIFY(text1()->text().isEmpty() && text2()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), combo1());
    }

    void tabVisitsTheControlsInOrder()
    {
        // Starting from the focus in Combo1, five Tab presses visit each control once and come
        // back to Combo1, which also proves the order wraps.
        const QList<QWidget *> order = {text1(), command1(), list1(), text2(), combo1()};
        for (QWidget *next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void periodCheck_data()
    {
        QTest::addColumn<int>("district");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("message"); // empty: none
        // Each row starts from 5.5 accepted at interval 1, so a row expecting 1 either lands in
        // interval 1 or leaves the box where it was.
        QTest::addColumn<int>("interval");    // after the check; 1 is where it stood before
        // An empty box raises nothing and moves nothing, whereas three blanks are refused with the
        // range message.
        QTest::newRow("empty") << 0 << "" << "" << 1;
        QTest::newRow("no number") << 0 << "abc" << RangeMessage << 1;
        QTest::newRow("blanks") << 0 << "   " << RangeMessage << 1;
        QTest::newRow("0.24") << 0 << "0.24" << RangeMessage << 1;
        QTest::newRow("101") << 0 << "101" << RangeMessage << 1;
        // 0.25 and 100 are the range's ends: they are not refused as out of range but sent to the
        // single-period window, as is 0.33.
        QTest::newRow("0.25") << 3 << "0.25" << RedirectMessage << 1;
        QTest::newRow("0.33") << 0 << "0.33" << RedirectMessage << 1;
        QTest::newRow("100") << 7 << "100" << RedirectMessage << 1;
        // The same 30 years is redirected for districts 6 and 7 but accepted into interval 2 for
        // district 5, so the check depends on the district as well as the number.
        QTest::newRow("30 for 花都区") << 6 << "30" << RedirectMessage << 1;
        QTest::newRow("30 for 从化区") << 7 << "30" << RedirectMessage << 1;
        QTest::newRow("30 for 南沙区") << 5 << "30" << "" << 2;
        QTest::newRow("0.34") << 0 << "0.34" << "" << 0;
        QTest::newRow("0.99") << 6 << "0.99" << "" << 0;
        QTest::newRow("9.99") << 0 << "9.99" << "" << 1;
        QTest::newRow("10.5") << 7 << "10.5" << "" << 2;
        QTest::newRow("99.9") << 0 << "99.9" << "" << 2;
        // Only the leading 7.5 is read, giving interval 1, and the text stays as typed.
        QTest::newRow("trailing letters") << 0 << "7.5abc" << "" << 1;
        // Full-width digits are read as 55, which falls in interval 2.
        QTest::newRow("full-width") << 0 << "５５" << "" << 2;
    }
    void periodCheck()
    {
        QFETCH(int, district);
        QFETCH(QString, period);
        QFETCH(QString, message);
        QFETCH(int, interval);
        // Setup: 5.5 is accepted and the click on the list moves the focus out of Text1, which
        // runs the check and puts the box at 1.
        PickEntry(combo1(), district);
        typeInto(text1(), "5.5");
        ClickThroughWindow(list1()); // accepted: interval 1
        QCOMPARE(combo2()->currentIndex(), 1);

        // Created after the setup step, so the texts it compares are those of the check under
        // test.
        NoticeWatcher watcher;
        typeInto(text1(), period);
        ClickThroughWindow(list1());
        QCOMPARE(watcher.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(combo2()->currentIndex(), interval);
        // An accepted period keeps its text and lets the focus reach the list.
        if (message.isEmpty()) {
            QCOMPARE(text1()->text(), period);
            QCOMPARE(QApplication::focusWidget(), list1());
            return;
        }
        // A refused period gives one box titled with the same heading and a single right-aligned
        // button. Text1 is emptied and the report cleared. Form3 comes to the front for a
        // redirect, while this window (Form4) stays in front for a range refusal.
        const Notice notice = watcher.notices.first();
        QCOMPARE(notice.title, QStringLiteral("提示"));
        QCOMPARE(notice.icon, message == RangeMessage ? QMessageBox::Warning : QMessageBox::Question);
        QVERIFY(notice.alignment & Qt::AlignRight);
        QCOMPARE(notice.buttonCount, 1);
        QVERIFY(text1()->text().isEmpty());
        QCOMPARE(list1()->count(), 0);
        const QString front = workspace()->activeSubWindow()->widget()->objectName();
        QCOMPARE(front, message == RedirectMessage ? QStringLiteral("Form3") : QStringLiteral("Form4"));
    }

    void reports_data()
    {
        QTest::addColumn<int>("district");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("note");
        // Intensities: python3, each law base - slope*math.log(P - shift) rounded
        // half up at 3 decimals ('%.14e' via Decimal), then 167*A1/((t+b)**n)
        // and the tie rule on q*10000.
        QTest::newRow("越秀区 row 1") << 0 << "0.8" << "15" << "越秀区暴雨强度为：311.673" << true;
        QTest::newRow("天河区 row 3") << 3 << "99" << "5" << "天河区暴雨强度为：905.865" << false;
        QTest::newRow("花都区 row 5") << 6 << "1.5" << "15" << "花都区暴雨强度为：349.725" << false;
        QTest::newRow("从化区 row 9") << 7 << "60" << "5" << "从化区暴雨强度为：839.796" << false;
        QTest::newRow("花都区 row 4") << 6 << "0.7" << "15" << "花都区暴雨强度为：298.593" << false;
        // The period text is echoed verbatim in the report, letters included, although only its
        // number is used.
        QTest::newRow("letters echoed") << 5 << "7.5abc" << "10" << "南沙区暴雨强度为：535.435" << false;
        // A duration without a number still yields a report, which echoes the text as typed.
        QTest::newRow("duration without a number") << 1 << "0.8" << "abc" << "荔湾区暴雨强度为：551.574" << true;
    }
    void reports()
    {
        QFETCH(int, district);
        QFETCH(QString, period);
        QFETCH(QString, duration);
        QFETCH(QString, result);
        QFETCH(bool, note);
        // A report is six lines: conditions heading, period, duration, a blank line, results
        // heading, result; a seventh with the note where it applies.
        QStringList expected = {"〔计算条件〕", QStringLiteral("重现期：%1 年；").arg(period),
                                QStringLiteral("降雨历时：%1 分钟。").arg(duration), "", "〔计算结果〕",
                                QStringLiteral("在上述条件下，%1 升/秒·公顷。").arg(result)};
        if (note)
            expected << Note;
        QCOMPARE(calculate(district, period, duration), expected);
        // A second press with the focus already on the button gives the same report, so repeating
        // a press does not change it.
        ClickThroughWindow(command1());
        QCOMPARE(Lines(list1()), expected);
    }

    void theCheckRunsBeforeTheButton()
    {
        // The interval left over from 0.8 must not be used for 55.
        calculate(0, "0.8", "5");
        // 0.8 leaves the interval box at 0; the next press must move it to 2 before computing for
        // 30 years.
        QCOMPARE(combo2()->currentIndex(), 0);
        QCOMPARE(calculate(0, "30", "5").at(5),
                 QStringLiteral("在上述条件下，越秀区暴雨强度为：805.259 升/秒·公顷。"));
        QCOMPARE(combo2()->currentIndex(), 2);

        NoticeWatcher watcher;
        const QStringList before = Lines(list1());
        calculate(0, "200", "5");
        QCOMPARE(watcher.texts(), QStringList{RangeMessage});
        QCOMPARE(list1()->count(), 0);
        QVERIFY(text1()->text().isEmpty());
        // After the message box the button must not stay drawn pressed. QTRY waits because the
        // focus returns to it only after the box has closed.
        QVERIFY(!command1()->isDown());
        QTRY_COMPARE(QApplication::focusWidget(), command1());
        // The 30-year report for district 0 has six lines, without the note that the 0.8 report
        // for the same district carries.
        QVERIFY(before.size() == 6);
    }

    void tabRunsTheCheck()
    {
        NoticeWatcher watcher;
        typeInto(text1(), "0.24");
        // Leaving Text1 by Tab runs the same check as a click; after the refusal the focus goes on
        // to the next control in Tab order, the button.
        QTest::keyClick(text1(), Qt::Key_Tab);
        QCOMPARE(watcher.texts(), QStringList{RangeMessage});
        QTRY_COMPARE(QApplication::focusWidget(), command1());
        typeInto(text1(), "2.5");
        // Backtab also runs the check: 2.5 is accepted into interval 1 and the focus moves back to
        // Combo1.
        QTest::keyClick(text1(), Qt::Key_Backtab);
        QCOMPARE(combo2()->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), combo1());
    }

    void redirectKeepsTheSinglePeriodWindowsState()
    {
        // Opens the single-period window first and sets district 6 and period entry 9 in it, so
        // the redirect can be seen reusing that window.
        main_->findChild<QAction *>("Single_Return_Period_Formula")->trigger();
        QWidget *form3 = main_->childForm(ChildForm::SinglePeriod);
        PickEntry(form3->findChild<QComboBox *>("Combo1"), 6);
        PickEntry(form3->findChild<QComboBox *>("Combo2"), 9);
        open();

        NoticeWatcher watcher;
        typeInto(text1(), "2");
        ClickThroughWindow(command1());
        QCOMPARE(watcher.texts(), QStringList{RedirectMessage});
        // The redirect brings the existing Form3 forward with its picks intact and opens no second
        // one: the workspace still holds two windows.
        QCOMPARE(workspace()->activeSubWindow()->widget(), form3);
        QCOMPARE(form3->findChild<QComboBox *>("Combo1")->currentText(), QStringLiteral("花都区"));
        QCOMPARE(form3->findChild<QComboBox *>("Combo2")->currentText(), QStringLiteral("30.0 年"));
        QCOMPARE(workspace()->subWindowList().size(), 2);
    }

    void pickingADistrictEmptiesTheInputsButKeepsTheInterval()
    {
        calculate(0, "55", "5");
        // A district pick empties both boxes and the report but leaves the interval box at 2,
        // where 55 put it.
        PickEntry(combo1(), 6);
        QVERIFY(text1()->text().isEmpty() && text2()->text().isEmpty());
        QCOMPARE(list1()->count(), 0);
        QCOMPARE(combo2()->currentIndex(), 2);
    }

    void aDistrictPickForgetsThePeriodTheCheckAccepted()
    {
        // The general-formula window open behind, to switch to later.
        main_->findChild<QAction *>("General_Formula")->trigger();
        open();
        // 30 years lies in an interval for the central districts but is a
        // fixed period of 花都区.
        PickEntry(combo1(), 0);
        typeInto(text1(), "30");
        ClickThroughWindow(list1());
        // 30 years is accepted for district 0 and puts the interval box at 2.
        QCOMPARE(combo2()->currentIndex(), 2);
        PickEntry(combo1(), 6);
        typeInto(text2(), "5");
        typeInto(text1(), "30");
        // Away through the menu and back by closing that window: the focus
        // leaves Text1 unchecked and comes back elsewhere, so only the
        // button itself can catch the period.
        main_->findChild<QAction *>("General_Formula")->trigger();
        workspace()->activeSubWindow()->close();
        // QTRY waits until closing the general-formula window has made the interval window active
        // again.
        QTRY_COMPARE(workspace()->activeSubWindow()->widget(), form_);
        QVERIFY(QApplication::focusWidget() != text1());

        NoticeWatcher watcher;
        // The focus is no longer in Text1, so no leave check runs; the press alone must refuse the
        // 30 years for district 6.
        ClickThroughWindow(command1());
        QCOMPARE(watcher.texts(), QStringList{RedirectMessage});
        QCOMPARE(list1()->count(), 0);
        QVERIFY(text1()->text().isEmpty());
        QCOMPARE(workspace()->activeSubWindow()->widget()->objectName(), QStringLiteral("Form3"));
    }

    void anEmptyDurationKeepsTheReport()
    {
        const QStringList before = calculate(0, "55", "5");
        typeInto(text2(), "");
        typeInto(text1(), "0.8");
        // With the duration box empty the press gives no new report and the previous one stays as
        // it was.
        ClickThroughWindow(command1());
        QCOMPARE(Lines(list1()), before);
    }

    void aDurationOutsideTheFormulaIsRefused()
    {
        NoticeWatcher watcher;
        calculate(0, "55", "-20");
        QCOMPARE(watcher.texts(), QStringList{QStringLiteral("降雨历时超出公式适用范围，请核实后重新输入！")});
        QCOMPARE(list1()->count(), 0);
        // The refused duration is kept in its box, unlike a refused period, which the check
        // empties.
        QCOMPARE(text2()->text(), QStringLiteral("-20"));
    }
};

// Expands to the test program's main for this class; the moc include that follows is needed
// because the class declares Q_OBJECT in a .cpp file.
TAVRELON_GUI_TEST_MAIN(IntervalFormulaTest)

#include "interval_formula_test.moc"
