#include "CSlicedSteps.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

CSlicedSteps::CSlicedSteps(int sliceMs, std::function<bool()> step, QObject *parent)
    : QObject(parent)
    , m_sliceMs(sliceMs)
    , m_step(std::move(step))
{
}

void CSlicedSteps::start()
{
    m_running = true;
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, [this]() { turn(); }, Qt::QueuedConnection);
}

void CSlicedSteps::turn()
{
    m_queued = false;
    QElapsedTimer slice;
    slice.start();
    const qint64 sliceNs = qint64(m_sliceMs) * 1000000;
    qint64 stepStart = 0;
    // Steps that turn out short share a turn; the next starts only when one
    // as long as the last would still end within the slice.
    while (m_running) {
        if (!m_step()) {
            // A step that called start() ends the turn, not the run.
            if (!m_queued)
                m_running = false;
            return;
        }
        const qint64 now = slice.nsecsElapsed();
        if (now + (now - stepStart) > sliceNs) {
            if (m_running)
                start();
            return;
        }
        stepStart = now;
    }
}

void drawOnceUnseen(QWidget *part)
{
    if (!part || part->size().isEmpty())
        return;
    QImage unseen(part->size(), QImage::Format_ARGB32_Premultiplied);
    unseen.fill(Qt::transparent);
    part->render(&unseen);
}
