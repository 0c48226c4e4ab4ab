#pragma once

#include <QMainWindow>

class QMdiArea;

// The main window: a workspace for the calculator windows and the menu that
// opens them.
class MDIForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit MDIForm1(QWidget *parent = nullptr);

private:
    QMdiArea *workspace_;
};
