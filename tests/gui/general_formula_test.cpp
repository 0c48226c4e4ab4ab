// The general-formula calculator, driven through its widgets.
#include "gui_support.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

// Each test opens the general-formula form fresh in init and goes through its widgets the way a
// user would.
class GeneralFormulaTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MDIForm1> main_;
    QWidget *form_ = nullptr;

    QComboBox *combo1() const { return form_->findChild<QComboBox *>("Combo1"); }
    QLineEdit *text1() const { return form_->findChild<QLineEdit *>("Text1"); }
    QLineEdit *text2() const { return form_->findChild<QLineEdit *>("Text2"); }
    QListWidget *list1() const { return form_->findChild<QListWidget *>("List1"); }

    void pickDistrict(int position)
    {
        combo1()->setCurrentIndex(position);
        emit combo1()->activated(position); // as a pick from the drop-down list
    }
    // The box is cleared and then filled key by key, so handlers of key events see each character.
    void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        TypeText(box, text);
    }
    void press()
    {
        auto *button = form_->findChild<QPushButton *>("Command1");
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The result line is returned only when the list holds exactly six lines. A refused input
    // leaves the list empty, so an empty string comes back.
    QString calculate(int district, const QString &period, const QString &duration)
    {
        pickDistrict(district);
        type(text1(), period);
        type(text2(), duration);
        press();
        return list1()->count() == 6 ? list1()->item(5)->text() : QString();
    }

private slots:
    void init()
    {
        main_ = ShowMainWindow();
        QVERIFY(main_);
        main_->findChild<QAction *>("General_Formula")->trigger();
        form_ = main_->childForm(ChildForm::GeneralFormula);
        QVERIFY(form_);
    }
    void cleanup() { main_.reset(); }

    // The district list holds 11 entries, from 越秀区 to 从化区, and focus starts on it.
    void opensWithTheFirstDistrictAndEmptyBoxes()
    {
        QCOMPARE(combo1()->count(), 11);
        QCOMPARE(combo1()->currentText(), QStringLiteral("越秀区"));
        QCOMPARE(combo1()->itemText(10), QStringLiteral("从化区"));
        QVERIFY(text1()->text().isEmpty());
        QVERIFY(text2()->text().isEmpty());
        QCOMPARE(list1()->count(), 0);
        QCOMPARE(QApplication::focusWidget(), combo1());
    }

    void reportsTheSixLines()
    {
        calculate(0, "2", "5");
        // python3: 3618.427*(1+0.438*(math.log(2)/math.log(10)))/((5+11.259)**0.75) = 505.81156...
        const QStringList expected = {
            "〔计算条件〕",   "重现期：2 年；", "降雨历时：5 分钟。",
            "",               "〔计算结果〕",
            "在上述条件下，越秀区暴雨强度为：505.812 升/秒·公顷。",
        };
        QCOMPARE(Lines(list1()), expected);
    }

    // "abc duration is 0" expects a non-numeric duration to be computed as t = 0, not refused. 番禺区
    // and 黄埔区 give the same result. A P below 1 makes lg P negative enough that q comes out below
    // zero and is still printed.
    void computesWithTheDistrictsRowAndLogarithm_data()
    {
        QTest::addColumn<int>("district");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("line");
        // Expected values: python3 float arithmetic in the formula's step order,
        // lg P as math.log(P)/math.log(10), then rounded half up at 3 decimals.
        QTest::newRow("typed 年 is echoed") << 0 << "2年" << "5" << "在上述条件下，越秀区暴雨强度为：505.812 升/秒·公顷。";
        QTest::newRow("abc duration is 0") << 3 << "2" << "abc" << "在上述条件下，天河区暴雨强度为：666.322 升/秒·公顷。";
        QTest::newRow("P = 1") << 0 << "1" << "5" << "在上述条件下，越秀区暴雨强度为：446.889 升/秒·公顷。";
        QTest::newRow("花都区 uses ln P") << 6 << "2" << "5" << "在上述条件下，花都区暴雨强度为：418.691 升/秒·公顷。";
        QTest::newRow("番禺区") << 7 << "2" << "5" << "在上述条件下，番禺区暴雨强度为：456.083 升/秒·公顷。";
        QTest::newRow("黄埔区 shares its row") << 8 << "2" << "5" << "在上述条件下，黄埔区暴雨强度为：456.083 升/秒·公顷。";
        QTest::newRow("增城区") << 9 << "3.5" << "12" << "在上述条件下，增城区暴雨强度为：433.957 升/秒·公顷。";
        QTest::newRow("从化区") << 10 << "3.5" << "12" << "在上述条件下，从化区暴雨强度为：429.498 升/秒·公顷。";
        QTest::newRow("tiny P, negative q") << 0 << "0.001" << "5" << "在上述条件下，越秀区暴雨强度为：-140.323 升/秒·公顷。";
    }
    void computesWithTheDistrictsRowAndLogarithm()
    {
        QFETCH(int, district);
        QFETCH(QString, period);
        QFETCH(QString, duration);
        QFETCH(QString, line);
        QCOMPARE(calculate(district, period, duration), line);
        // The typed text is echoed as it was typed. For "2年" the line reads "重现期：2年 年；".
        QCOMPARE(list1()->item(1)->text(), QStringLiteral("重现期：%1 年；").arg(period));
        QCOMPARE(list1()->item(2)->text(), QStringLiteral("降雨历时：%1 分钟。").arg(duration));
    }

    void anEmptyBoxChangesNothing_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("duration");
        QTest::newRow("no period") << "" << "5";
        QTest::newRow("no duration") << "2" << "";
    }
    // After a full report, pressing with either box empty must leave the list exactly as it was.
    void anEmptyBoxChangesNothing()
    {
        QFETCH(QString, period);
        QFETCH(QString, duration);
        calculate(0, "2", "5");
        const QStringList before = Lines(list1());
        type(text1(), period);
        type(text2(), duration);
        press();
        QCOMPARE(Lines(list1()), before);
    }

    // Picking a district does not recompute. The old report and texts stay until the next press,
    // which gives 花都区's value.
    void pickingADistrictKeepsReportAndTexts()
    {
        calculate(0, "2", "5");
        const QStringList before = Lines(list1());
        pickDistrict(6);
        QCOMPARE(Lines(list1()), before);
        QCOMPARE(text1()->text(), QStringLiteral("2"));
        press();
        QVERIFY(list1()->item(5)->text().contains(QStringLiteral("花都区暴雨强度为：418.691")));
    }

    // 400 nines overflow a double and get their own message. For 越秀区, b is 11.259 (see the formula
    // above), so t = -11.259 makes t + b exactly 0.
    void inputOutsideTheFormulaIsRefused_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("message");
        const QString period = QStringLiteral("重现期应大于 0，请核实后重新输入！");
        const QString duration = QStringLiteral("降雨历时超出公式适用范围，请核实后重新输入！");
        QTest::newRow("P = 0") << "0" << "5" << period;
        QTest::newRow("P without a number") << "abc" << "5" << period;
        QTest::newRow("negative P") << "-2" << "5" << period;
        QTest::newRow("P beyond any double") << QString(400, QLatin1Char('9')) << "5"
                                             << QStringLiteral("重现期超出公式适用范围，请核实后重新输入！");
        QTest::newRow("t + b = 0") << "2" << "-11.259" << duration;
        QTest::newRow("t + b < 0") << "2" << "-20" << duration;
        QTest::newRow("t beyond any double") << "2" << QString(400, QLatin1Char('9')) << duration;
    }
    // A refusal must raise exactly one warning box: titled 提示, right-aligned text and a single
    // button. It also clears the earlier report, keeps both typed texts and leaves the form
    // usable.
    void inputOutsideTheFormulaIsRefused()
    {
        QFETCH(QString, period);
        QFETCH(QString, duration);
        QFETCH(QString, message);
        calculate(0, "2", "5");
        NoticeWatcher watcher;
        calculate(0, period, duration);
        // calculate returns an empty string here because the list is empty. Only the notice texts
        // are compared.
        QCOMPARE(watcher.texts(), QStringList{message});
        const Notice notice = watcher.notices.first();
        QCOMPARE(notice.title, QStringLiteral("提示"));
        QCOMPARE(notice.icon, QMessageBox::Warning);
        QVERIFY(notice.alignment & Qt::AlignRight);
        QCOMPARE(notice.buttonCount, 1);
        QCOMPARE(list1()->count(), 0);
        QCOMPARE(text1()->text(), period);
        QCOMPARE(text2()->text(), duration);
        // Still usable.
        QVERIFY(calculate(0, "2", "5").contains(QStringLiteral("505.812")));
    }
};

TAVRELON_GUI_TEST_MAIN(GeneralFormulaTest)

#include "general_formula_test.moc"
