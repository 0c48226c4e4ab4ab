/*
 * Sets up the single-return-period calculator as a ChosenInputsForm: a control table with three
 * choice boxes, and an engine whose period lists, labels and intensities all come from the
 * single-period functions.
 */
#include "form3.h"

#include "single_period.h"

namespace {

constexpr ControlSpec Form3Controls[] = {
    {"Label1", ControlKind::Label, "选择地区：", TwipsRect(240, 240, 1215, 375), 10.5, true, false, 0},
    {"Combo1", ControlKind::ChoiceBox, "", TwipsRect(1440, 240, 1935, 375), 9, false, false, 1},
    {"Label2", ControlKind::Label, "重 现 期 ：", TwipsRect(240, 840, 1095, 375), 10.5, true, false, 2},
    {"Label3", ControlKind::Label, "降雨历时：", TwipsRect(240, 1440, 1095, 375), 10.5, true, false, 3},
    {"Combo2", ControlKind::ChoiceBox, "", TwipsRect(1440, 840, 1935, 375), 9, false, false, 4},
    {"Combo3", ControlKind::ChoiceBox, "", TwipsRect(1440, 1440, 1935, 375), 9, false, false, 5},
    {"Command1", ControlKind::Button, "计   算", TwipsRect(2760, 2040, 1335, 375), 10.5, true, false, 6},
    {"List1", ControlKind::ListBox, "", TwipsRect(240, 2640, 6375, 2160), 10.5, false, false, 7},
    {"Label4", ControlKind::Label,
     "*  本模块采用单一重现期的暴雨强度公式进行编制。已知问题：部分区域个别重现期的暴雨强度计算"
     "结果与查表结果有出入，请斟酌使用。",
     TwipsRect(3720, 240, 2775, 1575), 10.5, false, true, 8},
};

// The formula takes whole minutes, the duration box positions.
std::optional<double> FindSinglePeriodIntensity(tavrelon::Position district,
                                                tavrelon::Position period,
                                                tavrelon::Position duration)
{
    // Duration position p asks the formula for p + 1 minutes, so position 0 is one minute and
    // position 4 is five; with nothing selected (-1) it asks for 0.
    return tavrelon::ComputeSinglePeriodIntensity(district, period,
                                                  static_cast<std::int16_t>(duration + 1));
}

// The form keeps only a reference to its engine, so the engine is a constant with static storage
// that outlives every Form3.
constexpr ChosenInputsEngine Form3Engine = {
    tavrelon::SinglePeriodChoices,
    FindSinglePeriodIntensity,
    tavrelon::SinglePeriodLabel,
    tavrelon::ReportKind::Calculation,
};

} // namespace

Form3::Form3(QWidget *parent)
    : ChosenInputsForm("Form3", "单一重现期暴雨强度公式", Form3Controls, Form3Engine, parent)
{
}
