/*
 * Runs the Qt application: prepares it, shows the main window, enters the event loop.
 */
#include "application.h"
#include "mdiform1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PrepareApplication(app);
    MDIForm1 mainWindow;
    mainWindow.show();
    return app.exec();
}
