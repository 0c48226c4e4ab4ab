/*
 * Builds and drives a form whose three inputs are all picked from lists. The constructor makes the
 * controls from a table, wires the district box and the button, then Load fills the lists. Picking
 * a district refills the period list through the engine and selects its first entry. The button
 * hands the three positions to the engine's lookups and lists the composed report.
 */
#include "chosen_inputs_form.h"

#include "choice_box.h"
#include "qt_text.h"
#include "report.h"

#include <QListWidget>
#include <QPushButton>

ChosenInputsForm::ChosenInputsForm(const char *name, const char *caption,
                                   std::span<const ControlSpec> controls,
                                   const ChosenInputsEngine &engine, QWidget *parent)
    : QWidget(parent), engine_(engine)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromUtf8(caption));
    BuildControls(this, controls);
    combo1_ = FindControl<ChoiceBox>(this, "Combo1");
    combo2_ = FindControl<ChoiceBox>(this, "Combo2");
    combo3_ = FindControl<ChoiceBox>(this, "Combo3");
    list1_ = FindControl<QListWidget>(this, "List1");
    connect(combo1_, &ChoiceBox::clicked, this, &ChosenInputsForm::Combo1_Click);
    connect(FindControl<QPushButton>(this, "Command1"), &QPushButton::clicked, this,
            &ChosenInputsForm::Command1_Click);
    Load();
}

void ChosenInputsForm::Load()
{
    combo1_->setEntries(tavrelon::EightDistricts);
    // select() emits clicked even for an unchanged index, and the connection is already made, so
    // Combo1_Click fills Combo2 here before the form is first shown.
    combo1_->select(0);
    combo3_->setEntries(tavrelon::DurationChoices());
    combo3_->select(0);
    combo1_->setFocus();
}

void ChosenInputsForm::Combo1_Click()
{
    // Rebuilt for every district, so every pick starts at the first period.
    combo2_->setEntries(engine_.periodChoices(combo1_->position()));
    combo2_->select(0);
}

void ChosenInputsForm::Command1_Click()
{
    const tavrelon::Position district = combo1_->position();
    const tavrelon::Position period = combo2_->position();
    const tavrelon::Position duration = combo3_->position();
    // Duration positions count from zero, so position 0 is one minute; -1 (nothing selected) gives
    // 0.
    const auto minutes = static_cast<std::int16_t>(duration + 1);
    ShowResultReport(list1_, tavrelon::ComposeChosenReport(
                                 engine_.kind, saved_, engine_.findIntensity(district, period, duration),
                                 engine_.periodLabel(district, period), minutes,
                                 ToUtf8(combo1_->currentText())));
}
