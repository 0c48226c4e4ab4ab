/*
 * Starts the application and shows the charts window until the event loop ends.
 */
#include "application.h"
#include "charts_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PrepareApplication(app);
    tavrelon::companion::ChartsWindow window;
    window.show();
    return app.exec();
}
