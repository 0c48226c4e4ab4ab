/*
 * Builds the frame window. It has a workspace painted in the system's application-workspace
 * colour, menus whose actions open the child windows, and a frame centred on the screen when first
 * shown. Each child kind owns one slot in children_ and lastFocus_, indexed through Slot.
 * ActivateChild either reuses the live window in that slot or creates one into it. The
 * application's focus-change signal keeps lastFocus_ current, so switching back to a child
 * restores the control the user left.
 */
#include "mdiform1.h"

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "form5.h"
#include "form_table.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QColor WorkspaceColour()
{
#ifdef Q_OS_WIN
    // GetSysColor returns a COLORREF, which is split into its red, green and blue bytes.
    const COLORREF colour = GetSysColor(COLOR_APPWORKSPACE);
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
#else
    // The usual application-workspace grey; Qt's palette has no such role.
    return QColor(0xAB, 0xAB, 0xAB);
#endif
}

// The enum's order is the slot order: About is 0 and AnomalyLookup is 4, matching the five-element
// arrays.
std::size_t Slot(ChildForm child) { return static_cast<std::size_t>(child); }

} // namespace

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent), workspace_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Tavrelon"));
    workspace_->setObjectName(QStringLiteral("Workspace"));
    workspace_->setBackground(WorkspaceColour());
    setCentralWidget(workspace_);
    createMenus();
    // The client area, menu bar included.
    resize(TwipsSize(6885, 5340));
    // Every focus change in the application goes to rememberFocus, which records it only when it
    // lands inside a child window.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { rememberFocus(now); });
}

MDIForm1::~MDIForm1()
{
    // Focus changes while the children are torn down must not reach a
    // half-destroyed frame.
    disconnect(qApp, nullptr, this, nullptr);
}

void MDIForm1::rememberFocus(QWidget *focused)
{
    // A window being hidden passes its focus through controls that are no
    // longer visible; those are no choice of the user's.
    for (std::size_t slot = 0; slot < children_.size(); ++slot) {
        const QMdiSubWindow *window = children_[slot];
        if (window && window->widget() && window->widget()->isAncestorOf(focused) &&
            focused->isVisible())
            lastFocus_[slot] = focused;
    }
}

void MDIForm1::createMenus()
{
    // Each action captures its ChildForm by value, so a given menu item always opens or raises
    // that one kind of window.
    auto addAction = [this](QMenu *menu, const char *name, const char *caption, ChildForm child) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, child] { ActivateChild(child); });
    };
    QMenuBar *bar = menuBar();
    QMenu *intensity = bar->addMenu(QStringLiteral("暴雨强度计算 | 查询"));
    intensity->setObjectName(QStringLiteral("Rainstorm_Intensity"));
    addAction(intensity, "General_Formula", "暴雨强度公式", ChildForm::GeneralFormula);
    QMenu *single = intensity->addMenu(QStringLiteral("单一重现期"));
    single->setObjectName(QStringLiteral("Single_Return_Period"));
    addAction(single, "Single_Return_Period_Formula", "单一重现期暴雨强度公式",
              ChildForm::SinglePeriod);
    addAction(single, "Inquiry_Form", "计算异常值查表", ChildForm::AnomalyLookup);
    addAction(intensity, "Interval_Formula", "重现期区间暴雨强度公式", ChildForm::Interval);

    QAction *about = bar->addAction(QStringLiteral("关于"));
    about->setObjectName(QStringLiteral("About"));
    connect(about, &QAction::triggered, this, [this] { ActivateChild(ChildForm::About); });
}

void MDIForm1::showEvent(QShowEvent *event)
{
    // Centring is done on the first show only; later shows keep wherever the user has moved the
    // frame.
    if (!placed_) {
        placed_ = true;
        if (const QScreen *screen = this->screen()) {
            // frameGeometry includes the title bar and borders, so the whole window is centred,
            // not just its client area.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QMainWindow::showEvent(event);
}

QWidget *MDIForm1::createForm(ChildForm child)
{
    switch (child) {
    case ChildForm::About:
        return new Form1;
    case ChildForm::GeneralFormula:
        return new Form2;
    case ChildForm::SinglePeriod:
        return new Form3;
    // Only the interval form is wired back to the frame: its redirect opens or raises the
    // single-period window.
    case ChildForm::Interval: {
        auto *form = new Form4;
        connect(form, &Form4::redirectedToSinglePeriod, this,
                [this] { ActivateChild(ChildForm::SinglePeriod); });
        return form;
    }
    case ChildForm::AnomalyLookup:
        return new Form5;
    }
    return nullptr;
}

QMdiSubWindow *MDIForm1::liveWindow(ChildForm child) const
{
    // A closed sub-window lingers until its deferred delete runs.
    QMdiSubWindow *window = children_[Slot(child)];
    // Just after the user closes a window, the QPointer is still set but the list no longer holds
    // the window, so a fresh one is made.
    return window && workspace_->subWindowList().contains(window) ? window : nullptr;
}

QWidget *MDIForm1::childForm(ChildForm child) const
{
    const QMdiSubWindow *window = liveWindow(child);
    return window ? window->widget() : nullptr;
}

void MDIForm1::ActivateChild(ChildForm child)
{
    QMdiSubWindow *window = liveWindow(child);
    if (!window) {
        QWidget *form = createForm(child);
        // The form is sized before it is added, so the sub-window is built around the designed
        // client area: 6885 by 4935 twips, which is 459 by 329 pixels.
        form->resize(ChildClientSize);
        window = workspace_->addSubWindow(form);
        // Closing deletes the sub-window and its form, and the QPointer in children_ then reads as
        // null.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowIcon(windowIcon());
        children_[Slot(child)] = window;
        window->showMaximized();
    }
    // Activation itself moves the focus; what the user left is taken first.
    const QPointer<QWidget> focus = lastFocus_[Slot(child)];
    workspace_->setActiveSubWindow(window);
    // Focus is restored only to a control that still belongs to this window; a destroyed control
    // reads as null through QPointer.
    if (focus && window->widget()->isAncestorOf(focus))
        focus->setFocus(Qt::OtherFocusReason);
}
