#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>

class QMdiArea;
class QMdiSubWindow;

// The child windows the frame can open; at most one of each lives at a time.
enum class ChildForm { About, GeneralFormula, SinglePeriod, Interval, AnomalyLookup };

// The main window: a workspace for the calculator windows and the menu that
// opens them.
class MDIForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit MDIForm1(QWidget *parent = nullptr);
    ~MDIForm1() override;

    // Creates the window on first use (its Load runs, it opens maximised),
    // else brings it back to the front as the user left it.
    void ActivateChild(ChildForm child);

    // The live window of that kind, or nullptr.
    QWidget *childForm(ChildForm child) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createMenus();
    QWidget *createForm(ChildForm child);
    QMdiSubWindow *liveWindow(ChildForm child) const;
    void rememberFocus(QWidget *focused);

    QMdiArea *workspace_;
    std::array<QPointer<QMdiSubWindow>, 5> children_;
    // Each child's last focused control: Qt moves the focus through other
    // controls when child windows are switched, so it is given back by hand.
    std::array<QPointer<QWidget>, 5> lastFocus_;
    bool placed_ = false;
};
