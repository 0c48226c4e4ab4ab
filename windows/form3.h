#pragma once

#include "chosen_inputs_form.h"

// The single-return-period calculator: q = A / (t + b)^n for a fixed period.
class Form3 : public ChosenInputsForm {
    Q_OBJECT

public:
    explicit Form3(QWidget *parent = nullptr);

protected:
    std::vector<std::string_view> periodChoices(tavrelon::Position district) const override;
    std::optional<double> findIntensity(tavrelon::Position district, tavrelon::Position period,
                                        tavrelon::Position duration) const override;
    std::optional<std::string_view> periodLabel(tavrelon::Position district,
                                                tavrelon::Position period) const override;
};
