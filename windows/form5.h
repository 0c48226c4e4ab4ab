#pragma once

#include "chosen_inputs_form.h"

// The anomaly lookup: the published table values for the district and period
// combinations where they differ from the single-period formulas.
class Form5 : public ChosenInputsForm {
    Q_OBJECT

public:
    explicit Form5(QWidget *parent = nullptr);

protected:
    std::vector<std::string_view> periodChoices(tavrelon::Position district) const override;
    std::optional<double> findIntensity(tavrelon::Position district, tavrelon::Position period,
                                        tavrelon::Position duration) const override;
    std::optional<std::string_view> periodLabel(tavrelon::Position district,
                                                tavrelon::Position period) const override;
};
