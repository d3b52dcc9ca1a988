/*
 * Shows a file name shortened to the room it has, and forwards clicks on the close button as a
 * signal. setUpFileName() stores the full name, and showName() elides it into the label both then
 * and after each resize, so a wider frame brings hidden letters back.
 */
#include "CUpLoadFrame.h"

#include "CLabel.h"
#include "CPushButton.h"

#include <QHBoxLayout>

#include <algorithm>

namespace Lumafold {

CUpLoadFrame::CUpLoadFrame(QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 8, 0);
    layout->setSpacing(8);
    m_nameLabel = new CLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("m_pFileNameLabel"));
    // Without a minimum this small, the text's own width would keep the layout from narrowing the
    // label.
    m_nameLabel->setMinimumWidth(1);
    m_closeBtn = new CPushButton(this);
    m_closeBtn->setObjectName(QStringLiteral("m_pCloseBtn"));
    m_closeBtn->SetNormalIcon(QStringLiteral(":/GuiPublic/Common/common_close.svg"));
    m_closeBtn->SetHoverIcon(QStringLiteral(":/GuiPublic/Common/common_close_hover.svg"));
    m_closeBtn->setIconSize(QSize(16, 16));
    m_closeBtn->setFixedSize(20, 20);
    m_closeBtn->setFlat(true);
    m_closeBtn->showHoverCursor(true);
    m_closeBtn->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_nameLabel, 1);
    layout->addWidget(m_closeBtn);
    connect(m_closeBtn, &QPushButton::clicked, this, &CUpLoadFrame::signalCloseBtnClicked);
}

void CUpLoadFrame::setUpFileName(const QString &name)
{
    m_fileName = name;
    showName();
}

void CUpLoadFrame::setErrorTips(const QString &tips)
{
    m_nameLabel->setToolTip(tips);
}

QPushButton *CUpLoadFrame::getCloseBtnPointer() const
{
    return m_closeBtn;
}

void CUpLoadFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The layout has already resized the label here, so its width is current.
    showName();
}

void CUpLoadFrame::showName()
{
    const int room = std::max(m_nameLabel->width(), 1);
    m_nameLabel->setText(m_nameLabel->fontMetrics().elidedText(m_fileName, Qt::ElideMiddle, room));
}

} // namespace Lumafold
