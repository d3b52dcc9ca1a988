#pragma once

// The two kinds of message of the check result pages: a notice that only
// informs (shown without waiting) and a question answered with "确定" or
// "取消". Both are tip dialogs created as children of the page.

class QString;
class QWidget;

namespace CheckResultPrompts {

// Dialog model 1, window-modal look but not blocking; it frees itself when closed.
void showNotice(QWidget *page, const QString &title, const QString &text);

// Dialog model 5 with the warning picture, run modally; true on "确定".
bool askQuestion(QWidget *page, const QString &title, const QString &text);

} // namespace CheckResultPrompts
