/*
 * Describes the anomaly-lookup window as data: a table of its nine controls and an engine of three
 * lookup functions. Both are handed to ChosenInputsForm, which builds the window from the table
 * and drives its choices, query and report through the engine.
 */
#include "form5.h"

#include "anomaly_lookup.h"

namespace {

// Tab indices follow the table order, from 0 to 8. Only Label4 is red; its note wraps inside a
// 2775 by 1575 twip box, which TwipsRect turns into 185 by 105 pixels.
constexpr ControlSpec Form5Controls[] = {
    {"Label1", ControlKind::Label, "选择地区：", TwipsRect(240, 240, 1215, 375), 10.5, true, false, 0},
    {"Combo1", ControlKind::ChoiceBox, "", TwipsRect(1440, 240, 1935, 375), 9, false, false, 1},
    {"Label2", ControlKind::Label, "重 现 期 ：", TwipsRect(240, 840, 1095, 375), 10.5, true, false, 2},
    {"Combo2", ControlKind::ChoiceBox, "", TwipsRect(1440, 840, 1935, 375), 9, false, false, 3},
    {"Label3", ControlKind::Label, "降雨历时：", TwipsRect(240, 1440, 1095, 375), 10.5, true, false, 4},
    {"Combo3", ControlKind::ChoiceBox, "", TwipsRect(1440, 1440, 1935, 375), 9, false, false, 5},
    {"Command1", ControlKind::Button, "查   询", TwipsRect(2760, 2040, 1335, 375), 10.5, true, false, 6},
    {"List1", ControlKind::ListBox, "", TwipsRect(240, 2640, 6375, 2160), 10.5, false, false, 7},
    {"Label4", ControlKind::Label,
     "*  本模块仅提供部分区域特定重现期的暴雨强度查询，作为“单一重现期暴雨强度公式”模块的补充，"
     "收录计算值与查表值有出入的相关内容。",
     TwipsRect(3720, 240, 2775, 1575), 10.5, false, true, 8},
};

// Period choices, the lookup and the period labels all come from the anomaly table, and the report
// is marked ReportKind::Lookup.
constexpr ChosenInputsEngine Form5Engine = {
    tavrelon::AnomalyPeriodChoices,
    tavrelon::LookupAnomalyIntensity,
    tavrelon::AnomalyPeriodLabel,
    tavrelon::ReportKind::Lookup,
};

} // namespace

Form5::Form5(QWidget *parent)
    : ChosenInputsForm("Form5", "单一重现期暴雨强度计算异常值查表", Form5Controls, Form5Engine, parent)
{
}
