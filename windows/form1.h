#pragma once

#include <QWidget>

// The About window: who publishes the program and which documents of the
// city's water authority it computes from.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
};
