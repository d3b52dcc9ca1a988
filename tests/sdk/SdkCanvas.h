#pragma once

// A caller's canvas that hands its events to the SDK's drawing window 0, the
// way the annotation tool's wrapper does, and a handle that is destroyed
// with the test.

#include "MRKEditSDK.h"

#include <QMouseEvent>
#include <QWidget>

class SdkCanvas : public QWidget
{
public:
    explicit SdkCanvas(QSize size) { resize(size); }
    MRK_HANDLE handle = nullptr;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        MRK_Draw_Paint(handle, 0);
    }
    void resizeEvent(QResizeEvent* event) override { MRK_Draw_ResizeEvent(handle, event, 0); }
    void mousePressEvent(QMouseEvent* event) override { MRK_Draw_MousePressEvent(handle, event, 0); }
    void mouseMoveEvent(QMouseEvent* event) override { MRK_Draw_MouseMoveEvent(handle, event, 0); }
    void mouseReleaseEvent(QMouseEvent* event) override { MRK_Draw_MouseReleaseEvent(handle, event, 0); }
};

struct ScopedHandle
{
    // The work folder takes the temporary pieces of edit jobs.
    explicit ScopedHandle(const char* workFolder = "/tmp/") : handle(MRK_Syst_CreateHandle(workFolder, 0)) {}
    ~ScopedHandle()
    {
        if (handle)
            MRK_Syst_DestroyHandle(handle);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    MRK_HANDLE handle;
};
