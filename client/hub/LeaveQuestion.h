#pragma once

class QString;
class QWidget;

// The questions of the marking pages before unsaved work is dropped: a
// Lumafold tip dialog over the page with "确定" and "取消", run modally.
namespace leavequestion {

// True on "确定"; closed any other way, the question counts as "取消".
bool ask(QWidget *page, const QString &title, const QString &text);

// Before the shell leaves the page (closing false) or ends the client
// (closing true) while marks are unsaved.
bool askLeaveWithUnsavedMarks(QWidget *page, bool closing);

}  // namespace leavequestion
