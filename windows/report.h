#pragma once

#include "choices.h"
#include "input_fault.h"

class QListWidget;
class QString;
class QWidget;

// Replaces whatever the list shows with the report's lines, in order.
void ShowResultReport(QListWidget *list, const tavrelon::ResultReport &report);

// The one way a window tells the user something: a modal box titled "提示",
// right-aligned text, a single OK button.
enum class NoticeIcon { Exclamation, Question };
void ShowNotice(QWidget *parent, const QString &text, NoticeIcon icon);

// Tells the user why typed inputs have no intensity to show, naming the
// field; false, and nothing shown, when they have one.
bool ShowInputFault(QWidget *parent, tavrelon::InputFault fault);
