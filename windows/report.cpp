#include "report.h"

#include "qt_text.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>

void ShowResultReport(QListWidget *list, const tavrelon::ResultReport &report)
{
    list->clear();
    for (const std::string &line : report)
        list->addItem(ToQString(line));
}

bool ShowInputFault(QWidget *parent, tavrelon::InputFault fault)
{
    QString text;
    switch (fault) {
    case tavrelon::InputFault::None:
        return false;
    case tavrelon::InputFault::PeriodNotPositive:
        text = QStringLiteral("重现期应大于 0，请核实后重新输入！");
        break;
    case tavrelon::InputFault::PeriodTooLarge:
        text = QStringLiteral("重现期超出公式适用范围，请核实后重新输入！");
        break;
    case tavrelon::InputFault::DurationOutsideFormula:
        text = QStringLiteral("降雨历时超出公式适用范围，请核实后重新输入！");
        break;
    }
    ShowNotice(parent, text, NoticeIcon::Exclamation);
    return true;
}

void ShowNotice(QWidget *parent, const QString &text, NoticeIcon icon)
{
    QMessageBox box(icon == NoticeIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Question,
                    QStringLiteral("提示"), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("Notice"));
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box.exec();
    // Back to the window the box belonged to, with its focus, also where the
    // platform does not hand the activation back by itself.
    if (parent)
        parent->window()->activateWindow();
}
