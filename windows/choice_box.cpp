#include "choice_box.h"

ChoiceBox::ChoiceBox(QWidget *parent) : QComboBox(parent)
{
    // Read-only: a typed district would select no entry and report nonsense.
    setEditable(false);
    connect(this, &QComboBox::activated, this, &ChoiceBox::clicked);
}

void ChoiceBox::select(int position)
{
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(position);
    }
    emit clicked();
}
