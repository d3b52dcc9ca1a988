#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Whether the pointer is over a widget, for a widget that changes its look
// while it is (a card that grows, a bar that comes up). Enter and leave
// events come in pairs only while nothing else takes the pointer: after a
// modal dialog, a popup menu or a page hidden and shown again, a widget may
// get its enter and never its leave. So besides the widget's own enter and
// leave, the look is checked against where the pointer is when the widget
// is shown or hidden, when its window is activated or deactivated (a modal
// dialog closing activates the window under it) and, while the look is on,
// at every move of the pointer in the application.
class HoverLook : public QObject
{
    Q_OBJECT
public:
    // Watches `widget`, which owns it.
    explicit HoverLook(QWidget *widget);
    // For a widget that keeps its look from its own enter and leave
    // handlers: when the pointer is found gone without a leave, the widget
    // is sent the leave it missed, posted (so that it never comes while Qt
    // is showing or hiding the widget's page) and dropped when the pointer
    // is back over the widget by then.
    static HoverLook *sendMissingLeaves(QWidget *widget);

    bool isHovered() const { return m_hovered; }
    // Takes the look from where the pointer is now.
    void refresh();
    // True when the pointer is over the widget and nothing lies between:
    // no other window, no modal dialog that holds the input.
    bool pointerIsOver() const;

signals:
    // The look is to change: true when the pointer came over the widget.
    void hoveredChanged(bool hovered);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHovered(bool hovered);

    QPointer<QWidget> m_widget;
    bool m_hovered = false;
    bool m_sendLeaves = false;
    bool m_inLeave = false;
    // A missed leave is posted and not yet delivered, nor made needless by
    // a leave or an enter that came in between.
    bool m_leavePending = false;
};
