// The library's calculator presses against the windows they stand for: the
// same inputs given to a window through its controls and to the library
// give the same report, messages, texts, interval box and front window.
// Every input the chosen-input windows offer is tried; the typed ones come
// from a table of the texts users type and from a seeded generator.
#include "gui_support.h"

#include "about.h"
#include "calculator_press.h"
#include "interval_formula.h"
#include "qt_text.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <memory>
#include <random>

namespace {

// What a calculator window shows after an event.
struct Shown {
    // The defaulted operator== compares all six fields, so any difference fails a QCOMPARE.
    QStringList report;
    QStringList notices; // "icon|title|text" of each message box, in order
    QString periodText;
    QString durationText;
    // Filled only for Form4; stays 0 for windows without an interval box.
    int interval = 0;
    QString front; // the active child window

    bool operator==(const Shown &) const = default;
};

// For QCOMPARE's message when they differ.
char *toString(const Shown &shown)
{
    const QString text = QStringLiteral("report [%1] notices [%2] P \"%3\" t \"%4\" interval %5 front %6")
                             .arg(shown.report.join('/'), shown.notices.join('/'), shown.periodText,
                                  shown.durationText)
                             .arg(shown.interval)
                             .arg(shown.front);
    return qstrdup(text.toUtf8().constData());
}

QString NoticeKey(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    // The icon is written as its number, so a Warning and a Question with the same text still
    // differ.
    return QString::number(icon) + '|' + title + '|' + text;
}

// The same event as the library answers it, on the state before it.
Shown Apply(Shown shown, const tavrelon::Response &response, const QString &calculator)
{
    shown.notices.clear();
    shown.front = calculator;
    if (response.report) {
        shown.report.clear();
        for (const std::string &line : *response.report)
            shown.report << ToQString(line);
    }
    if (response.notice) {
        const auto icon = response.notice->icon == tavrelon::NoticeIcon::Exclamation
                              ? QMessageBox::Warning
                              : QMessageBox::Question;
        shown.notices << NoticeKey(icon, ToQString(tavrelon::NoticeTitle),
                                   ToQString(response.notice->text));
    }
    if (response.emptyPeriodText)
        shown.periodText.clear();
    if (response.emptyDurationText)
        shown.durationText.clear();
    if (response.interval)
        shown.interval = *response.interval;
    // A redirect puts the single-period window in front instead of the calculator's own.
    if (response.redirect)
        shown.front = QStringLiteral("Form3");
    return shown;
}

QStringList Texts(const tavrelon::ResultReport &report)
{
    QStringList lines;
    for (const std::string &line : report)
        lines << ToQString(line);
    return lines;
}

// Texts users type, including what the windows refuse.
const QStringList TypedPeriods = {
    "2",   "  2",  "2年",  "2.0",  "abc", " ",   "-1.5", ".5",    "5.",     "0",    "0.001",
    "1e3", "２",   "１２．５", "－３", "1.5.3", "0.33", "0.34", "0.24", "0.25", "0.8", "0.99",
    "1",   "1.01", "7.5abc", "9.99", "10",  "10.5", "20",  "30",    "55",     "５５", "99.9",
    "100", "101",  "120",  "1" + QString(400, '0'),
};
const QStringList TypedDurations = {
    "5", "  5", "abc", "0", "1", "17.75", "120", "200", "333", "０.５", "-4", "-11.259", "-20",
    "1" + QString(400, '0'),
};

// Random typed texts: a number in the range users type, written as users
// write it, sometimes with blanks before, full-width digits or a unit after.
class TypedTexts {
public:
    explicit TypedTexts(unsigned seed) : random_(seed) {}

    QString next(double low, double high)
    {
        // x is drawn from [low, high) and written with 0 to 4 decimals.
        const double x = std::uniform_real_distribution<double>(low, high)(random_);
        const int decimals = std::uniform_int_distribution<int>(0, 4)(random_);
        QString text = QString::number(x, 'f', decimals);
        switch (std::uniform_int_distribution<int>(0, 5)(random_)) {
        case 0:
            text.prepend(QStringLiteral(" "));
            break;
        case 1:
            // Only the digits become full-width (U+FF10 plus the digit value); the point and any
            // minus stay ASCII.
            for (QChar &c : text)
                if (c.isDigit())
                    c = QChar(0xFF10 + c.digitValue());
            break;
        case 2:
            text.append(QStringLiteral("年"));
            break;
        // Cases 3 to 5 leave the text plain, so half the texts are plain numbers.
        default:
            break;
        }
        return text;
    }

private:
    std::mt19937 random_;
};

// Added to the typed tables in each of the two typed-input tests.
constexpr int RandomCases = 120;

} // namespace

class PressAgreementTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MDIForm1> main_;
    QWidget *form_ = nullptr;

    template <typename T> T *control(const char *name) const
    {
        return form_->findChild<T *>(QString::fromLatin1(name));
    }
    QComboBox *combo(const char *name) const { return control<QComboBox>(name); }
    QLineEdit *text(const char *name) const { return control<QLineEdit>(name); }
    QPushButton *command1() const { return control<QPushButton>("Command1"); }
    QString front() const
    {
        return main_->findChild<QMdiArea *>()->activeSubWindow()->widget()->objectName();
    }

    // form_ is looked up again after the trigger, so it points at the window the action opened or
    // brought forward.
    void open(ChildForm child, const char *action)
    {
        main_->findChild<QAction *>(action)->trigger();
        form_ = main_->childForm(child);
    }

    // What the window shows now; notices are what the watcher answered.
    Shown shown(const NoticeWatcher &watcher) const
    {
        Shown now;
        now.report = Lines(control<QListWidget>("List1"));
        for (const Notice &notice : watcher.notices)
            now.notices << NoticeKey(notice.icon, notice.title, notice.text);
        // Text1 and Text2 are optional because not every window has them; missing ones stay empty.
        if (auto *period = text("Text1"))
            now.periodText = period->text();
        if (auto *duration = text("Text2"))
            now.durationText = duration->text();
        if (form_->objectName() == QLatin1String("Form4"))
            now.interval = combo("Combo2")->currentIndex();
        now.front = front();
        return now;
    }

private slots:
    void init()
    {
        main_ = ShowMainWindow();
        QVERIFY(main_);
    }
    void cleanup() { main_.reset(); }

    void generalFormula()
    {
        open(ChildForm::GeneralFormula, "General_Formula");
        TypedTexts random(21);
        QList<QPair<QString, QString>> cases;
        // Every typed period with every typed duration, then one empty period, one empty duration
        // and RandomCases random pairs.
        for (const QString &period : TypedPeriods)
            for (const QString &duration : TypedDurations)
                cases << qMakePair(period, duration);
        cases << qMakePair(QString(), QStringLiteral("5")) << qMakePair(QStringLiteral("2"), QString());
        for (int i = 0; i < RandomCases; ++i)
            cases << qMakePair(random.next(0.01, 150), random.next(0, 240));

        int district = 0;
        for (const auto &[period, duration] : cases) {
            // The district advances before use, so the first case uses district 1 and the cycle
            // wraps after the last of the eleven.
            district = (district + 1) % int(tavrelon::ElevenDistricts.size());
            PickEntry(combo("Combo1"), district);
            // Read with a fresh watcher, so before carries the window's state without any notices.
            const Shown before = shown(NoticeWatcher());
            NoticeWatcher watcher;
            // setText and click() change no focus, so only the press path runs here, with no leave
            // check.
            text("Text1")->setText(period);
            text("Text2")->setText(duration);
            command1()->click();
            Shown expected = before;
            expected.periodText = period;
            expected.durationText = duration;
            expected = Apply(expected,
                             tavrelon::PressGeneral(static_cast<tavrelon::Position>(district),
                                                    ToUtf8(period), ToUtf8(duration)),
                             QStringLiteral("Form2"));
            QCOMPARE(shown(watcher), expected);
        }
    }

    void chosenInputs_data()
    {
        QTest::addColumn<int>("child");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("kind");
        QTest::newRow("single period") << int(ChildForm::SinglePeriod)
                                       << "Single_Return_Period_Formula"
                                       << int(tavrelon::ChosenCalculatorKind::SinglePeriod);
        QTest::newRow("anomaly lookup") << int(ChildForm::AnomalyLookup) << "Inquiry_Form"
                                        << int(tavrelon::ChosenCalculatorKind::AnomalyLookup);
    }
    void chosenInputs()
    {
        QFETCH(int, child);
        QFETCH(QString, action);
        QFETCH(int, kind);
        open(ChildForm(child), action.toLatin1().constData());
        tavrelon::ChosenCalculator calculator{tavrelon::ChosenCalculatorKind(kind)};
        // For every district the offered period entries must equal the library's choices, and a
        // district pick resets the period box to 0.
        for (int district = 0; district < int(tavrelon::EightDistricts.size()); ++district) {
            const auto position = static_cast<tavrelon::Position>(district);
            PickEntry(combo("Combo1"), district);
            QStringList choices;
            for (std::string_view choice : calculator.PeriodChoices(position))
                choices << ToQString(choice);
            QStringList offered;
            for (int i = 0; i < combo("Combo2")->count(); ++i)
                offered << combo("Combo2")->itemText(i);
            QCOMPARE(offered, choices);
            QCOMPARE(combo("Combo2")->currentIndex(), 0);
            for (int period = 0; period < choices.size(); ++period) {
                PickEntry(combo("Combo2"), period);
                for (int duration = 0; duration < tavrelon::DurationChoiceCount; ++duration) {
                    PickEntry(combo("Combo3"), duration);
                    command1()->click();
                    const QStringList expected = Texts(
                        calculator.Press(position, static_cast<tavrelon::Position>(period),
                                         static_cast<tavrelon::Position>(duration)));
                    // QFAIL names the district, period and duration indices instead of printing
                    // both reports.
                    if (Lines(control<QListWidget>("List1")) != expected)
                        QFAIL(qPrintable(QStringLiteral("%1 %2 %3").arg(district).arg(period).arg(duration)));
                }
            }
        }
    }

    // The period check when the focus leaves Text1 for the report list, then
    // the button; and the button straight from Text1, which checks first.
    void intervalFormula()
    {
        open(ChildForm::Interval, "Interval_Formula");
        tavrelon::IntervalCalculator calculator;
        TypedTexts random(42);
        QList<QPair<QString, QString>> cases;
        for (const QString &period : TypedPeriods)
            for (const QString &duration : {QStringLiteral("15"), QStringLiteral("abc"),
                                            QStringLiteral("-20"), QString()})
                cases << qMakePair(period, duration);
        for (int i = 0; i < RandomCases; ++i)
            cases << qMakePair(random.next(0.1, 110), random.next(0, 240));

        int district = 0;
        for (int i = 0; i < cases.size(); ++i) {
            const auto &[period, duration] = cases[i];
            // Even cases leave Text1 for the list first, so the leave check runs and then the
            // press; odd cases press straight from Text1.
            const bool leaveFirst = i % 2 == 0;
            Shown expected = shown(NoticeWatcher());
            // Every third case picks the next district, and the library's PickDistrict applies the
            // same reset to the expected state.
            if (i % 3 == 0) {
                district = (district + 1) % int(tavrelon::EightDistricts.size());
                PickEntry(combo("Combo1"), district);
                expected = Apply(expected, calculator.PickDistrict(), QStringLiteral("Form4"));
                QCOMPARE(shown(NoticeWatcher()), expected);
            }
            const auto picked = static_cast<tavrelon::Position>(district);

            text("Text2")->setText(duration);
            // Clicking into Text1 first puts the focus there, so the later click on the list, or
            // the press, is a real leave from Text1.
            ClickThroughWindow(text("Text1"));
            text("Text1")->setText(period);
            expected.periodText = period;
            expected.durationText = duration;
            if (leaveFirst) {
                NoticeWatcher watcher;
                ClickThroughWindow(control<QListWidget>("List1"));
                expected = Apply(expected, calculator.LeavePeriodText(picked, ToUtf8(period)),
                                 QStringLiteral("Form4"));
                QCOMPARE(shown(watcher), expected);
                // After a redirect Form3 is in front; the interval window is opened again and the
                // press is skipped for this case.
                if (expected.front != QLatin1String("Form4")) {
                    open(ChildForm::Interval, "Interval_Formula");
                    continue;
                }
            }
            NoticeWatcher watcher;
            // Read back because the leave check may have emptied the box.
            const QString periodShown = text("Text1")->text();
            command1()->click();
            expected = Apply(expected,
                             calculator.Press(picked, ToUtf8(periodShown), ToUtf8(duration)),
                             QStringLiteral("Form4"));
            QCOMPARE(shown(watcher), expected);
            // The library's interval must track the window's box after each press.
            QCOMPARE(int(calculator.Interval()), combo("Combo2")->currentIndex());
            if (expected.front != QLatin1String("Form4"))
                open(ChildForm::Interval, "Interval_Formula");
        }
    }

    // 30 years is accepted for 越秀区 but fixed for 花都区: after the pick,
    // the same text pressed without leaving the box is checked again.
    void intervalPickForgetsTheAcceptedPeriod()
    {
        open(ChildForm::Interval, "Interval_Formula");
        tavrelon::IntervalCalculator calculator;
        const auto type = [this](const QString &period) {
            text("Text2")->setText(QStringLiteral("15"));
            ClickThroughWindow(text("Text1"));
            text("Text1")->setText(period);
        };
        type(QStringLiteral("30"));
        // This click leaves Text1 and then presses, so the library is given the same two steps, in
        // the same order, to keep its state matching the window's.
        ClickThroughWindow(command1());
        calculator.LeavePeriodText(0, "30");
        calculator.Press(0, "30", "15");
        PickEntry(combo("Combo1"), 6);
        calculator.PickDistrict();
        type(QStringLiteral("30"));
        NoticeWatcher watcher;
        // click() keeps the focus in Text1, so only the press can catch 30 years for district 6;
        // the library must redirect as well.
        command1()->click();
        const tavrelon::Response response = calculator.Press(6, "30", "15");
        QCOMPARE(watcher.texts(), QStringList{ToQString(tavrelon::IntervalRedirectMessage)});
        QVERIFY(response.notice && response.redirect);
        QCOMPARE(ToQString(response.notice->text), watcher.texts().value(0));
    }

    void aboutTexts()
    {
        open(ChildForm::About, "About");
        const auto label = [this](const char *name) { return control<QLabel>(name)->text(); };
        // Each label of the about window must equal the design text the library holds for it.
        QCOMPARE(label("Label2"), ToQString(tavrelon::design::AboutHeading));
        QCOMPARE(label("Label1"), ToQString(tavrelon::design::PublisherStatement()));
        QCOMPARE(label("Label3"), ToQString(tavrelon::design::BasisHeading));
        const auto basis = tavrelon::design::BasisLines();
        QCOMPARE(label("Label4"), ToQString(basis[0]));
        QCOMPARE(label("Label5"), ToQString(basis[1]));
        QCOMPARE(label("Label6"), ToQString(basis[2]));
    }
};

TAVRELON_GUI_TEST_MAIN(PressAgreementTest)

#include "press_agreement_test.moc"
