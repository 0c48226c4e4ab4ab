/*
 * Runs the general-formula calculator: a district chosen from a list, and a return period and a
 * duration typed as text. Choosing a district stores that district's parameters, which the button
 * reuses. The button parses both texts, checks them against the formula's domain, and lists a
 * report of the typed texts, the district name and the computed intensity. The district box is
 * connected before Load runs, because Load's select() is what first sets the parameters.
 */
#include "form2.h"

#include "choice_box.h"
#include "form_table.h"
#include "numeric_text.h"
#include "qt_text.h"
#include "report.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr ControlSpec Form2Controls[] = {
    {"Label1", ControlKind::Label, "选择地区：", TwipsRect(240, 240, 1215, 375), 10.5, true, false, 0},
    {"Combo1", ControlKind::ChoiceBox, "", TwipsRect(1440, 240, 1935, 375), 9, false, false, 1},
    {"Label2", ControlKind::Label, "重 现 期 ：", TwipsRect(240, 840, 1095, 375), 10.5, true, false, 2},
    {"Text1", ControlKind::TextBox, "", TwipsRect(1440, 840, 1935, 345), 10.5, false, false, 3},
    {"Label3", ControlKind::Label, "年", TwipsRect(3600, 840, 375, 255), 10.5, false, false, 4},
    {"Label4", ControlKind::Label, "降雨历时：", TwipsRect(240, 1440, 1095, 375), 10.5, true, false, 5},
    {"Text2", ControlKind::TextBox, "", TwipsRect(1440, 1440, 1935, 345), 10.5, false, false, 6},
    {"Label5", ControlKind::Label, "分钟", TwipsRect(3600, 1440, 615, 375), 10.5, false, false, 7},
    {"List1", ControlKind::ListBox, "", TwipsRect(240, 2640, 6375, 2160), 10.5, false, false, 8},
    {"Command1", ControlKind::Button, "计   算", TwipsRect(2760, 2040, 1335, 375), 10.5, true, false, 9},
    {"Label6", ControlKind::Label,
     "*  若需要更高精度数据，建议采用单一重现期暴雨强度公式、重现期区间暴雨强度公式进行计算。",
     TwipsRect(4320, 240, 2175, 1695), 10.5, false, true, 10},
};

} // namespace

Form2::Form2(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("暴雨强度公式"));
    BuildControls(this, Form2Controls);
    combo1_ = FindControl<ChoiceBox>(this, "Combo1");
    text1_ = FindControl<QLineEdit>(this, "Text1");
    text2_ = FindControl<QLineEdit>(this, "Text2");
    list1_ = FindControl<QListWidget>(this, "List1");

    connect(combo1_, &ChoiceBox::clicked, this, &Form2::Combo1_Click);
    connect(FindControl<QPushButton>(this, "Command1"), &QPushButton::clicked, this,
            &Form2::Command1_Click);
    Load();
    combo1_->setFocus();
}

void Form2::Load()
{
    combo1_->setEntries(tavrelon::ElevenDistricts);
    // select() emits clicked even at an unchanged index, so parameters_ holds the first district's
    // values before any button press.
    combo1_->select(0);
    text1_->clear();
    text2_->clear();
}

void Form2::Combo1_Click() { parameters_ = tavrelon::SelectGeneralParameters(combo1_->position()); }

void Form2::Command1_Click()
{
    const QString periodText = text1_->text();
    const QString durationText = text2_->text();
    // With either box empty the button does nothing: the list keeps its old report and no message
    // appears.
    if (periodText.isEmpty() || durationText.isEmpty())
        return;
    list1_->clear();
    // Parsing runs on the UTF-8 form of each text; the report is given the texts themselves, not
    // the parsed numbers, so it shows exactly what was typed.
    const double P = tavrelon::ParseNumber(ToUtf8(periodText));
    const double t = tavrelon::ParseNumber(ToUtf8(durationText));
    const tavrelon::Position district = combo1_->position();
    // Outside the formula's domain there is no number to show: say so, and
    // leave the typed texts for the user to correct.
    if (ShowInputFault(this, tavrelon::CheckGeneralInputs(district, parameters_, P, t)))
        return;
    // parameters_ comes from the last district pick, the same values the domain check above was
    // given.
    const double q = tavrelon::ComputeGeneralIntensity(district, parameters_, P, t);
    ShowResultReport(list1_, tavrelon::ComposeTypedReport(ToUtf8(periodText), ToUtf8(durationText),
                                                          ToUtf8(combo1_->currentText()), q));
}
