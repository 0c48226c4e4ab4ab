/*
 * Presents a design::Table to Qt views. Column 0 holds the durations, and each later column c maps
 * to the table's column c − 1, so every index into columns and cell subtracts one. A tabulated
 * column gets a note from columnNote, and that note drives both its tooltips and its background
 * tint. setTable wraps the swap in a model reset so that views reread the row and column counts.
 */
#include "table_model.h"

#include "qt_text.h"
#include "text_writers.h"

#include <QBrush>
#include <QColor>

namespace tavrelon::companion {
namespace {

constexpr int DurationColumn = 0;
constexpr QColor TabulatedTint(255, 244, 214);

} // namespace

CalculationTableModel::CalculationTableModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void CalculationTableModel::setTable(std::optional<design::Table> table)
{
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int CalculationTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a child item and has no rows; an absent table also gives none, which is
    // how nullopt empties the view.
    return parent.isValid() || !table_ ? 0 : static_cast<int>(table_->durations.size());
}

int CalculationTableModel::columnCount(const QModelIndex &parent) const
{
    // One more than the period columns, for the duration column in front; for example, three
    // periods give four columns.
    return parent.isValid() || !table_ ? 0 : static_cast<int>(table_->columns.size()) + 1;
}

QString CalculationTableModel::columnNote(int column) const
{
    if (column == DurationColumn)
        return {};
    // Reads table_ unchecked, so it relies on data and headerData having tested it first; column 2
    // reads columns[1].
    const design::TableColumn &periodColumn = table_->columns[std::size_t(column - 1)];
    return periodColumn.tabulated ? ToQString(design::TabulatedNote(*table_, periodColumn))
                                  : QString();
}

QVariant CalculationTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !table_)
        return {};
    const auto row = std::size_t(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == DurationColumn)
            return ToQString(writers::NumberCell(table_->durations[row]));
        return ToQString(table_->cell(row, std::size_t(index.column() - 1)).text);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole: {
        if (index.column() == DurationColumn)
            return {};
        const design::TableCell &cell = table_->cell(row, std::size_t(index.column() - 1));
        const QString note = columnNote(index.column());
        const QString method = ToQString(design::MethodLabel(cell.method));
        // The method label alone, or the label with the column's note on a second line when the
        // column is tabulated.
        return note.isEmpty() ? method : method + QLatin1Char('\n') + note;
    }
    case Qt::BackgroundRole:
        // Every cell of a tabulated column is tinted; the duration column never is, because its
        // note is empty.
        if (!columnNote(index.column()).isEmpty())
            return QBrush(TabulatedTint);
        return {};
    default:
        return {};
    }
}

QVariant CalculationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and an empty model fall back to the base class's defaults.
    if (orientation != Qt::Horizontal || !table_)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (section == DurationColumn)
            return ToQString(design::TableDurationHeading);
        const design::TableColumn &column = table_->columns[std::size_t(section - 1)];
        return ToQString(design::ColumnHeading(column));
    }
    if (role == Qt::ToolTipRole) {
        const QString note = columnNote(section);
        // An empty note becomes a null QVariant, so no blank tooltip appears.
        return note.isEmpty() ? QVariant() : QVariant(note);
    }
    return {};
}

} // namespace tavrelon::companion
