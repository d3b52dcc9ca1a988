/*
 * Carries pictures from the player's callback to the widgets in two steps. receive copies a
 * picture into m_pending and queues present, which moves it to m_shown and asks for a repaint;
 * eventFilter then paints it. The mutex guards m_pending alone, since m_shown stays on the GUI
 * thread.
 */
#include "VidoraWidgetSink.h"

#include "Vidora4.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {
QPointer<VidoraWidgetSink> g_sink;
}

VidoraWidgetSink::VidoraWidgetSink(QObject *parent)
    : QObject(parent)
{
}

void VidoraWidgetSink::install()
{
    if (!g_sink)
        g_sink = new VidoraWidgetSink(qApp);
    VidoraSetWindowSink(&VidoraWidgetSink::receive);
}

VidoraWidgetSink *VidoraWidgetSink::instance()
{
    return g_sink.data();
}

void VidoraWidgetSink::receive(std::uintptr_t window, const uint8_t *bgra, int width, int height, int stride)
{
    VidoraWidgetSink *sink = g_sink.data();
    if (!sink)
        return;
    // The inner QImage only borrows the player's pixels, which are valid during this call; the
    // copy outlives it.
    QImage frame = QImage(bgra, width, height, stride, QImage::Format_RGB32).copy();
    bool schedule = false;
    {
        QMutexLocker lock(&sink->m_mutex);
        // A window already pending has a present queued that will take the newer picture: three
        // frames before it runs give one call, showing the third.
        schedule = !sink->m_pending.contains(window);
        sink->m_pending.insert(window, frame);
    }
    if (schedule)
        QMetaObject::invokeMethod(sink, [sink, window] { sink->present(window); }, Qt::QueuedConnection);
}

void VidoraWidgetSink::present(quintptr window)
{
    QImage frame;
    {
        QMutexLocker lock(&m_mutex);
        frame = m_pending.take(window);
    }
    QWidget *widget = QWidget::find(static_cast<WId>(window));
    if (!widget || frame.isNull())
        return;
    if (!m_shown.contains(widget)) {
        widget->installEventFilter(this);
        // Without this, a later widget at the same address would count as already filtered and
        // never get the filter.
        connect(widget, &QObject::destroyed, this, [this, widget] { m_shown.remove(widget); });
    }
    m_shown.insert(widget, frame);
    widget->update();
}

QImage VidoraWidgetSink::shownFrame(const QWidget *widget) const
{
    return m_shown.value(widget);
}

bool VidoraWidgetSink::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || !m_shown.contains(watched))
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    const QImage &frame = m_shown[watched];
    QPainter painter(widget);
    painter.fillRect(widget->rect(), Qt::black);
    // A 1920x1080 frame in an 800x800 widget becomes 800x450, with black above and below.
    QSize size = frame.size().scaled(widget->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(widget->rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
    return true;
}
