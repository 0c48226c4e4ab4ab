/*
 * Gives report lists multi-line selection and plain-text copying. Ctrl+C and the context menu's 复制
 * both call copy, which puts copyText on the clipboard.
 */
#include "report_list.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

ReportList::ReportList(QWidget *parent) : QListWidget(parent)
{
    // Extended selection lets Shift pick ranges of lines and Ctrl pick scattered ones.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QString ReportList::copyText() const
{
    QStringList lines;
    // With nothing selected, every line is copied; with rows 1 and 3 of five selected, their two
    // texts are joined by a single newline.
    const bool onlySelected = !selectedItems().isEmpty();
    // Row order, not the order in which the lines were selected.
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem *line = item(row);
        if (!onlySelected || line->isSelected())
            lines << line->text();
    }
    return lines.join(QLatin1Char('\n'));
}

void ReportList::copy() const
{
    // An empty list leaves the clipboard as it was.
    if (count() > 0)
        QGuiApplication::clipboard()->setText(copyText());
}

void ReportList::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ReportList::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(QStringLiteral("复制"));
    copyAction->setObjectName(QStringLiteral("Copy"));
    // The menu still opens on an empty list, with 复制 greyed out.
    copyAction->setEnabled(count() > 0);
    connect(copyAction, &QAction::triggered, this, &ReportList::copy);
    menu.exec(event->globalPos());
}
