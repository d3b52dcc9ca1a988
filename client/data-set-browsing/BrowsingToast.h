#pragma once

class QString;
class QWidget;

// A toast of the browsing pages: 320 x 48, centred on the top of `area`,
// owned by `page`. state 0 success (gone after 800 ms), 1 error (the
// control's own time-out).
void showBrowsingToast(QWidget *page, QWidget *area, const QString &text, int state);
