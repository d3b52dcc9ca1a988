/*
 * Builds a bar with a line and two buttons and appends it to the base dialog's main layout, below
 * the title bar and content. An event filter on the two buttons watches them being shown or hidden
 * and lets the bar follow. The base class's Escape handling asks defaultEscapeButton for the
 * button to press, which is how cancel becomes the second choice after the title's close button.
 */
#include "CBaseDialogWithBottom.h"

#include "CFrame.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Lumafold {

namespace {
// The line takes 1 px and leaves 48 for the buttons, so a 32 px button has 8 px above and below.
constexpr int kBottomHeight = 49;
constexpr int kButtonHeight = 32;
constexpr int kButtonMinWidth = 80;
} // namespace

CBaseDialogWithBottom::CBaseDialogWithBottom(QWidget *parent)
    : CBaseDialog(parent)
{
    m_bottomFrame = new CFrame(this);
    m_bottomFrame->setObjectName(QStringLiteral("m_pBottomFrame"));
    m_bottomFrame->setFixedHeight(kBottomHeight);
    auto *bottomLayout = new QVBoxLayout(m_bottomFrame);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);

    auto *line = new QFrame(m_bottomFrame);
    line->setObjectName(QStringLiteral("m_pBottomLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    m_line = line;

    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->setContentsMargins(24, 0, 24, 0);
    buttonLayout->setSpacing(12);
    m_cancelBtn = new CPushButton(QStringLiteral("取消"), m_bottomFrame);
    m_cancelBtn->setObjectName(QStringLiteral("m_pCancelBtn"));
    m_confirmBtn = new CPrimaryButton(QStringLiteral("确定"), m_bottomFrame);
    m_confirmBtn->setObjectName(QStringLiteral("m_pConfirmBtn"));
    for (CPushButton *button : {static_cast<CPushButton *>(m_cancelBtn), static_cast<CPushButton *>(m_confirmBtn)}) {
        button->setFixedHeight(kButtonHeight);
        button->setMinimumWidth(kButtonMinWidth);
        // Without the filter, the bar would stay as an empty strip once both buttons are hidden.
        button->installEventFilter(this);
    }
    // Enter in the dialog presses confirm unless another auto-default button has the focus.
    m_confirmBtn->setDefault(true);
    // The stretch takes the spare width and pushes both buttons to the right end.
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(m_cancelBtn);
    buttonLayout->addWidget(m_confirmBtn);

    bottomLayout->addWidget(m_line);
    bottomLayout->addLayout(buttonLayout, 1);
    mainLayout()->addWidget(m_bottomFrame);

    // The one confirm -> accept link, in string form so that callers can cut
    // it with a string-form disconnect. Made before any caller connects, so
    // a caller's own slot on clicked() runs after the dialog has accepted.
    connect(m_confirmBtn, SIGNAL(clicked()), this, SLOT(accept()));
    connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton *CBaseDialogWithBottom::GetConfirmBtn() const
{
    return m_confirmBtn;
}

QPushButton *CBaseDialogWithBottom::GetCancelBtn() const
{
    return m_cancelBtn;
}

void CBaseDialogWithBottom::SetConfirmBtnVisible(bool visible)
{
    m_confirmBtn->setVisible(visible);
}

void CBaseDialogWithBottom::SetCancelBtnVisible(bool visible)
{
    m_cancelBtn->setVisible(visible);
}

void CBaseDialogWithBottom::SetConfirmBtnText(const QString &text)
{
    m_confirmBtn->setText(text);
}

void CBaseDialogWithBottom::SetCancelBtnText(const QString &text)
{
    m_cancelBtn->setText(text);
}

void CBaseDialogWithBottom::SetLineVisible(bool visible)
{
    m_line->setVisible(visible);
}

bool CBaseDialogWithBottom::eventFilter(QObject *watched, QEvent *event)
{
    // Callers also hide and show the buttons directly, so follow the
    // buttons' own visibility rather than the setters.
    if ((watched == m_confirmBtn || watched == m_cancelBtn)
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        updateBottomVisibility();
    // The base filter must still run: it handles dragging by the title bar.
    return CBaseDialog::eventFilter(watched, event);
}

QAbstractButton *CBaseDialogWithBottom::defaultEscapeButton() const
{
    if (QAbstractButton *close = CBaseDialog::defaultEscapeButton())
        return close;
    // Whether the button is enabled is checked by escapeButton(), so a disabled cancel button is
    // not pressed.
    return m_cancelBtn->isVisibleTo(this) ? m_cancelBtn : nullptr;
}

void CBaseDialogWithBottom::updateBottomVisibility()
{
    // isHidden looks at the button's own flag. isVisible would be false whenever the bar is
    // hidden, so a button shown again could not bring the bar back.
    m_bottomFrame->setVisible(!m_confirmBtn->isHidden() || !m_cancelBtn->isHidden());
}

} // namespace Lumafold
