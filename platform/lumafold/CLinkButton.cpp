/*
 * Draws a flat push button whose text can sit at the left or right instead of the centre. The
 * paint event fills a style option and gives it to drawLook(), which other callers can use with an
 * option from lookOption(), so both places show the same button. A mode change polishes the widget
 * again because style sheet selectors read the mode as a property.
 */
#include "CLinkButton.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace Lumafold {

CLinkButton::CLinkButton(QWidget *parent)
    : CPushButton(parent)
{
    setFlat(true);
}

CLinkButton::CLinkButton(const QString &text, QWidget *parent)
    : CLinkButton(parent)
{
    setText(text);
}

void CLinkButton::setMode(int mode)
{
    if (mode == m_mode)
        return;
    // Stored before the polish below, which reads linkMode through mode().
    m_mode = mode;
    // Re-polish so that property selectors of the style sheet take effect.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void CLinkButton::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void CLinkButton::lookOption(QStyleOptionButton *option) const
{
    initStyleOption(option);
}

void CLinkButton::drawLook(QPainter *painter, const QStyleOptionButton &option) const
{
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    // Centred text, an alignment without a horizontal part and a button with an icon go to the
    // style whole; only a text without icon is placed by hand.
    if (horizontal == Qt::AlignHCenter || horizontal == 0 || !option.icon.isNull()) {
        style()->drawControl(QStyle::CE_PushButton, &option, painter, this);
        return;
    }
    // The button without its text, then the text where it was asked for.
    QStyleOptionButton bare = option;
    bare.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &bare, painter, this);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // An alignment that names no vertical part is centred vertically: Qt::AlignLeft alone draws as
    // left and AlignVCenter.
    const Qt::Alignment vertical = (m_alignment & Qt::AlignVertical_Mask) ? (m_alignment & Qt::AlignVertical_Mask)
                                                                          : Qt::AlignVCenter;
    // Text, rectangle and enabled state come from the option, but font metrics and palette are
    // this button's own, so a caller cannot change those through the option.
    const QString shown = fontMetrics().elidedText(option.text, Qt::ElideRight, contents.width());
    style()->drawItemText(painter, contents, int(horizontal | vertical) | Qt::TextShowMnemonic, palette(),
                          option.state.testFlag(QStyle::State_Enabled), shown, QPalette::ButtonText);
}

void CLinkButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    drawLook(&painter, option);
}

} // namespace Lumafold
