#pragma once

#include "interval_formula.h"

#include <QWidget>

class ChoiceBox;
class QLineEdit;
class QListWidget;

// The return-period-interval calculator: P typed between the fixed periods,
// its interval chosen by the period check when the focus leaves Text1.
class Form4 : public QWidget {
    Q_OBJECT

public:
    explicit Form4(QWidget *parent = nullptr);
    ~Form4() override;

signals:
    // A fixed return period was typed: the single-period window should take over.
    void redirectedToSinglePeriod();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Validation { Silent, Accepted, Refused, Redirected };

    void Load();
    void Combo1_Click();
    Validation Text1_Validate();
    void Command1_Click();

    QWidget *clickFocusTarget(QObject *watched, const QEvent *event) const;

    ChoiceBox *combo1_;
    ChoiceBox *combo2_;
    QLineEdit *text1_;
    QLineEdit *text2_;
    QListWidget *list1_;
    // The Text1 text the period check last accepted; the button checks any
    // other text first, so it never computes with an interval that does not
    // hold P.
    QString acceptedPeriodText_;
};
