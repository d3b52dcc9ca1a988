#pragma once

#include <QString>

// What a canvas needs of the play and annotation window that holds it. The
// window implements it and hands itself to each of its canvases.
class PlayWndHost
{
public:
    virtual ~PlayWndHost() = default;

    // A canvas stores and saves its file only while the window has its
    // drawing tool bar (the window is fully built).
    virtual bool HasToolBar() const = 0;
    // A yes/no question about the canvas's file ("是" / "否", "是" the
    // default); true for "是".
    virtual bool AskYesNo(const QString &title, const QString &text) = 0;
};
