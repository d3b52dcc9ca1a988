/*
 * Wraps one player port through its life: handlers are set, a file is opened and played, and
 * decoded frames and the end of the file come back through static callbacks. The player gets this
 * object as its user pointer, by which the callbacks find the handlers. The port is taken at the
 * first Open and reused for later files, until the destructor closes the file and frees it.
 */
#include "TaskVideoPort.h"

#include "Vidora4.h"

#include <QDebug>
#include <QFile>

TaskVideoPort::~TaskVideoPort()
{
    Close();
    if (m_port >= 0)
        Vidora4_FreePort(m_port);
}

void TaskVideoPort::SetHandlers(FrameHandler onFrame, EndHandler onEnd)
{
    m_onFrame = std::move(onFrame);
    m_onEnd = std::move(onEnd);
}

void TaskVideoPort::onDecoded(long, char *buffer, long size, const VidoraFrameInfo *info, void *user, void *)
{
    auto *self = static_cast<TaskVideoPort *>(user);
    // Frames in another format or without data are dropped silently, so the frame handler can rely
    // on YV12.
    if (!self || !buffer || !info || size <= 0 || info->type != VIDORA4_T_YV12 || !self->m_onFrame)
        return;
    self->m_onFrame(reinterpret_cast<const unsigned char *>(buffer), size, info->width, info->height,
                    info->frameNum);
}

void TaskVideoPort::onFileEnd(long, void *user)
{
    auto *self = static_cast<TaskVideoPort *>(user);
    if (self && self->m_onEnd)
        self->m_onEnd();
}

bool TaskVideoPort::Open(const QString &path)
{
    if (path.isEmpty())
        return false;
    Close();
    if (m_port < 0 && !Vidora4_GetPort(&m_port)) {
        // Back to -1, so a later Open asks again and the destructor frees nothing.
        m_port = -1;
        qDebug() << "TaskVideoPort: no free player port";
        return false;
    }
    // The callbacks are in place before the file opens, so the first decoded frame already finds
    // them.
    if (!Vidora4_SetDecCallBackMend(m_port, &TaskVideoPort::onDecoded, this)
        || !Vidora4_SetFileEndCallback(m_port, &TaskVideoPort::onFileEnd, this)) {
        qDebug() << "TaskVideoPort: callbacks refused" << Vidora4_GetLastError(m_port);
        return false;
    }
    if (!Vidora4_OpenFile(m_port, QFile::encodeName(path).constData())) {
        qDebug() << "TaskVideoPort: cannot open" << path << Vidora4_GetLastError(m_port);
        return false;
    }
    m_open = true;
    return true;
}

bool TaskVideoPort::Play()
{
    return m_open && Vidora4_Play(m_port, 0);
}

bool TaskVideoPort::GetImageSize(int &width, int &height)
{
    long w = 0;
    long h = 0;
    if (!m_open || !Vidora4_GetPictureSize(m_port, &w, &h)) {
        qDebug() << "GetImageSize fail 2";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

int TaskVideoPort::FileTime()
{
    return m_open ? static_cast<int>(Vidora4_GetFileTime(m_port)) : 0;
}

int TaskVideoPort::TotalFrames()
{
    return m_open ? static_cast<int>(Vidora4_GetFileTotalFrames(m_port)) : 0;
}

bool TaskVideoPort::Close()
{
    // Without an open file nothing is stopped, and the result only tells whether a port is held.
    if (!m_open)
        return m_port >= 0;
    m_open = false;
    Vidora4_Stop(m_port);
    return Vidora4_CloseFile(m_port) != 0;
}
