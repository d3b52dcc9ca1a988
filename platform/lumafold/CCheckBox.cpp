/*
 * Keeps the full text apart from the label on screen, which may be elided. While expanding is on,
 * a new text, limit, font or style runs applyExpand, which measures again and fixes the width.
 */
#include "CCheckBox.h"

#include <QEvent>
#include <QFontMetrics>

namespace Lumafold {

CCheckBox::CCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}

CCheckBox::CCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
    , m_fullText(text)
{
}

void CCheckBox::setExpand(bool on, int maxWidth)
{
    m_expand = on;
    // Zero or a negative limit means no limit.
    m_expandMaxWidth = maxWidth > 0 ? maxWidth : QWIDGETSIZE_MAX;
    applyExpand();
}

void CCheckBox::setLayoutExpand(bool on)
{
    if (on == m_layoutExpand)
        return;
    m_layoutExpand = on;
    if (on) {
        // Saved for switching off again. Without the early return above, a second call with on
        // would save the Fixed policy instead.
        m_policyBeforeLayoutExpand = sizePolicy();
        setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
    } else {
        setSizePolicy(m_policyBeforeLayoutExpand);
    }
}

void CCheckBox::setText(const QString &text)
{
    m_fullText = text;
    QCheckBox::setText(text);
    applyExpand();
}

QString CCheckBox::text() const
{
    return m_fullText.isNull() ? QCheckBox::text() : m_fullText;
}

void CCheckBox::changeEvent(QEvent *event)
{
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyExpand();
}

void CCheckBox::applyExpand()
{
    if (!m_expand)
        return;
    const QString full = text();
    // The full text goes back first, so that sizeHint does not measure an elided one.
    QCheckBox::setText(full);
    const int wanted = sizeHint().width();
    if (wanted <= m_expandMaxWidth) {
        setToolTip(QString());
        setFixedWidth(wanted);
        return;
    }
    // Too long: elide the text so the box fits and show the whole text on hover.
    const int textRoom = m_expandMaxWidth - (wanted - fontMetrics().horizontalAdvance(full));
    // The indicator and margins keep their share: with 150 wanted, 120 of it text, and a limit of
    // 100, the text gets 70.
    QCheckBox::setText(fontMetrics().elidedText(full, Qt::ElideRight, qMax(0, textRoom)));
    setToolTip(full);
    setFixedWidth(m_expandMaxWidth);
}

} // namespace Lumafold
