/*
 * Runs the return-period-interval calculator: the district is chosen, the period and duration are
 * typed, and the interval box is set only by the period check. Text1_Validate classifies the typed
 * period for the district, selects the matching interval and remembers the accepted text. It runs
 * from the button when the text has changed since the last acceptance, and from an
 * application-wide event filter when a click or a Tab would take the focus off Text1. A period
 * that belongs to the single-period calculator emits redirectedToSinglePeriod.
 */
#include "form4.h"

#include "choice_box.h"
#include "form_table.h"
#include "numeric_text.h"
#include "qt_text.h"
#include "report.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

namespace {

constexpr ControlSpec Form4Controls[] = {
    {"Label1", ControlKind::Label, "选择地区：", TwipsRect(240, 240, 1215, 375), 10.5, true, false, 0},
    {"Combo1", ControlKind::ChoiceBox, "", TwipsRect(1440, 240, 1935, 375), 9, false, false, 1},
    {"Label2", ControlKind::Label, "重现区间：", TwipsRect(240, 840, 1095, 375), 10.5, true, false, 2},
    {"Combo2", ControlKind::ChoiceBox, "", TwipsRect(1440, 840, 1935, 375), 9, false, false, 8},
    {"Label4", ControlKind::Label, "重 现 期 ：", TwipsRect(240, 1440, 1095, 375), 10.5, true, false, 4},
    {"Text1", ControlKind::TextBox, "", TwipsRect(1440, 1440, 1935, 345), 10.5, false, false, 3},
    {"Label5", ControlKind::Label, "年", TwipsRect(3600, 1440, 615, 375), 10.5, false, false, 5},
    {"Label6", ControlKind::Label, "降雨历时：", TwipsRect(240, 2040, 1095, 375), 10.5, true, false, 9},
    {"Text2", ControlKind::TextBox, "", TwipsRect(1440, 2040, 1935, 345), 10.5, false, false, 10},
    {"Label7", ControlKind::Label, "分钟", TwipsRect(3600, 2040, 615, 375), 10.5, false, false, 11},
    {"Command1", ControlKind::Button, "计   算", TwipsRect(4680, 1800, 1335, 375), 10.5, true, false, 6},
    {"Label3", ControlKind::Label, "*  本模块仅适用于除单一重现期外，其他重现期的暴雨强度计算。",
     TwipsRect(3720, 240, 2775, 975), 10.5, false, true, 12},
    {"List1", ControlKind::ListBox, "", TwipsRect(240, 2640, 6375, 2160), 10.5, false, false, 7},
};

} // namespace

Form4::Form4(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("重现期区间暴雨强度公式"));
    BuildControls(this, Form4Controls);
    combo1_ = FindControl<ChoiceBox>(this, "Combo1");
    combo2_ = FindControl<ChoiceBox>(this, "Combo2");
    text1_ = FindControl<QLineEdit>(this, "Text1");
    text2_ = FindControl<QLineEdit>(this, "Text2");
    list1_ = FindControl<QListWidget>(this, "List1");

    connect(combo1_, &ChoiceBox::clicked, this, &Form4::Combo1_Click);
    connect(FindControl<QPushButton>(this, "Command1"), &QPushButton::clicked, this,
            &Form4::Command1_Click);
    // The period check must run before the focus leaves Text1, that is
    // before Qt hands the focus to a clicked control: only an application
    // filter sees the press that early.
    qApp->installEventFilter(this);
    Load();
    combo1_->setFocus();
}

// Pairs with the install in the constructor, so the filter receives no further events once the
// form is gone.
Form4::~Form4() { qApp->removeEventFilter(this); }

void Form4::Load()
{
    combo1_->setEntries(tavrelon::EightDistricts);
    combo1_->select(0);
    combo2_->setEntries(tavrelon::IntervalChoices);
    combo2_->select(0);
    // The interval box is shown but cannot be picked by the user: only an accepted period selects
    // its entry.
    combo2_->setEnabled(false);
    text1_->clear();
    text2_->clear();
}

void Form4::Combo1_Click()
{
    // A new district makes the typed texts and the listed result stale, so all three are cleared.
    text1_->clear();
    text2_->clear();
    list1_->clear();
    // The check depends on the district's group.
    acceptedPeriodText_.clear();
}

// Returns Silent for an empty box, Accepted once the interval is selected, Refused after a range
// notice, and Redirected after the switch notice. The last two clear Text1, so the next call on
// the same box is Silent.
Form4::Validation Form4::Text1_Validate()
{
    using Outcome = tavrelon::PeriodCheck::Outcome;
    const QString text = text1_->text();
    const tavrelon::PeriodCheck check =
        tavrelon::ClassifyIntervalPeriod(ToUtf8(text), combo1_->position());
    switch (check.outcome) {
    case Outcome::EmptyText:
        return Validation::Silent;
    case Outcome::Accepted:
        combo2_->select(check.interval);
        // Remembered so that Command1_Click skips the check, and its notices, for a period that
        // has already passed.
        acceptedPeriodText_ = text;
        return Validation::Accepted;
    case Outcome::OutOfRange:
        ShowNotice(this, ToQString(tavrelon::IntervalRangeMessage), NoticeIcon::Exclamation);
        text1_->clear();
        list1_->clear();
        return Validation::Refused;
    case Outcome::FixedPeriod:
        ShowNotice(this, ToQString(tavrelon::IntervalRedirectMessage), NoticeIcon::Question);
        text1_->clear();
        list1_->clear();
        emit redirectedToSinglePeriod();
        return Validation::Redirected;
    }
    return Validation::Silent;
}

void Form4::Command1_Click()
{
    if (text1_->text().isEmpty() || text2_->text().isEmpty())
        return;
    // A text typed since the last acceptance is checked now; anything but Accepted stops here,
    // after any notice is shown.
    if (text1_->text() != acceptedPeriodText_ && Text1_Validate() != Validation::Accepted)
        return;
    list1_->clear();
    const QString periodText = text1_->text();
    const QString durationText = text2_->text();
    const double P = tavrelon::ParseNumber(ToUtf8(periodText));
    const double t = tavrelon::ParseNumber(ToUtf8(durationText));
    const tavrelon::Position district = combo1_->position();
    const tavrelon::Position interval = combo2_->position();
    const auto parameters = tavrelon::ComputeIntervalParameters(district, interval, P);
    // Without parameters there is no report: the list stays cleared and no message is shown.
    if (!parameters)
        return;
    if (ShowInputFault(this, tavrelon::CheckIntervalDuration(*parameters, t)))
        return;
    const double q = tavrelon::ComputeIntervalIntensity(*parameters, t);
    ShowResultReport(list1_, tavrelon::ComposeTypedReport(ToUtf8(periodText), ToUtf8(durationText),
                                                          ToUtf8(combo1_->currentText()), q));
    // Some district and interval pairs get an extra note line below the report.
    if (tavrelon::IntervalNoteApplies(district, interval))
        list1_->addItem(ToQString(tavrelon::IntervalNote));
}

QWidget *Form4::clickFocusTarget(QObject *watched, const QEvent *event) const
{
    // Where Qt will put the focus for this press: the first enabled widget
    // taking click focus, from the one under the mouse up to this form.
    auto *window = qobject_cast<QWindow *>(watched);
    // Only presses on this form's own top-level window count; presses in other windows, such as
    // the message boxes, pass untouched.
    if (!window || window != this->window()->windowHandle())
        return nullptr;
    const QPoint position = static_cast<const QMouseEvent *>(event)->position().toPoint();
    // Walks up from the deepest widget under the pointer; reaching this form ends the walk, so a
    // press on the form's background triggers no check.
    for (QWidget *widget = this->window()->childAt(position); widget && widget != this;
         widget = widget->parentWidget()) {
        // A widget under the pointer that lies outside this form belongs to another part of the
        // window, so no check is made.
        if (!isAncestorOf(widget))
            return nullptr;
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus))
            return widget == text1_ ? nullptr : widget;
    }
    return nullptr;
}

bool Form4::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees every event in the application, but it acts only while Text1 has the focus,
    // since only then can a press or a Tab take the focus away.
    if (QApplication::focusWidget() != text1_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        QWidget *target = clickFocusTarget(watched, event);
        if (!target)
            return false;
        switch (Text1_Validate()) {
        case Validation::Silent:
        case Validation::Accepted:
            return false; // the press goes on and moves the focus as usual
        case Validation::Refused:
            // The message box took the release: deliver no half click, but
            // send the focus where the user sent it.
            target->setFocus(Qt::MouseFocusReason);
            return true;
        case Validation::Redirected:
            // The press is swallowed so the click does not land in this form once the
            // single-period window has been asked for.
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Tab and Backtab on Text1 itself move the focus away by key; after Silent, Accepted
        // or Refused the Tab still goes through.
        if (watched != text1_ || (key != Qt::Key_Tab && key != Qt::Key_Backtab))
            return false;
        // After a redirect the single-period window is in front: the Tab
        // must not pull the focus back here.
        return Text1_Validate() == Validation::Redirected;
    }
    default:
        return false;
    }
}
