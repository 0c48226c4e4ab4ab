/*
 * Builds the About window from a fixed control table, then fills the one label whose text is
 * composed at run time from the publisher, web and support-mail macros.
 */
#include "form1.h"

#include "form_table.h"
#include "tavrelon_info.h"

#include <QLabel>

namespace {

// Point size of the window's own font, also used for the three document labels.
constexpr double WindowPoints = 9;

constexpr ControlSpec Form1Controls[] = {
    {"Label2", ControlKind::Label, "关  于", TwipsRect(3000, 360, 855, 495), 15.75, true},
    {"Label1", ControlKind::Label, "", TwipsRect(840, 1080, 5415, 1095), 10.5},
    {"Label3", ControlKind::Label, "〔编制依据〕", TwipsRect(840, 2280, 5415, 375), 10.5, true},
    {"Label4", ControlKind::Label,
     "1、《印发〈广州市中心城区暴雨公式及计算图表〉的通知》（穗水〔2011〕214号）；",
     TwipsRect(840, 2640, 5415, 615), WindowPoints},
    {"Label5", ControlKind::Label,
     "2、《广州市水务局关于印发广州市（花都、番禺、增城、从化）暴雨公式及计算图表的通知》"
     "（穗水规划〔2014〕38 号）；",
     TwipsRect(840, 3240, 5415, 495), WindowPoints},
    {"Label6", ControlKind::Label,
     "3、《广州市水务局关于印发广州市排水管理办法实施细则的通知》（穗水规字〔2018〕5号）。",
     TwipsRect(840, 3840, 5415, 495), WindowPoints},
};

// The three placeholders are filled in order: publisher, its web text, then the support mail
// address.
QString PublisherStatement()
{
    return QStringLiteral("本程序由%1（%2）发布，并由其提供技术支持。"
                          "如您在使用本程序的过程中遇到问题，或有好的建议，"
                          "欢迎发送电子邮件至 %3。")
        .arg(QStringLiteral(TAVRELON_PUBLISHER), QStringLiteral(TAVRELON_PUBLISHER_WEB),
             QStringLiteral(TAVRELON_SUPPORT_EMAIL));
}

} // namespace

Form1::Form1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("关于"));
    setFont(FormFont(WindowPoints));
    BuildControls(this, Form1Controls);
    // Label1 is empty in the table, so its statement can only be set once the controls exist.
    FindControl<QLabel>(this, "Label1")->setText(PublisherStatement());
}
