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

// A calculator whose inputs are all chosen from lists: district (Combo1),
// return period (Combo2, refilled for each district) and duration (Combo3).
// Its button reports what the engine finds for the three positions.
// The engine calls that make one such calculator.
struct ChosenInputsEngine {
    std::vector<std::string_view> (*periodChoices)(tavrelon::Position district);
    std::optional<double> (*findIntensity)(tavrelon::Position district,
                                           tavrelon::Position period,
                                           tavrelon::Position duration);
    std::optional<std::string_view> (*periodLabel)(tavrelon::Position district,
                                                   tavrelon::Position period);
    tavrelon::ReportKind kind;
};

class ChosenInputsForm : public QWidget {
    Q_OBJECT

protected:
    // Builds the controls and runs Load.
    ChosenInputsForm(const char *name, const char *caption, std::span<const ControlSpec> controls,
                     const ChosenInputsEngine &engine, QWidget *parent);

private:
    void Load();
    void Combo1_Click();
    void Command1_Click();

    const ChosenInputsEngine &engine_;
    ChoiceBox *combo1_;
    ChoiceBox *combo2_;
    ChoiceBox *combo3_;
    QListWidget *list1_;
    tavrelon::ChosenResult saved_;
};
