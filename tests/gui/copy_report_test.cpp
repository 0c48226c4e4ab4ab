// Copying a report out of any calculator's list, as plain text.
#include "gui_support.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <memory>

// Registering ChildForm as a metatype lets it be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ChildForm)

class CopyReportTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MDIForm1> main_;
    QWidget *form_ = nullptr;

    QListWidget *list1() const { return form_->findChild<QListWidget *>("List1"); }

    // Opens a calculator and lets it write a report.
    void calculate(ChildForm child, const char *action, const QString &period, const QString &duration)
    {
        // The form is fetched after the menu action runs, since the action is what opens the
        // window.
        main_->findChild<QAction *>(action)->trigger();
        form_ = main_->childForm(child);
        // Only forms that have a Text1 box get typed input. The single-period and lookup forms
        // compute from their default combo picks, which is why their rows pass empty strings.
        // Text2 is filled before Text1.
        if (auto *text1 = form_->findChild<QLineEdit *>("Text1")) {
            ClickThroughWindow(form_->findChild<QLineEdit *>("Text2"));
            TypeText(form_->findChild<QLineEdit *>("Text2"), duration);
            ClickThroughWindow(text1);
            TypeText(text1, period);
        }
        ClickThroughWindow(form_->findChild<QPushButton *>("Command1"));
    }
    // The timer fires once control is back in an event loop, ideally the popup's own. It finds the
    // active popup, triggers its "Copy" action and closes it. If no popup appeared, opened stays
    // null and QVERIFY fails.
    void copyWithContextMenu()
    {
        QMenu *opened = nullptr;
        QTimer::singleShot(0, this, [&opened] {
            opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (opened) {
                opened->findChild<QAction *>("Copy")->trigger();
                opened->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                list1()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(list1()->viewport(), &event);
        QVERIFY(opened);
    }

private slots:
    void init()
    {
        main_ = ShowMainWindow();
        QVERIFY(main_);
        // Clearing the clipboard means an old text cannot pass for this test's copy.
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { main_.reset(); }

    // "lines" is the expected report length. The interval report has seven lines because of its
    // extra note.
    void copiesAllOrTheSelectedLines_data()
    {
        QTest::addColumn<ChildForm>("child");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("lines");
        QTest::newRow("general formula") << ChildForm::GeneralFormula << "General_Formula" << "2" << "5" << 6;
        QTest::newRow("single period") << ChildForm::SinglePeriod << "Single_Return_Period_Formula" << "" << "" << 6;
        QTest::newRow("interval, with note") << ChildForm::Interval << "Interval_Formula" << "0.8" << "15" << 7;
        QTest::newRow("anomaly lookup") << ChildForm::AnomalyLookup << "Inquiry_Form" << "" << "" << 6;
    }
    void copiesAllOrTheSelectedLines()
    {
        QFETCH(ChildForm, child);
        QFETCH(QString, action);
        QFETCH(QString, period);
        QFETCH(QString, duration);
        QFETCH(int, lines);
        calculate(child, action.toLatin1().constData(), period, duration);
        const QStringList report = Lines(list1());
        QCOMPARE(report.size(), lines);

        // Nothing selected: the whole report.
        list1()->setFocus();
        // With no line selected, the Copy shortcut copies every line joined by '\n'.
        QTest::keySequence(list1(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), report.join('\n'));

        // Selected lines, in report order.
        list1()->clearSelection();
        list1()->item(5)->setSelected(true);
        list1()->item(1)->setSelected(true);
        // Clearing again means the next comparison can only pass if the context menu did the
        // copying.
        QGuiApplication::clipboard()->clear();
        copyWithContextMenu();
        QCOMPARE(QGuiApplication::clipboard()->text(), report[1] + '\n' + report[5]);

        // Copying must leave the report itself untouched.
        QCOMPARE(Lines(list1()), report);
    }
};

TAVRELON_GUI_TEST_MAIN(CopyReportTest)

#include "copy_report_test.moc"
