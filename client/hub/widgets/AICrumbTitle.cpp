/*
 * Turns a label's mouse events into signals that carry the title's index and paints an underline
 * on request. The index links both directions: the signals report it, and on_drawUnderline answers
 * only a request that names it. The four mouse handlers count themselves in m_handlingInput while
 * they run, slots called directly included.
 */
#include "hub/widgets/AICrumbTitle.h"

#include "hub/widgets/HoverLook.h"

#include <QFontMetrics>
#include <QScopedValueRollback>
#include <QPainter>

AICrumbTitle::AICrumbTitle(QWidget *parent)
    : QLabel(parent)
{
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

void AICrumbTitle::setTitleStyleSheet(const QString &sheet, bool isCurrentStyle)
{
    if (sheet != styleSheet())
        setStyleSheet(sheet);
    m_bCurrentStyled = isCurrentStyle;
}

void AICrumbTitle::resetForReuse()
{
    // The style sheet, its flag and m_handlingInput stay: a handler still running restores the
    // counter itself.
    m_nIndex = -1;
    m_fullText.clear();
    clear();
    setToolTip(QString());
    m_bHovered = false;
    m_bPressed = false;
    m_bDrawUnderline = false;
    m_bDrawLastTitle = false;
}

void AICrumbTitle::on_drawUnderline(bool bDraw, int nIndex, bool bDrawLaseTitle)
{
    if (nIndex != m_nIndex)
        return;
    m_bDrawUnderline = bDraw;
    m_bDrawLastTitle = bDrawLaseTitle;
    update();
}

void AICrumbTitle::mousePressEvent(QMouseEvent *event)
{
    // A counter, not a flag, so that nested handlers unwind correctly. The title must outlive the
    // handler, because the rollback writes to the member on return.
    const QScopedValueRollback<int> handling(m_handlingInput, m_handlingInput + 1);
    QLabel::mousePressEvent(event);
    m_bPressed = true;
    emit pressTitleIndex(m_nIndex);
}

void AICrumbTitle::mouseReleaseEvent(QMouseEvent *event)
{
    const QScopedValueRollback<int> handling(m_handlingInput, m_handlingInput + 1);
    QLabel::mouseReleaseEvent(event);
    m_bPressed = false;
    emit releaseTitleIndex(m_nIndex);
}

void AICrumbTitle::enterEvent(QEvent *event)
{
    const QScopedValueRollback<int> handling(m_handlingInput, m_handlingInput + 1);
    m_bHovered = true;
    emit enterTitleIndex(m_nIndex);
    QLabel::enterEvent(event);
}

void AICrumbTitle::leaveEvent(QEvent *event)
{
    const QScopedValueRollback<int> handling(m_handlingInput, m_handlingInput + 1);
    m_bHovered = false;
    emit leaveTitleIndex(m_nIndex);
    QLabel::leaveEvent(event);
}

void AICrumbTitle::paintEvent(QPaintEvent *event)
{
    if (m_bDrawUnderline) {
        const QFontMetrics metrics(font());
        const QRect textRect = metrics.tightBoundingRect(text());
        // Just under vertically centred text: height 32 and text height 12 give (32 + 12) / 2 + 1
        // = 23.
        const int y = (height() + textRect.height()) / 2 + 1;
        const int x = metrics.underlinePos();
        QPainter painter(this);
        painter.setPen(QPen(palette().color(foregroundRole()), 1));
        painter.drawLine(x, y, x + textRect.width(), y);
    }
    QLabel::paintEvent(event);
}
