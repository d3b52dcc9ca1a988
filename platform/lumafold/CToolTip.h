#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>

class QTimer;

namespace Lumafold {

// The library's tool tip: a small styled window beside the pointer. The static
// showText shows one shared tip that hides when the pointer leaves the given
// rectangle (or widget); line edits own a tip of their own for error hints.
class CToolTip : public QLabel
{
    Q_OBJECT
public:
    explicit CToolTip(QWidget *parent = nullptr);

    // Shows text at globalPos. The tip hides when the pointer leaves
    // globalRect, or w when no rectangle is given, or when w goes away; with
    // neither it hides after kStandaloneTimeoutMs. An empty text hides it.
    static void showText(const QPoint &globalPos, const QString &text, QWidget *w = nullptr,
                         const QRect &globalRect = QRect());
    static void hideText();
    static bool isTipVisible();
    static QString currentText();

    // Shows this tip at globalPos until hideTip; an empty text hides it.
    void showTip(const QPoint &globalPos, const QString &text);
    void hideTip();

    static constexpr int kStandaloneTimeoutMs = 10000;

private:
    static CToolTip *sharedTip();
    void track(QWidget *w, const QRect &globalRect, int timeoutMs);
    void checkPointer();

    QTimer *m_trackTimer = nullptr;
    QPointer<QWidget> m_trackedWidget;
    bool m_tracksWidget = false;
    QRect m_trackedRect;
    qint64 m_hideAtMs = 0;
};

} // namespace Lumafold
