#pragma once

#include <QTableView>

namespace tavrelon::companion {

// A table view whose first column stays in place while the others scroll
// across under it, as in Qt's frozen-column example: a second view over the
// first column, sharing the model, the selection and the vertical scroll.
// The first column is as wide as its header and cells.
class FrozenColumnView : public QTableView {
    Q_OBJECT

public:
    explicit FrozenColumnView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // The view over the first column, for a test to look at.
    const QTableView *frozenView() const { return frozen_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    void fitFirstColumn();
    void placeFrozenView();

    QTableView *frozen_;
};

} // namespace tavrelon::companion
