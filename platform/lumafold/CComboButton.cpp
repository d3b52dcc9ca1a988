/*
 * Joins two buttons without a gap: the left one takes the spare width, the right one keeps its
 * hinted width. No click or menu is connected here; users of the class do that through the
 * accessors.
 */
#include "CComboButton.h"

#include "CPushButton.h"

#include <QHBoxLayout>

namespace Lumafold {

CComboButton::CComboButton(QWidget *parent)
    : QFrame(parent)
    , m_leftButton(new CPushButton(this))
    , m_rightButton(new CPushButton(this))
{
    m_leftButton->setObjectName(QStringLiteral("leftButton"));
    m_rightButton->setObjectName(QStringLiteral("rightButton"));
    m_leftButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_rightButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_leftButton);
    layout->addWidget(m_rightButton);
    resize(63, 32);
}

} // namespace Lumafold
