// Saves a picture of each tab of tavrelon-charts, with the examples the
// README describes:  charts_screenshots OUTPUT_DIRECTORY [SUFFIX]
// Run it under QT_QPA_PLATFORM=offscreen or on a real display; with
// QT_SCALE_FACTOR=1.5 and the suffix "@1.5x" for the look at 150 %.
#include "application.h"
#include "charts_window.h"
#include "comparison_tab.h"
#include "storm_tab.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

using tavrelon::companion::ChartsWindow;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: charts_screenshots OUTPUT_DIRECTORY [SUFFIX]\n");
        return 2;
    }
    PrepareApplication(app);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QString suffix = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    output.mkpath(QStringLiteral("."));

    ChartsWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto save = [&](const QString &name) {
        QTest::qWait(50);
        const QString path = output.filePath(name + suffix + QStringLiteral(".png"));
        if (!window.grab().save(path))
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    };

    // 越秀区, every period, 1 to 200 minutes: the window as it starts.
    save(QStringLiteral("charts_curves"));

    // 从化区, 30 years: the largest of the differences.
    window.tabs()->setCurrentWidget(window.comparisonTab());
    window.comparisonTab()->findChild<QComboBox *>(QStringLiteral("PairBox"))->setCurrentIndex(3);
    save(QStringLiteral("charts_comparison"));

    // 越秀区, P = 50 years, T = 120 minutes, Δt = 5 minutes, r = 0.4, Chicago.
    window.tabs()->setCurrentWidget(window.stormTab());
    auto field = [&](const char *name, const char *text) {
        window.stormTab()
            ->findChild<QLineEdit *>(QString::fromLatin1(name))
            ->setText(QString::fromLatin1(text));
    };
    field("PeriodEdit", "50");
    field("DurationEdit", "120");
    field("StepEdit", "5");
    field("PeakEdit", "0.4");
    save(QStringLiteral("charts_storm"));
    return 0;
}
