#pragma once

#include "chosen_inputs_form.h"

// The single-return-period calculator: q = A / (t + b)^n for a fixed period.
class Form3 : public ChosenInputsForm {
    Q_OBJECT

public:
    explicit Form3(QWidget *parent = nullptr);
};
