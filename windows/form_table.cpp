/*
 * Turns control tables into Qt widgets. Each ControlSpec becomes a label, choice box, line edit,
 * report list or button parented to the form, placed and given a font from its table entry. The
 * focusable ones are then chained by tab index.
 */
#include "form_table.h"

#include "choice_box.h"
#include "report_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <vector>

QFont FormFont(double points, bool bold)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

namespace {

QWidget *CreateControl(const ControlSpec &entry, QWidget *form)
{
    const QString text = QString::fromUtf8(entry.text);
    switch (entry.kind) {
    case ControlKind::Label: {
        auto *label = new QLabel(text, form);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        if (entry.red) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
            label->setPalette(palette);
        }
        return label;
    }
    case ControlKind::ChoiceBox:
        return new ChoiceBox(form);
    case ControlKind::TextBox: {
        auto *textBox = new QLineEdit(text, form);
        // Lifts QLineEdit's default limit of 32767 characters, so typed text is never cut short.
        textBox->setMaxLength(std::numeric_limits<int>::max());
        return textBox;
    }
    case ControlKind::ListBox:
        return new ReportList(form);
    case ControlKind::Button: {
        auto *button = new QPushButton(text, form);
        // Keeps the button from becoming a default button that Enter would press.
        button->setAutoDefault(false);
        return button;
    }
    }
    return nullptr;
}

} // namespace

void BuildControls(QWidget *form, std::span<const ControlSpec> controls)
{
    std::vector<std::pair<int, QWidget *>> tabOrder;
    for (const ControlSpec &entry : controls) {
        QWidget *control = CreateControl(entry, form);
        control->setObjectName(QString::fromLatin1(entry.name));
        control->setGeometry(entry.twips);
        control->setFont(FormFont(entry.points, entry.bold));
        // Labels have no focus policy, so they stay out of the tab chain.
        if (control->focusPolicy() != Qt::NoFocus)
            tabOrder.emplace_back(entry.tabIndex, control);
    }
    // Tab indices need not be dense, only ordered: indices 0, 2 and 5 chain as first, second and
    // third.
    std::sort(tabOrder.begin(), tabOrder.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // Each call links one pair, so n focusable controls take n−1 calls, and fewer than two take
    // none.
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
}
