#pragma once

#include <QListWidget>

// The report list of a calculator. Its lines can be copied as plain text,
// ready to paste into a calculation sheet: the selected lines, or all of
// them when none is selected (Ctrl+C or the context menu's 复制).
class ReportList : public QListWidget {
    Q_OBJECT

public:
    explicit ReportList(QWidget *parent = nullptr);

    QString copyText() const;
    void copy() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};
