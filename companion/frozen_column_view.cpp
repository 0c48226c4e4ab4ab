/*
 * Lays a second table view, frozen_, over the left edge of the main one, showing only column 0 of
 * the same model with the same selection. Column 0's width and every row height are copied from
 * the main view's headers as they change. The two vertical scroll bars drive each other, and
 * placeFrozenView sizes the overlay after each resize or width change. fitFirstColumn runs again
 * on a model reset or inserted columns, since new columns would otherwise show in the overlay.
 */
#include "frozen_column_view.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace tavrelon::companion {

FrozenColumnView::FrozenColumnView(QWidget *parent)
    : QTableView(parent), frozen_(new QTableView(this))
{
    frozen_->setObjectName(QStringLiteral("FrozenColumnView"));
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFrameShape(QFrame::NoFrame);
    // The main viewport goes under the overlay, so frozen_ is drawn on top of column 0.
    viewport()->stackUnder(frozen_);
    // Both views scroll vertically per pixel, so one scroll-bar value means the same offset in
    // each.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    frozen_->setVerticalScrollMode(ScrollPerPixel);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logicalIndex, int, int newSize) {
                // Only column 0's width is mirrored; the overlay hides the rest.
                if (logicalIndex == 0) {
                    frozen_->setColumnWidth(0, newSize);
                    placeFrozenView();
                }
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int logicalIndex, int, int newSize) {
                // Every row height is copied, so the overlay's rows line up with the main rows.
                frozen_->setRowHeight(logicalIndex, newSize);
            });
    // Setting a slider to the value it already has emits nothing, so the two connections do not
    // loop.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
}

void FrozenColumnView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    frozen_->setModel(model);
    // Comes after QTableView::setModel, because that call gives the main view a new selection
    // model for the overlay to share.
    frozen_->setSelectionModel(selectionModel());
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumnView::fitFirstColumn);
        connect(model, &QAbstractItemModel::columnsInserted, this,
                &FrozenColumnView::fitFirstColumn);
    }
    fitFirstColumn();
}

// Only the first column in the frozen view, as wide as its widest text, the
// header's included: "历时（分钟）" whole at any font and scale.
void FrozenColumnView::fitFirstColumn()
{
    const QAbstractItemModel *shown = model();
    if (!shown)
        return;
    // Columns 1 and up are hidden in the overlay only; the main view still shows them under it.
    for (int column = 1; column < shown->columnCount(); ++column)
        frozen_->setColumnHidden(column, true);
    frozen_->setColumnHidden(0, false);
    if (shown->columnCount() > 0) {
        // The header's own hint leaves less than its label's margins need;
        // measured in bold, as a highlighted section is drawn.
        QFont font = horizontalHeader()->font();
        font.setBold(true);
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        // With a header margin of 3 pixels, the header needs its bold text width plus 12.
        const int header =
            QFontMetrics(font).horizontalAdvance(shown->headerData(0, Qt::Horizontal).toString()) +
            4 * margin;
        const int width = std::max(header, sizeHintForColumn(0));
        setColumnWidth(0, width);
        frozen_->setColumnWidth(0, width);
    }
    placeFrozenView();
}

void FrozenColumnView::placeFrozenView()
{
    // The overlay starts past the vertical header when that is shown. It is as tall as the
    // viewport plus the horizontal header, so it also covers column 0's header section.
    frozen_->setGeometry(
        verticalHeader()->isVisible() ? verticalHeader()->width() + frameWidth() : frameWidth(),
        frameWidth(), columnWidth(0), viewport()->height() + horizontalHeader()->height());
}

void FrozenColumnView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFrozenView();
}

// Moving left onto a cell hidden under the frozen column scrolls it out.
QModelIndex FrozenColumnView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // A cell at x = 40 under a column 100 wide gives a shift of -60, scrolling 60 pixels left so
    // the cell clears the overlay.
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    if (cursorAction == MoveLeft && current.column() > 0 &&
        visualRect(current).topLeft().x() < frozen_->columnWidth(0)) {
        const int shift = visualRect(current).topLeft().x() - frozen_->columnWidth(0);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
    }
    return current;
}

void FrozenColumnView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Column 0 is always visible in the overlay, so reaching it never scrolls the main view
    // sideways.
    if (index.column() > 0)
        QTableView::scrollTo(index, hint);
}

} // namespace tavrelon::companion
