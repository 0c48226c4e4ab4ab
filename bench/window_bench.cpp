// The windows' response times on Qt's offscreen platform: opening each child
// window, bringing it back to the front, and a press of its button.
//
// Every figure is the median of repeated samples, in nanoseconds, handed to
// Qt Test as the function's benchmark result (Qt Test runs such a function
// twice, the first as a warm-up) and, when TAVRELON_BENCH_OUT names a file,
// appended there as "function <tab> tag <tab> median <tab> minimum <tab>
// samples" for bench/run.sh.
#include "mdiform1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int ActivationSamples = 15;
constexpr int ReactivationSamples = 40;
constexpr int PressSamples = 300;

const char *FormName(ChildForm child)
{
    switch (child) {
    case ChildForm::About:
        return "Form1";
    case ChildForm::GeneralFormula:
        return "Form2";
    case ChildForm::SinglePeriod:
        return "Form3";
    case ChildForm::Interval:
        return "Form4";
    case ChildForm::AnomalyLookup:
        return "Form5";
    }
    return "";
}

// Notes when the form of the given name receives its paint event. The form
// does not exist before ActivateChild, so the watch is application-wide.
class PaintWatch : public QObject {
public:
    void expect(const char *formName)
    {
        name_ = QString::fromLatin1(formName);
        painted_ = false;
    }
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == name_)
            painted_ = true;
        return false;
    }

private:
    QString name_;
    bool painted_ = false;
};

struct Summary {
    qint64 median;
    qint64 minimum;
};

Summary Summarise(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const qint64 median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median, samples.front()};
}

// A figure that only a fresh process gives is no benchmark result to Qt
// Test: it would run the function a second time, no longer fresh.
enum class Repeatable { Yes, No };

void Report(const std::vector<qint64> &samples, Repeatable repeatable = Repeatable::Yes)
{
    const Summary summary = Summarise(samples);
    if (repeatable == Repeatable::Yes)
        QTest::setBenchmarkResult(qreal(summary.median), QTest::WalltimeNanoseconds);
    else
        qInfo("%lld ns", static_cast<long long>(summary.median));
    if (const char *path = std::getenv("TAVRELON_BENCH_OUT"); path && *path) {
        if (std::FILE *file = std::fopen(path, "a")) {
            std::fprintf(file, "%s\t%s\t%lld\t%lld\t%zu\n", QTest::currentTestFunction(),
                         QTest::currentDataTag(), static_cast<long long>(summary.median),
                         static_cast<long long>(summary.minimum), samples.size());
            std::fclose(file);
        }
    }
}

std::unique_ptr<MDIForm1> ShownMainWindow()
{
    auto main = std::make_unique<MDIForm1>();
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get()))
        return nullptr;
    QCoreApplication::processEvents();
    return main;
}

} // namespace

class WindowBench : public QObject {
    Q_OBJECT

private:
    PaintWatch watch_;

    // From the call of ActivateChild until the form has painted, in ns: what
    // the user waits for after choosing the menu entry. Out of line, so that
    // a profiler can be scoped to it (callgrind --toggle-collect).
    Q_NEVER_INLINE qint64 timeActivation(MDIForm1 &main, ChildForm child)
    {
        watch_.expect(FormName(child));
        QElapsedTimer timer;
        timer.start();
        main.ActivateChild(child);
        while (!watch_.painted() && timer.elapsed() < 2000)
            QCoreApplication::processEvents();
        const qint64 elapsed = timer.nsecsElapsed();
        if (!watch_.painted())
            return -1;
        return elapsed;
    }

    static void addChildRows()
    {
        QTest::addColumn<ChildForm>("child");
        QTest::newRow("Form1") << ChildForm::About;
        QTest::newRow("Form2") << ChildForm::GeneralFormula;
        QTest::newRow("Form3") << ChildForm::SinglePeriod;
        QTest::newRow("Form4") << ChildForm::Interval;
        QTest::newRow("Form5") << ChildForm::AnomalyLookup;
    }

private slots:
    void initTestCase() { qApp->installEventFilter(&watch_); }

    // The first child window of the process: one sample, meaningful when the
    // row runs alone in a fresh process (bench/run.sh does so).
    void coldActivation_data() { addChildRows(); }
    void coldActivation()
    {
        QFETCH(ChildForm, child);
        const auto main = ShownMainWindow();
        QVERIFY(main);
        const qint64 elapsed = timeActivation(*main, child);
        QVERIFY2(elapsed >= 0, "the form never painted");
        Report({elapsed}, Repeatable::No);
    }

    // First activation in a fresh main window, once Qt's own first-use costs
    // (fonts, style) have been paid by an earlier window.
    void firstActivation_data() { addChildRows(); }
    void firstActivation()
    {
        QFETCH(ChildForm, child);
        std::vector<qint64> samples;
        for (int i = 0; i <= ActivationSamples; ++i) {
            const auto main = ShownMainWindow();
            QVERIFY(main);
            const qint64 elapsed = timeActivation(*main, child);
            QVERIFY2(elapsed >= 0, "the form never painted");
            if (i > 0) // the first warms up
                samples.push_back(elapsed);
        }
        Report(samples);
    }

    // Back to the front from behind another child window.
    void reactivation_data() { addChildRows(); }
    void reactivation()
    {
        QFETCH(ChildForm, child);
        const auto main = ShownMainWindow();
        QVERIFY(main);
        const ChildForm other = child == ChildForm::About ? ChildForm::GeneralFormula : ChildForm::About;
        main->ActivateChild(child);
        main->ActivateChild(other);
        std::vector<qint64> samples;
        for (int i = 0; i < ReactivationSamples; ++i) {
            main->ActivateChild(other);
            QTest::qWait(1);
            const qint64 elapsed = timeActivation(*main, child);
            QVERIFY2(elapsed >= 0, "the form never painted");
            samples.push_back(elapsed);
        }
        Report(samples);
    }

    // From the press of the button until List1 holds the report.
    void buttonPress_data()
    {
        QTest::addColumn<ChildForm>("child");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("duration");
        QTest::newRow("Form2") << ChildForm::GeneralFormula << QStringLiteral("2") << QStringLiteral("5");
        QTest::newRow("Form3") << ChildForm::SinglePeriod << QString() << QString();
        QTest::newRow("Form4") << ChildForm::Interval << QStringLiteral("2.5") << QStringLiteral("5");
        QTest::newRow("Form5") << ChildForm::AnomalyLookup << QString() << QString();
    }
    void buttonPress()
    {
        QFETCH(ChildForm, child);
        QFETCH(QString, period);
        QFETCH(QString, duration);
        const auto main = ShownMainWindow();
        QVERIFY(main);
        main->ActivateChild(child);
        QWidget *form = main->childForm(child);
        QVERIFY(form);
        if (!period.isEmpty()) {
            QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Text1")), period);
            QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("Text2")), duration);
        }
        auto *button = form->findChild<QPushButton *>(QStringLiteral("Command1"));
        auto *list = form->findChild<QListWidget *>(QStringLiteral("List1"));
        QVERIFY(button && list);
        QCoreApplication::processEvents();
        std::vector<qint64> samples;
        QElapsedTimer timer;
        for (int i = 0; i <= PressSamples; ++i) {
            list->clear();
            timer.start();
            QTest::mouseClick(button, Qt::LeftButton);
            const qint64 elapsed = timer.nsecsElapsed();
            QVERIFY(list->count() >= 6);
            if (i > 0) // the first press may validate and lay out
                samples.push_back(elapsed);
        }
        Report(samples);
    }
};

QTEST_MAIN(WindowBench)
#include "window_bench.moc"
