#pragma once

#include "table.h"

#include <QAbstractTableModel>

#include <optional>

namespace tavrelon::companion {

// A calculation table for a QTableView: the durations in the first column,
// then one column per period with the library's three-decimal texts. A
// column with published anomaly values is marked ※ and says where they come
// from in its tooltip.
class CalculationTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CalculationTableModel(QObject *parent = nullptr);

    // nullopt empties the view: nothing stale stays after a refused choice.
    void setTable(std::optional<design::Table> table);
    const std::optional<design::Table> &table() const { return table_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString columnNote(int column) const;

    std::optional<design::Table> table_;
};

} // namespace tavrelon::companion
