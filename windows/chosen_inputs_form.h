#pragma once

#include "choices.h"
#include "form_table.h"

#include <QWidget>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

class ChoiceBox;
class QListWidget;
class QPushButton;

// A calculator whose inputs are all chosen from lists: district (Combo1),
// return period (Combo2, refilled for each district) and duration (Combo3).
// Its button reports what the engine finds for the three positions.
class ChosenInputsForm : public QWidget {
    Q_OBJECT

protected:
    ChosenInputsForm(const char *name, const char *caption, std::span<const ControlSpec> controls,
                     tavrelon::ReportKind kind, QWidget *parent);

    // Runs Load; called by the derived form's constructor, when the engine
    // calls below are in place.
    void Load();

    virtual std::vector<std::string_view> periodChoices(tavrelon::Position district) const = 0;
    virtual std::optional<double> findIntensity(tavrelon::Position district,
                                                tavrelon::Position period,
                                                tavrelon::Position duration) const = 0;
    virtual std::optional<std::string_view> periodLabel(tavrelon::Position district,
                                                        tavrelon::Position period) const = 0;

private:
    void Combo1_Click();
    void Command1_Click();

    const tavrelon::ReportKind kind_;
    ChoiceBox *combo1_;
    ChoiceBox *combo2_;
    ChoiceBox *combo3_;
    QListWidget *list1_;
    tavrelon::ChosenResult saved_;
};
