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

void CLinkButton::paintEvent(QPaintEvent *event)
{
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignHCenter || horizontal == 0 || !icon().isNull()) {
        CPushButton::paintEvent(event);
        return;
    }
    // Draw the button without its text, then the text where it was asked for.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QStyleOptionButton textOption;
    initStyleOption(&textOption);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &textOption, this);
    const Qt::Alignment vertical = (m_alignment & Qt::AlignVertical_Mask) ? (m_alignment & Qt::AlignVertical_Mask)
                                                                          : Qt::AlignVCenter;
    const QString shown = fontMetrics().elidedText(label, Qt::ElideRight, contents.width());
    painter.drawItemText(contents, int(horizontal | vertical) | Qt::TextShowMnemonic, palette(), isEnabled(),
                         shown, QPalette::ButtonText);
}

} // namespace Lumafold
