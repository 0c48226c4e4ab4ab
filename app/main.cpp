#include "mdiform1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MDIForm1 mainWindow;
    mainWindow.show();
    return app.exec();
}
