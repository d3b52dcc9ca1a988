#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>

class QWidget;

// Shows the player's frames in widgets: the decode thread hands over the
// newest frame per window and the GUI thread paints it, scaled to fit with
// its aspect ratio, in place of the widget's own painting. A slow GUI thread
// skips frames instead of queueing them.
class VidoraWidgetSink : public QObject
{
    Q_OBJECT

public:
    // Registers the sink with the player; call on the GUI thread once the
    // application object exists.
    static void install();
    static VidoraWidgetSink *instance();

    // The last frame shown in a widget (null when none).
    QImage shownFrame(const QWidget *widget) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit VidoraWidgetSink(QObject *parent);
    static void receive(std::uintptr_t window, const uint8_t *bgra, int width, int height, int stride);
    void present(quintptr window);

    mutable QMutex m_mutex;
    QHash<quintptr, QImage> m_pending;        // newest frame not yet on screen, per window
    QHash<const QObject *, QImage> m_shown;   // GUI thread only
};
