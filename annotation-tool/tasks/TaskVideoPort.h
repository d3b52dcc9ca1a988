#pragma once

#include <QString>

#include <functional>

struct VidoraFrameInfo;

// One port of the video player, decoding a local file without a window and
// without pacing, for the file and screenshot threads. The handlers run on
// the player's own thread; none runs once Close or the destructor returned.
class TaskVideoPort
{
public:
    // A decoded planar YV12 frame (Y, V, U; chroma ceil(w/2) x ceil(h/2)).
    using FrameHandler = std::function<void(const unsigned char *data, long size, int width, int height,
                                            int frameNumber)>;
    using EndHandler = std::function<void()>;

    TaskVideoPort() = default;
    ~TaskVideoPort();
    TaskVideoPort(const TaskVideoPort &) = delete;
    TaskVideoPort &operator=(const TaskVideoPort &) = delete;

    // Handlers for the next file; set while no file is open.
    void SetHandlers(FrameHandler onFrame, EndHandler onEnd);
    // Takes a port when none is held and opens the file; false with a debug
    // line when a step fails.
    bool Open(const QString &path);
    // Starts decoding the open file as fast as the player can.
    bool Play();
    bool GetImageSize(int &width, int &height);
    // Length in whole seconds and frame count of the open file; 0 without one.
    int FileTime();
    int TotalFrames();
    // Stops and closes the open file; the port is kept for the next one.
    bool Close();

private:
    static void onDecoded(long port, char *buffer, long size, const VidoraFrameInfo *info, void *user,
                          void *reserved);
    static void onFileEnd(long port, void *user);

    long m_port = -1;
    bool m_open = false;
    FrameHandler m_onFrame;
    EndHandler m_onEnd;
};
