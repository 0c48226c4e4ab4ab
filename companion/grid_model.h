#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace tavrelon::companion {

// Rows of ready-made texts under a header, all right-aligned: the views
// whose numbers the tab has already put into words (the comparison, the
// steps of a storm).
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QStringList headers, QObject *parent = nullptr);

    void setRows(std::vector<QStringList> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList headers_;
    std::vector<QStringList> rows_;
};

} // namespace tavrelon::companion
