#pragma once

#include "chosen_inputs_form.h"

// The anomaly lookup: the published table values for the district and period
// combinations where they differ from the single-period formulas.
class Form5 : public ChosenInputsForm {
    Q_OBJECT

public:
    explicit Form5(QWidget *parent = nullptr);
};
