#include "mdiform1.h"

#include <QMdiArea>

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent), workspace_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Tavrelon"));
    setCentralWidget(workspace_);
}
