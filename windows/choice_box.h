#pragma once

#include "qt_text.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <cstdint>

// A drop-down choice box whose Click runs for a pick by the user and for a
// selection from code alike, once, before select() returns. Qt's own signals
// do neither: setCurrentIndex() emits nothing for an unchanged index, and
// filling the list emits currentIndexChanged.
class ChoiceBox : public QComboBox {
    Q_OBJECT

public:
    explicit ChoiceBox(QWidget *parent = nullptr);

    void select(int position);

    // Replaces the entries; filling the list is no pick, so no Click.
    template <typename Texts> void setEntries(const Texts &texts)
    {
        const QSignalBlocker blocker(this);
        clear();
        for (const auto &text : texts)
            addItem(ToQString(text));
    }

    // The selected position, -1 for none, as the engine takes it.
    std::int16_t position() const { return static_cast<std::int16_t>(currentIndex()); }

signals:
    void clicked();
};
