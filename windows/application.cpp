#include "application.h"

#include "tavrelon_info.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Qt's own texts (the context menus of text boxes, the file dialogs'
// buttons) in Chinese like the program's, whatever the system's language.
void LoadQtTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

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
    LoadQtTranslations(app);
}
