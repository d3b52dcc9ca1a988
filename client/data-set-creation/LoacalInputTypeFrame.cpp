/*
 * Lays out two import-mode cards side by side with a cancel button below, and passes their clicks
 * on as its own signals without acting on them. The cards sit at fixed places, while the button is
 * placed again at each resize.
 */
#include "LoacalInputTypeFrame.h"

#include "InputTypeCard.h"

#include "CPushButton.h"

LoacalInputTypeFrame::LoacalInputTypeFrame(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("LoacalInputTypeFrame"));
    setStyleSheet(QStringLiteral("QFrame#LoacalInputTypeFrame{background-color: qlineargradient(spread:pad, x1:0.489, "
                                 "y1:0, x2:0.483, y2:1, stop:0.647727 #F3F5FC, stop:1 rgba(255, 255, 255, 255));}"));
    // The frame is still hidden here, so Qt holds the resize event back until it is shown, when
    // m_cancelBtn is set.
    resize(880, 440);
    auto *cancel = new Lumafold::CPushButton(QString::fromUtf8("取消"), this);
    cancel->setExpand(false, 96, 192);
    cancel->setFixedSize(216, 48);
    cancel->setStyleSheet(QStringLiteral("border-radius:8px; font-size:16px;font-family: Microsoft YaHei UI; "));
    connect(cancel, &QPushButton::clicked, this, &LoacalInputTypeFrame::cancelBtnClicked);
    m_cancelBtn = cancel;
    m_markedCard = new InputTypeCard(this);
    m_markedCard->setCardType(0);
    m_markedCard->move(157, 24);
    m_unmarkedCard = new InputTypeCard(this);
    m_unmarkedCard->setCardType(1);
    m_unmarkedCard->move(471, 24);
    for (InputTypeCard *card : {m_markedCard, m_unmarkedCard})
        connect(card, &InputTypeCard::CardFrameClicked, this, &LoacalInputTypeFrame::CardFrameClicked);
}

void LoacalInputTypeFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Centred, 12 pixels above the lower edge: at 880 by 440 the 216 by 48 button lands at x 332,
    // y 380.
    m_cancelBtn->move((width() - m_cancelBtn->width()) / 2, height() - m_cancelBtn->height() - 12);
}
