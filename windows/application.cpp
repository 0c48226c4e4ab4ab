#include "application.h"

#include "tavrelon_info.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

void PrepareApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Tavrelon"));
    app.setApplicationVersion(QStringLiteral(TAVRELON_VERSION_TEXT));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/tavrelon.png")));
    // The forms ask for 微软雅黑. WenQuanYi Micro Hei comes first: its line
    // height fits the 23-pixel text boxes, where Noto Sans CJK SC clips.
    const QStringList substitutes = {QStringLiteral("WenQuanYi Micro Hei"),
                                     QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), substitutes);
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), substitutes);
}
