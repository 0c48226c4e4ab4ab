// The main window, its menu, ActivateChild and the About window.
#include "gui_support.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

// Each test function starts from a freshly shown main window, which cleanup destroys.
class FrameTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MDIForm1> main_;

    // Uses the first QMdiArea found under the main window as the workspace holding the child
    // windows.
    QMdiArea *workspace() const { return main_->findChild<QMdiArea *>(); }
    // If the action is missing, the helper's QVERIFY2 reports the action name as its message.
    void trigger(const char *actionName)
    {
        auto *action = main_->findChild<QAction *>(QString::fromLatin1(actionName));
        QVERIFY2(action, actionName);
        action->trigger();
    }

private slots:
    void init()
    {
        main_ = ShowMainWindow();
        QVERIFY(main_);
    }
    void cleanup() { main_.reset(); }

    void startsWithAnEmptyWorkspaceOfTheDesignedSize()
    {
        QCOMPARE(main_->windowTitle(), QStringLiteral("Tavrelon"));
        QCOMPARE(main_->windowIcon().pixmap(128).size(), QSize(128, 128));
        // The icon must supply a 128×128 pixmap, and the application version set at start-up must
        // read 1.01.
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.01"));
        QVERIFY(workspace()->subWindowList().isEmpty());
        // 6885 x 5340 twips of client area, menu bar included.
        QCOMPARE(main_->size(), QSize(459, 356));
        // An X window manager frames the window only after its first show,
        // and Qt may learn the frame's size even later, so check the client
        // area: centred across, and at most half a title bar below the centre
        // where the frame could be measured at placing time.
        const QRect available = main_->screen()->availableGeometry();
        const QRect client = main_->geometry();
        // Across, the client area must be centred within one pixel.
        QVERIFY(qAbs(client.center().x() - available.center().x()) <= 1);
        const int belowCentre = client.center().y() - available.center().y();
        // Down, the allowed range is -1 to 20 pixels. On failure the actual offset is printed.
        QVERIFY2(belowCentre >= -1 && belowCentre <= 20, qPrintable(QString::number(belowCentre)));
    }

    // The walk is depth-first, so a submenu's entries come right after the item that opens them. A
    // submenu is recorded by its QMenu's object name, and a plain action by its own.
    void menuTreeHasTheCaptionsOrderAndNesting()
    {
        // name, caption, depth: the menu bar's items in display order.
        struct Item {
            QString name;
            QString caption;
            int depth;
        };
        const QList<Item> expected = {
            {"Rainstorm_Intensity", "暴雨强度计算 | 查询", 0},
            {"General_Formula", "暴雨强度公式", 1},
            {"Single_Return_Period", "单一重现期", 1},
            {"Single_Return_Period_Formula", "单一重现期暴雨强度公式", 2},
            {"Inquiry_Form", "计算异常值查表", 2},
            {"Interval_Formula", "重现期区间暴雨强度公式", 1},
            {"About", "关于", 0},
        };
        QList<Item> found;
        // std::function lets the lambda call itself for nested menus. A plain lambda could not
        // name itself.
        std::function<void(const QList<QAction *> &, int)> walk = [&](const QList<QAction *> &actions,
                                                                      int depth) {
            for (QAction *action : actions) {
                // No menu item may be a separator, carry a shortcut or be checkable.
                QVERIFY(!action->isSeparator());
                QVERIFY(action->shortcut().isEmpty());
                QVERIFY(!action->isCheckable());
                const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
                found.append({name, action->text(), depth});
                if (action->menu())
                    walk(action->menu()->actions(), depth + 1);
            }
        };
        walk(main_->menuBar()->actions(), 0);
        // The sizes are compared first, so the indexed loop never reads past the end of found.
        QCOMPARE(found.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(found[i].name, expected[i].name);
            QCOMPARE(found[i].caption, expected[i].caption);
            QCOMPARE(found[i].depth, expected[i].depth);
        }
    }

    void menuItemOpensItsWindowMaximised_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::newRow("general") << "General_Formula" << "Form2" << "暴雨强度公式";
        QTest::newRow("single period") << "Single_Return_Period_Formula" << "Form3" << "单一重现期暴雨强度公式";
        QTest::newRow("interval") << "Interval_Formula" << "Form4" << "重现期区间暴雨强度公式";
        // The lookup window's title is longer than its menu caption, "计算异常值查表".
        QTest::newRow("lookup") << "Inquiry_Form" << "Form5" << "单一重现期暴雨强度计算异常值查表";
        QTest::newRow("about") << "About" << "Form1" << "关于";
    }
    // Each action must open exactly one maximised subwindow, holding the named form, with the
    // given title and a 128×128 icon.
    void menuItemOpensItsWindowMaximised()
    {
        QFETCH(QString, action);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        trigger(action.toLatin1().constData());
        QMdiSubWindow *active = workspace()->activeSubWindow();
        QVERIFY(active);
        QCOMPARE(active->widget()->objectName(), form);
        QCOMPARE(active->windowTitle(), caption);
        QVERIFY(active->isMaximized());
        QCOMPARE(workspace()->subWindowList().size(), 1);
        QCOMPARE(active->windowIcon().pixmap(128).size(), QSize(128, 128));
    }

    // Opening About in between and then choosing General_Formula again must bring back the same
    // widget, with its district and typed text intact. The workspace then holds two windows, and
    // the reactivated one is maximised again.
    void secondActivationKeepsStateAndOneWindow()
    {
        trigger("General_Formula");
        QWidget *form = workspace()->activeSubWindow()->widget();
        auto *combo = form->findChild<QComboBox *>("Combo1");
        combo->setCurrentIndex(6);
        QTest::keyClicks(form->findChild<QLineEdit *>("Text1"), "2");
        trigger("About");
        QCOMPARE(workspace()->activeSubWindow()->widget()->objectName(), QStringLiteral("Form1"));
        trigger("General_Formula");
        QCOMPARE(workspace()->activeSubWindow()->widget(), form);
        QCOMPARE(workspace()->subWindowList().size(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("花都区"));
        QCOMPARE(form->findChild<QLineEdit *>("Text1")->text(), QStringLiteral("2"));
        QVERIFY(workspace()->activeSubWindow()->isMaximized());
    }

    // QTRY_COMPARE keeps polling the event loop, because focus may return to Text2 only after the
    // reactivation has been processed.
    void reactivationGivesTheFocusBackWhereItWas()
    {
        trigger("General_Formula");
        QWidget *form = workspace()->activeSubWindow()->widget();
        auto *text2 = form->findChild<QLineEdit *>("Text2");
        text2->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), text2);
        trigger("About");
        QVERIFY(!form->isAncestorOf(QApplication::focusWidget()));
        trigger("General_Formula");
        QTRY_COMPARE(QApplication::focusWidget(), text2);
    }

    // After a close, choosing the menu item must build a new form: one window, Text1 empty and the
    // first district chosen.
    void closingAWindowDiscardsItsState()
    {
        trigger("General_Formula");
        QMdiSubWindow *window = workspace()->activeSubWindow();
        QTest::keyClicks(window->widget()->findChild<QLineEdit *>("Text1"), "5");
        window->close();
        // The closed window is still being deleted when the menu is used again.
        trigger("General_Formula");
        QMdiSubWindow *reopened = workspace()->activeSubWindow();
        QVERIFY(reopened);
        QCOMPARE(workspace()->subWindowList().size(), 1);
        QVERIFY(reopened->widget()->findChild<QLineEdit *>("Text1")->text().isEmpty());
        QCOMPARE(reopened->widget()->findChild<QComboBox *>("Combo1")->currentText(),
                 QStringLiteral("越秀区"));
    }

    void closingTheMainWindowEndsWithoutAQuestion()
    {
        trigger("General_Formula");
        trigger("About");
        // The watcher is created before close(), so any message box shown during closing would be
        // answered and recorded.
        NoticeWatcher watcher;
        QVERIFY(main_->close());
        QVERIFY(watcher.notices.isEmpty());
    }

    // Only the endings of Labels 4 to 6 are checked, and for Label1 only that it contains '@'. The
    // heading must be bold at 15.75 points.
    void aboutWindowShowsThePublisherAndTheDocuments()
    {
        trigger("About");
        QWidget *about = workspace()->activeSubWindow()->widget();
        const auto text = [about](const char *name) {
            return about->findChild<QLabel *>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(text("Label2"), QStringLiteral("关  于"));
        QCOMPARE(text("Label3"), QStringLiteral("〔编制依据〕"));
        QVERIFY(text("Label4").endsWith(QStringLiteral("（穗水〔2011〕214号）；")));
        QVERIFY(text("Label5").endsWith(QStringLiteral("（穗水规划〔2014〕38 号）；")));
        QVERIFY(text("Label6").endsWith(QStringLiteral("（穗水规字〔2018〕5号）。")));
        QVERIFY(text("Label1").contains(QLatin1Char('@')));
        QVERIFY(about->findChild<QLabel *>("Label2")->font().bold());
        QCOMPARE(about->findChild<QLabel *>("Label2")->font().pointSizeF(), 15.75);
    }
};

TAVRELON_GUI_TEST_MAIN(FrameTest)

#include "frame_test.moc"
