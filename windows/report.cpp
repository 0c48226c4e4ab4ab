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
    if (fault == tavrelon::InputFault::None)
        return false;
    ShowNotice(parent, ToQString(tavrelon::InputFaultMessage(fault)), NoticeIcon::Exclamation);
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
