#pragma once

#include <QString>

class CPlayWnd;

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
    // The save command, the auto-save and closing: the window stores the
    // shown frame of every canvas that holds the canvas's record, then asks
    // for the record to be written. A window of one canvas may let the
    // canvas store and ask itself (CPlayWnd::StoreAndRequestSave).
    virtual bool SaveRecordOf(CPlayWnd &canvas) = 0;
};
