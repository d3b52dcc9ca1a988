/*
 * Shows tips in small frameless windows. The static calls share one tip made on first use:
 * showText() places it with showTip(), then track() records what the pointer must stay over and
 * starts the timer that runs checkPointer(). showTip() stops that timer, so track() has to come
 * after it. A tip shown through showTip() alone is not watched.
 */
#include "CToolTip.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace Lumafold {

namespace {

QPointer<CToolTip> g_sharedTip;

void deleteSharedTip()
{
    delete g_sharedTip.data();
}

constexpr int kTrackIntervalMs = 100;

} // namespace

CToolTip::CToolTip(QWidget *parent)
    : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_trackTimer(new QTimer(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The tip gets no mouse events of its own, so checkPointer() polls the cursor position
    // instead.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    setMargin(6);
    m_trackTimer->setInterval(kTrackIntervalMs);
    connect(m_trackTimer, &QTimer::timeout, this, &CToolTip::checkPointer);
}

CToolTip *CToolTip::sharedTip()
{
    if (!g_sharedTip) {
        g_sharedTip = new CToolTip;
        g_sharedTip->setObjectName(QStringLiteral("LumafoldToolTip"));
        // Freed with the application, before its remaining widgets go.
        static bool routineAdded = false;
        // The flag outlives the tip: if the tip is deleted and made again, the routine is not
        // added twice.
        if (!routineAdded) {
            qAddPostRoutine(deleteSharedTip);
            routineAdded = true;
        }
    }
    return g_sharedTip;
}

void CToolTip::showText(const QPoint &globalPos, const QString &text, QWidget *w, const QRect &globalRect)
{
    // Handled before sharedTip(), so an empty text does not create a tip just to hide it.
    if (text.isEmpty()) {
        hideText();
        return;
    }
    CToolTip *tip = sharedTip();
    tip->showTip(globalPos, text);
    tip->track(w, globalRect, (w || globalRect.isValid()) ? 0 : kStandaloneTimeoutMs);
}

void CToolTip::hideText()
{
    if (g_sharedTip)
        g_sharedTip->hideTip();
}

bool CToolTip::isTipVisible()
{
    return g_sharedTip && g_sharedTip->isVisible();
}

QString CToolTip::currentText()
{
    return g_sharedTip ? g_sharedTip->text() : QString();
}

void CToolTip::showTip(const QPoint &globalPos, const QString &text)
{
    if (text.isEmpty()) {
        hideTip();
        return;
    }
    m_trackTimer->stop();
    setText(text);
    // The size must be right before the position is worked out, which uses width() and height().
    adjustSize();
    // Keep the tip on the screen it is shown on.
    QPoint pos = globalPos;
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // On an area from 0 to 1919 a tip 200 wide asked for at x = 1850 moves to 1719. For a tip
        // wider than the area, qMax keeps the upper bound from falling below the lower one, and
        // the left edge wins.
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - width())));
        pos.setY(qBound(area.top(), pos.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(pos);
    show();
    raise();
}

void CToolTip::hideTip()
{
    m_trackTimer->stop();
    m_trackedWidget = nullptr;
    m_tracksWidget = false;
    hide();
}

void CToolTip::track(QWidget *w, const QRect &globalRect, int timeoutMs)
{
    m_trackedWidget = w;
    // m_trackedWidget turns null when the widget is destroyed; this flag still tells that case
    // from a tip shown without a widget.
    m_tracksWidget = w != nullptr;
    m_trackedRect = globalRect;
    m_hideAtMs = timeoutMs > 0 ? QDateTime::currentMSecsSinceEpoch() + timeoutMs : 0;
    m_trackTimer->start();
}

void CToolTip::checkPointer()
{
    if (m_hideAtMs > 0 && QDateTime::currentMSecsSinceEpoch() >= m_hideAtMs) {
        hideTip();
        return;
    }
    if (m_tracksWidget && (!m_trackedWidget || !m_trackedWidget->isVisible())) {
        hideTip();
        return;
    }
    // The rectangle goes before the widget, whose area is read again on each tick and so follows
    // its moves. With neither, the area is invalid and only the deadline hides the tip.
    QRect area = m_trackedRect;
    if (!area.isValid() && m_trackedWidget)
        area = QRect(m_trackedWidget->mapToGlobal(QPoint(0, 0)), m_trackedWidget->size());
    if (area.isValid() && !area.contains(QCursor::pos()))
        hideTip();
}

} // namespace Lumafold
