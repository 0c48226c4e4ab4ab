// Random use of the whole program, seeded and bounded: menu choices, closing
// windows, picks, typing anything at all, clicks, Tab, button presses and
// every message box answered. After each action the program must still hold
// together: one window of a kind at most, reports of 0, 6 or 7 lines whose
// intensity is the engine's for the inputs the report states, never "nan"
// or "inf", and the interval box at 0, 1 or 2.
//
// Replay a failure with TAVRELON_MONKEY_SEED=<seed> (and
// TAVRELON_MONKEY_ACTIONS=<n> to change the number of actions per seed).
#include "anomaly_lookup.h"
#include "general_formula.h"
#include "gui_support.h"
#include "interval_formula.h"
#include "numeric_text.h"
#include "single_period.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

namespace {

using tavrelon::Position;

// act picks an index from 0 to 4, so this list must keep exactly five entries.
constexpr const char *MenuActions[] = {"General_Formula", "Single_Return_Period_Formula",
                                       "Interval_Formula", "Inquiry_Form", "About"};

// QString::toStdString yields UTF-8, which is how the engine's name lists are compared.
std::string Utf8(const QString &text) { return text.toStdString(); }

template <std::size_t N>
std::optional<Position> PositionOf(const std::array<std::string_view, N> &list, const QString &text)
{
    const auto found = std::find(list.begin(), list.end(), Utf8(text));
    if (found == list.end())
        return std::nullopt;
    return static_cast<Position>(found - list.begin());
}

// What a report line states between a fixed start and end.
std::optional<QString> Between(const QString &line, const QString &start, const QString &end)
{
    // The size test rules out a start and an end that overlap: for start "ab", end "ba" and line
    // "aba" both affix checks pass, but 3 < 4 rejects the line before mid gets a negative length.
    if (!line.startsWith(start) || !line.endsWith(end) || line.size() < start.size() + end.size())
        return std::nullopt;
    return line.mid(start.size(), line.size() - start.size() - end.size());
}

// District and intensity text of a report's last line.
struct ResultLine {
    QString district;
    QString intensity;
};

std::optional<ResultLine> ParseResult(const QString &line, const QString &leadIn)
{
    // The result line must end with the unit text; what lies between the lead-in and the unit is
    // the district, the label and the number.
    const auto body = Between(line, leadIn, QStringLiteral(" 升/秒·公顷。"));
    if (!body)
        return std::nullopt;
    const qsizetype split = body->indexOf(QStringLiteral("暴雨强度为："));
    if (split < 0)
        return std::nullopt;
    // The offset 6 is the length in QChars of the label searched for above, so the number starts
    // right after it.
    return ResultLine{body->left(split), body->mid(split + 6)};
}

// Drives the whole program from one mt19937, so a given seed replays the same sequence of choices.
// check then reads every open window after each action.
class Monkey {
public:
    Monkey(MDIForm1 *main, unsigned seed) : main_(main), random_(seed) {}

    // One random action; returns what it did, for the failure message.
    QString act()
    {
        // Ten equal choices: menu, close, two for a pick, two for typing, click, Tab, and the
        // default taking 8 and 9 for a button press.
        switch (pick(0, 9)) {
        case 0: {
            const char *name = MenuActions[pick(0, 4)];
            main_->findChild<QAction *>(QString::fromLatin1(name))->trigger();
            return QStringLiteral("menu %1").arg(QString::fromLatin1(name));
        }
        case 1:
            // Closes the active window only one time in four, so windows pile up more often than
            // they go away.
            if (QMdiSubWindow *window = workspace()->activeSubWindow(); window && pick(0, 3) == 0) {
                window->close();
                return QStringLiteral("close");
            }
            return QStringLiteral("nothing");
        case 2:
        case 3:
            return pickEntry();
        case 4:
        case 5:
            return typeText();
        case 6:
            return clickControl();
        case 7: {
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                return QStringLiteral("no focus");
            QTest::keyClick(focus, pick(0, 1) ? Qt::Key_Tab : Qt::Key_Backtab);
            return QStringLiteral("tab from %1").arg(focus->objectName());
        }
        default:
            // Presses Command1 of the active window when it has one; windows without that button
            // give "no button".
            if (auto *button = activeForm() ? activeForm()->findChild<QPushButton *>("Command1") : nullptr) {
                ClickThroughWindow(button);
                return QStringLiteral("press");
            }
            return QStringLiteral("no button");
        }
    }

    // Empty when every invariant holds, else what is wrong.
    QString check() const
    {
        // Windows are counted by their form's object name, so two windows of one kind fail the
        // check whatever their state.
        QMap<QString, int> kinds;
        for (QMdiSubWindow *window : workspace()->subWindowList())
            ++kinds[window->widget()->objectName()];
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
            if (it.value() > 1)
                return QStringLiteral("%1 windows of %2").arg(it.value()).arg(it.key());
        for (QMdiSubWindow *window : workspace()->subWindowList()) {
            QWidget *form = window->widget();
            // Only Form4 has its Combo2 held to 0..2; the same name in other windows is not
            // checked here.
            if (auto *interval = form->objectName() == QStringLiteral("Form4")
                                     ? form->findChild<QComboBox *>("Combo2")
                                     : nullptr;
                interval && (interval->currentIndex() < 0 || interval->currentIndex() > 2))
                return QStringLiteral("interval box at %1").arg(interval->currentIndex());
            // Every window with a List1 has its report checked, not only the active one.
            if (auto *list = form->findChild<QListWidget *>("List1")) {
                const QString problem = checkReport(form->objectName(), Lines(list));
                if (!problem.isEmpty())
                    return form->objectName() + QStringLiteral(": ") + problem;
            }
        }
        return {};
    }

private:
    // uniform_int_distribution includes both ends, so pick(0, 9) yields ten values.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    QMdiArea *workspace() const { return main_->findChild<QMdiArea *>(); }
    QWidget *activeForm() const
    {
        QMdiSubWindow *window = workspace()->activeSubWindow();
        return window ? window->widget() : nullptr;
    }

    template <typename Control> Control *anyOf(const QList<Control *> &controls)
    {
        // Null for an empty list; callers test for it.
        return controls.isEmpty() ? nullptr : controls[pick(0, int(controls.size()) - 1)];
    }

    QString pickEntry()
    {
        QWidget *form = activeForm();
        auto *box = form ? anyOf(form->findChildren<QComboBox *>()) : nullptr;
        // Disabled boxes are skipped, such as the interval box, which starts disabled.
        if (!box || !box->isEnabled() || box->count() == 0)
            return QStringLiteral("no pick");
        const int position = pick(0, box->count() - 1);
        PickEntry(box, position);
        return QStringLiteral("pick %1 in %2").arg(position).arg(box->objectName());
    }

    QString randomText()
    {
        static const QStringList typical = {
            "2", "5", "0.8", "30", "0.33", "0.34", "0.25", "100", "99.9", "101", "0.24", "7.5abc",
            "2年", " 2", "-11.259", "-20", "0", "1", "10", "1.5", "60", "abc", "   ", ".", "-", "+3",
            "１２．５", "－３", "０．８", "1.5.3", "1e3", "年", "0.001", "-0.5", "0x10", "１０"};
        switch (pick(0, 4)) {
        case 0:
            return typical[pick(0, int(typical.size()) - 1)];
        case 1: { // a plausible number
            // Numbers from -5 to 120 with 0 to 4 decimals, so they cover both sides of the period
            // range.
            const double value = std::uniform_real_distribution<double>(-5, 120)(random_);
            return QString::number(value, 'f', pick(0, 4));
        }
        case 2: { // 400 digits, maybe a point and sign
            QString digits;
            for (int i = 0; i < 400; ++i)
                digits += QLatin1Char(char('0' + pick(0, 9)));
            if (pick(0, 1))
                digits.insert(pick(0, 400), QLatin1Char('.'));
            return pick(0, 1) ? QStringLiteral("-") + digits : digits;
        }
        case 3: { // anything at all from a mixed alphabet
            static const QString alphabet =
                QStringLiteral("0123456789..--++ eE年分钟abc０１２３４５６７８９．－＋　重现期");
            QString text;
            for (int i = pick(1, 12); i > 0; --i)
                text += alphabet[pick(0, int(alphabet.size()) - 1)];
            return text;
        }
        default: { // very long
            // 100 to 3000 copies of one character, either all nines or all letters.
            return QString(pick(100, 3000), QLatin1Char(pick(0, 1) ? '9' : 'x'));
        }
        }
    }

    QString typeText()
    {
        QWidget *form = activeForm();
        auto *box = form ? anyOf(form->findChildren<QLineEdit *>()) : nullptr;
        if (!box)
            return QStringLiteral("no text box");
        const QString text = randomText();
        ClickThroughWindow(box);
        // The click can land elsewhere, for instance when another window covers the box; the
        // action then does nothing more.
        if (QApplication::focusWidget() != box)
            return QStringLiteral("click on %1 went elsewhere").arg(box->objectName());
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // Long texts arrive as a paste would; short ones key by key.
        if (text.size() > 40)
            box->insert(text);
        else
            TypeText(box, text);
        return QStringLiteral("type \"%1\" into %2").arg(text.left(60), box->objectName());
    }

    QString clickControl()
    {
        QWidget *form = activeForm();
        if (!form)
            return QStringLiteral("no form");
        QList<QWidget *> targets;
        for (QWidget *child : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QComboBox *>(child)) // a click would open its list
                targets << child;
        QWidget *target = anyOf(targets);
        ClickThroughWindow(target);
        return QStringLiteral("click %1").arg(target->objectName());
    }

    static QString checkLine(const QString &line)
    {
        // Lower-cased first, so "NaN", "Inf" and the like are caught anywhere in the text.
        const QString lower = line.toLower();
        if (lower.contains(QStringLiteral("nan")) || lower.contains(QStringLiteral("inf")))
            return QStringLiteral("shows \"%1\"").arg(line.left(80));
        return {};
    }

    static QString checkReport(const QString &form, const QStringList &lines)
    {
        // An empty list means no report yet, which is allowed.
        if (lines.isEmpty())
            return {};
        if (lines.size() != 6 && lines.size() != 7)
            return QStringLiteral("%1 lines").arg(lines.size());
        const bool lookup = form == QStringLiteral("Form5");
        // The lookup window (Form5) begins its result line with its own lead-in; the others share
        // one.
        const auto result = ParseResult(lines[5], lookup ? QStringLiteral("经查表，")
                                                         : QStringLiteral("在上述条件下，"));
        if (!result)
            return QStringLiteral("result line \"%1\"").arg(lines[5]);
        if (const QString bad = checkLine(result->intensity); !bad.isEmpty())
            return bad;
        const auto expected = expectedIntensity(form, lines, result->district);
        if (!expected)
            return QStringLiteral("report states no computable inputs");
        // The comparison is on the text, so a difference in rounding or formatting fails as well
        // as a wrong value.
        if (result->intensity != QString::fromStdString(*expected))
            return QStringLiteral("intensity %1, engine says %2")
                .arg(result->intensity, QString::fromStdString(*expected));
        return {};
    }

    // The engine's intensity text for the inputs a report states; for the
    // interval calculator also the presence of its note line.
    static std::optional<std::string> expectedIntensity(const QString &form, const QStringList &lines,
                                                        const QString &districtText)
    {
        // The period and duration are taken back from the report's own lines, so the check
        // recomputes from what the window states it used.
        const auto typedPeriod = Between(lines[1], QStringLiteral("重现期："), QStringLiteral(" 年；"));
        const auto typedDuration = Between(lines[2], QStringLiteral("降雨历时："), QStringLiteral(" 分钟。"));
        if (form == QStringLiteral("Form2")) {
            const auto district = PositionOf(tavrelon::ElevenDistricts, districtText);
            // The general window reports from eleven districts and never adds a note, so only six
            // lines are allowed.
            if (!district || !typedPeriod || !typedDuration || lines.size() != 6)
                return std::nullopt;
            const double P = tavrelon::ParseNumber(Utf8(*typedPeriod));
            const double t = tavrelon::ParseNumber(Utf8(*typedDuration));
            const auto parameters = tavrelon::SelectGeneralParameters(*district);
            return tavrelon::IntensityText(tavrelon::ComputeGeneralIntensity(*district, parameters, P, t));
        }
        const auto district = PositionOf(tavrelon::EightDistricts, districtText);
        if (!district || !typedDuration)
            return std::nullopt;
        if (form == QStringLiteral("Form4")) {
            if (!typedPeriod)
                return std::nullopt;
            const double P = tavrelon::ParseNumber(Utf8(*typedPeriod));
            const double t = tavrelon::ParseNumber(Utf8(*typedDuration));
            // A period outside every interval gives no parameters. IntervalNoteApplies is reached
            // only when parameters exist, and so only with an interval present.
            const auto interval = tavrelon::IntervalOfPeriod(P);
            const auto parameters = interval ? tavrelon::ComputeIntervalParameters(*district, *interval, P)
                                             : std::nullopt;
            const bool note = lines.size() == 7;
            // The note line must be there exactly when the engine says it applies for this
            // district and interval, and must match its text.
            if (!parameters || note != tavrelon::IntervalNoteApplies(*district, *interval) ||
                (note && Utf8(lines[6]) != tavrelon::IntervalNote))
                return std::nullopt;
            return tavrelon::IntensityText(tavrelon::ComputeIntervalIntensity(*parameters, t));
        }
        // The chosen calculators state the period by its label and the
        // duration in whole minutes.
        const auto label = Between(lines[1], QStringLiteral("重现期："), QStringLiteral("；"));
        bool whole = false;
        // A duration that is not a whole number of minutes makes the report count as not
        // computable.
        const int minutes = typedDuration->toInt(&whole);
        if (!label || !whole || lines.size() != 6)
            return std::nullopt;
        for (Position period = 0; period < 12; ++period) {
            const bool lookup = form == QStringLiteral("Form5");
            const auto periodLabel = lookup ? tavrelon::AnomalyPeriodLabel(*district, period)
                                            : tavrelon::SinglePeriodLabel(*district, period);
            if (!periodLabel || Utf8(*label) != *periodLabel)
                continue;
            // The lookup table is indexed from 0 for 1 minute, hence minutes - 1; the first
            // matching label with a value gives the expected text.
            const auto q = lookup ? tavrelon::LookupAnomalyIntensity(*district, period, Position(minutes - 1))
                                  : tavrelon::ComputeSinglePeriodIntensity(*district, period, std::int16_t(minutes));
            if (q)
                return tavrelon::PlainIntensityText(*q);
        }
        return std::nullopt;
    }

    // Not owned; the test function keeps the main window alive for the Monkey's lifetime.
    MDIForm1 *main_;
    std::mt19937 random_;
};

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void survivesRandomUse_data()
    {
        QTest::addColumn<unsigned>("seed");
        // A set seed replaces the fixed seeds with a single replay row; toUInt gives 0 for text
        // that is not a number.
        if (const QByteArray replay = qgetenv("TAVRELON_MONKEY_SEED"); !replay.isEmpty()) {
            QTest::newRow("replay") << replay.toUInt();
            return;
        }
        for (unsigned seed : {20261212u, 1u, 4242u, 777u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void survivesRandomUse()
    {
        QFETCH(unsigned, seed);
        const int actions = qEnvironmentVariableIsSet("TAVRELON_MONKEY_ACTIONS")
                                ? qEnvironmentVariableIntValue("TAVRELON_MONKEY_ACTIONS")
                                : 5000;
        const std::unique_ptr<MDIForm1> main = ShowMainWindow();
        QVERIFY(main);
        NoticeWatcher watcher(0);
        Monkey monkey(main.get(), seed);
        QElapsedTimer clock;
        clock.start();
        QString last;
        int done = 0;
        // Stops after the requested actions or after 60 seconds, whichever comes first; done then
        // counts the actions completed.
        for (; done < actions && clock.elapsed() < 60'000; ++done) {
            last = monkey.act();
            const QString problem = monkey.check();
            // The failure message carries the seed, the action index and the last action, which is
            // enough to replay it.
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("seed %1, action %2 (%3): %4")
                                                       .arg(seed).arg(done).arg(last, problem)));
        }
        qInfo("seed %u: %d actions, %lld message boxes answered, %lld ms", seed, done,
              static_cast<long long>(watcher.notices.size()), static_cast<long long>(clock.elapsed()));
    }
};

TAVRELON_GUI_TEST_MAIN(MonkeyTest)

#include "monkey_test.moc"
