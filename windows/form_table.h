#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

#include <span>

// Forms are laid out from tables of their controls, in twips as designed:
// 15 twips make one device-independent pixel.
constexpr int TwipsPerPixel = 15;
constexpr QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel,
                 height / TwipsPerPixel);
}
constexpr QSize TwipsSize(int width, int height)
{
    return QSize(width / TwipsPerPixel, height / TwipsPerPixel);
}

// The client area every child window is designed for.
inline constexpr QSize ChildClientSize = TwipsSize(6885, 4935);

enum class ControlKind { Label, ChoiceBox, TextBox, ListBox, Button };

struct ControlSpec {
    const char *name;
    ControlKind kind;
    const char *text;
    QRect twips; // left, top, width, height
    double points;
    bool bold = false;
    bool red = false;
    int tabIndex = 0;
};

// The forms' typeface; substituted on systems that lack it.
QFont FormFont(double points, bool bold = false);

// Creates the controls of a table as children of form, with their object
// names, texts, geometry and fonts, and chains the focusable ones in tab-index
// order.
void BuildControls(QWidget *form, std::span<const ControlSpec> controls);

template <typename Control> Control *FindControl(const QWidget *form, const char *name)
{
    auto *control = form->findChild<Control *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    Q_ASSERT(control);
    return control;
}
