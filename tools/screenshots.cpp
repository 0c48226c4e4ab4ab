// Opens every window of the program and saves a picture of the main window
// with it in front, for visual review:  screenshots OUTPUT_DIRECTORY
// Run it under QT_QPA_PLATFORM=offscreen or on a real display.
#include "application.h"
#include "mdiform1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace {

// The README's example: 越秀区, P = 2 years, t = 5 minutes.
void showExampleReport(QWidget *form)
{
    QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Text1")), QStringLiteral("2"));
    QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Text2")), QStringLiteral("5"));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_DIRECTORY\n");
        return 2;
    }
    PrepareApplication(app);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    output.mkpath(QStringLiteral("."));

    MDIForm1 mainWindow;
    mainWindow.show();
    if (!QTest::qWaitForWindowExposed(&mainWindow))
        return 1;

    auto save = [&](const QString &name) {
        QTest::qWait(50);
        const QString path = output.filePath(name + QStringLiteral(".png"));
        if (!mainWindow.grab().save(path))
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    };
    save(QStringLiteral("main_window"));
    const char *const actions[] = {"General_Formula", "Single_Return_Period_Formula",
                                   "Interval_Formula", "Inquiry_Form", "About"};
    for (const char *name : actions) {
        auto *action = mainWindow.findChild<QAction *>(QString::fromLatin1(name));
        if (!action)
            continue;
        action->trigger();
        if (QString::fromLatin1(name) == QStringLiteral("General_Formula"))
            showExampleReport(mainWindow.childForm(ChildForm::GeneralFormula));
        save(QString::fromLatin1(name).toLower());
    }
    return 0;
}
