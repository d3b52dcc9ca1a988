/*
 * Keeps a label's whole text beside the possibly shortened one it shows, and reports mouse input
 * as signals. Resizes and font changes lead back to elideText while m_showToolTip is set, and each
 * pass starts from m_fullText. Mouse signals go out before QLabel handles the same event.
 */
#include "hub/widgets/AILabel.h"

#include "hub/widgets/HoverLook.h"

#include "CToolTip.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QToolTip>

AILabel::AILabel(QWidget *parent)
    : QLabel(parent)
{
    // The label filters its own events, which is how eventFilter gets to see its layout direction
    // change.
    installEventFilter(this);
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

void AILabel::setFullText(const QString &text)
{
    m_fullText = text;
    setText(text + m_suffixText);
}

void AILabel::elideText(const QString &text)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics = fontMetrics();
    const int textWidth = metrics.boundingRect(text).width();
    // In a label 100 wide, a text of 140 is cut to fit 100 and the whole text becomes the tool
    // tip; a text of exactly 100 stays whole.
    if (width() < textWidth) {
        setText(metrics.elidedText(text, Qt::ElideRight, width()));
        setToolTip(text);
    } else {
        setText(text);
        setToolTip(QString());
    }
    // The unshortened text is kept, so a label that grows again can show what an earlier pass cut
    // off.
    m_fullText = text;
}

Qt::Alignment AILabel::mirroredAlignment(Qt::Alignment alignment)
{
    Qt::Alignment horizontal;
    // Right with vertical centring becomes left with vertical centring; an alignment with neither
    // side set comes back unchanged.
    if (alignment & Qt::AlignRight)
        horizontal = Qt::AlignLeft;
    else if (alignment & Qt::AlignLeft)
        horizontal = Qt::AlignRight;
    else
        return alignment;
    return horizontal | (alignment & Qt::AlignVCenter);
}

bool AILabel::event(QEvent *event)
{
    // A style sheet's font arrives after the text was first elided with the
    // default font; elide again with the font the label draws with.
    if (event && event->type() == QEvent::FontChange && m_showToolTip && !m_fullText.isEmpty()) {
        const bool handled = QLabel::event(event);
        elideText(m_fullText);
        return handled;
    }
    // Mouse events reach event() even on a disabled widget, since QWidget drops them only further
    // down, so the signals need this check.
    if (event && isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            emit SignalMouseClicked();
            break;
        case QEvent::MouseButtonDblClick:
            emit SignalDoubleClicked();
            break;
        case QEvent::Enter:
            if (!toolTip().isEmpty()) {
                if (m_showToolTip)
                    QToolTip::showText(QCursor::pos(), toolTip());
                else
                    Lumafold::CToolTip::showText(QCursor::pos(), toolTip(), this);
            }
            emit SignalMouseEnter();
            break;
        case QEvent::Leave:
            emit SignalMouseLeave();
            break;
        default:
            break;
        }
    }
    return QLabel::event(event);
}

bool AILabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event && event->type() == QEvent::LayoutDirectionChange)
        setAlignment(mirroredAlignment(alignment()));
    return QLabel::eventFilter(watched, event);
}

void AILabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_showToolTip)
        elideText(m_fullText);
}
