#pragma once

#include "application.h"
#include "mdiform1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>

// What a message box showed before the watcher answered it with OK.
struct Notice {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::Alignment alignment;
    int buttonCount = 0;
};

// Answers every modal message box with OK, as a user would, and keeps what
// each one said. Modal boxes run their own event loop, so a timer is the way
// to reach them.
class NoticeWatcher : public QObject {
public:
    explicit NoticeWatcher(int intervalMs = 5)
    {
        connect(&timer_, &QTimer::timeout, this, &NoticeWatcher::answer);
        timer_.start(intervalMs);
    }

    QList<Notice> notices;

    QStringList texts() const
    {
        QStringList all;
        for (const Notice &notice : notices)
            all << notice.text;
        return all;
    }

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Notice notice{box->windowTitle(), box->text(), box->icon(), {}, int(box->buttons().size())};
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            notice.alignment = label->alignment();
        notices << notice;
        box->button(QMessageBox::Ok)->click();
    }

    QTimer timer_;
};

inline QStringList Lines(const QListWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Types text key by key into the focused-or-not widget, Chinese and
// full-width characters included (QTest::keyClicks takes Latin-1 only).
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// A pick from a choice box's drop-down list, as the user makes it.
inline void PickEntry(QComboBox *box, int position)
{
    box->setCurrentIndex(position);
    emit box->activated(position);
}

// A mouse click delivered through the top-level window, as the window system
// delivers it, so that application-wide event filters see it first.
inline void ClickThroughWindow(QWidget *widget)
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(top, widget->rect().center()));
}

// The main window shown and active, as after start-up; nullptr when the
// platform never activates it.
inline std::unique_ptr<MDIForm1> ShowMainWindow()
{
    auto window = std::make_unique<MDIForm1>();
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// QTEST_MAIN with the program's own application set-up.
#define TAVRELON_GUI_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        PrepareApplication(app);                                                                   \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
