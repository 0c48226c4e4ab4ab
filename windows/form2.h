#pragma once

#include "general_formula.h"

#include <QWidget>

class ChoiceBox;
class QLineEdit;
class QListWidget;

// The general-formula calculator: any district, P and t typed in.
class Form2 : public QWidget {
    Q_OBJECT

public:
    explicit Form2(QWidget *parent = nullptr);

private:
    void Load();
    void Combo1_Click();
    void Command1_Click();

    ChoiceBox *combo1_;
    QLineEdit *text1_;
    QLineEdit *text2_;
    QListWidget *list1_;
    tavrelon::GeneralParameters parameters_{};
};
