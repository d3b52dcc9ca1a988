/*
 * Shows a running or failed model check as a picture, two lines of text and link buttons. The
 * constructor builds the buttons for both states at once, and setCheckState() then picks the
 * picture, the texts and the visible buttons. The page neither runs nor stops a check: clicks
 * leave as signalCanlcelCheck or signalRecheckModel, and the owner answers by calling
 * setCheckState() again.
 */
#include "model-checking-flow/CWaitCheckResultWidget.h"

#include "model-checking-flow/CheckFlowResources.h"

#include "CLinkButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Equal stretches on both sides keep the widget in the middle. The row is returned without a
// parent, so the caller must add it to another layout, which then owns it.
QHBoxLayout *waitPageCentredRow(QWidget *widget, int spacing = 6)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}

} // namespace

// Leaves the picture empty and hides none of the buttons, so setCheckState() should be called
// before the page is shown.
CWaitCheckResultWidget::CWaitCheckResultWidget(QWidget *parent)
    : QWidget(parent)
{
    initCheckFlowResources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CWaitCheckResultWidget"));
    resize(522, 429);
    setWindowTitle(tr("CWaitCheckResultWidget"));

    auto *grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    // The outer rows and columns share all spare space equally, which keeps the content in cell
    // (1, 1) centred when the page grows.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto *centre = new QVBoxLayout;
    centre->setSpacing(20);
    m_picLabel = new QLabel(this);
    m_picLabel->setObjectName(QStringLiteral("picLabel"));
    m_picLabel->setFixedSize(110, 110);
    centre->addLayout(waitPageCentredRow(m_picLabel));

    auto *lower = new QVBoxLayout;
    lower->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    m_checkStateLabel = new QLabel(tr("校验中"), this);
    m_checkStateLabel->setObjectName(QStringLiteral("checkStateLabel"));
    m_checkStateLabel->setFixedHeight(24);
    m_checkStateLabel->setAlignment(Qt::AlignCenter);
    m_checkTipsLabel = new QLabel(tr("即将完成校验，请耐心等待"), this);
    m_checkTipsLabel->setObjectName(QStringLiteral("checkTipsLabel"));
    m_checkTipsLabel->setFixedHeight(20);
    m_checkTipsLabel->setMinimumWidth(168);
    m_checkTipsLabel->setAlignment(Qt::AlignCenter);
    texts->addLayout(waitPageCentredRow(m_checkStateLabel));
    texts->addLayout(waitPageCentredRow(m_checkTipsLabel));
    lower->addLayout(texts);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    m_cancelCheckBtn = new Lumafold::CLinkButton(this);
    m_cancelCheckBtn->setObjectName(QStringLiteral("cancelCheckBtn"));
    m_cancelCheckBtn->setText(tr("取消校验"));
    m_cancelCheckBtn->setFixedHeight(20);
    m_cancelCheckBtn->setMinimumWidth(56);
    m_retryCheckBtn = new Lumafold::CLinkButton(this);
    m_retryCheckBtn->setObjectName(QStringLiteral("retryCheckBtn"));
    m_retryCheckBtn->setText(tr("重试"));
    m_retryCheckBtn->setFixedHeight(20);
    m_retryCheckBtn->setMinimumWidth(28);
    // A second cancel button for the failed state. It stands after the retry button and has
    // another mode than the one shown alone during a check.
    m_cancelCheckBtn2 = new Lumafold::CLinkButton(this);
    m_cancelCheckBtn2->setObjectName(QStringLiteral("cancelCheckBtn_2"));
    m_cancelCheckBtn2->setText(tr("取消校验"));
    m_cancelCheckBtn2->setFixedHeight(20);
    m_cancelCheckBtn2->setMinimumWidth(56);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelCheckBtn);
    buttons->addWidget(m_retryCheckBtn);
    buttons->addWidget(m_cancelCheckBtn2);
    buttons->addStretch(1);
    lower->addLayout(buttons);
    centre->addLayout(lower);
    grid->addLayout(centre, 1, 1);

    m_checkStateLabel->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;font-size: 16px;color: #2C3142;"));
    m_checkTipsLabel->setStyleSheet(
        QStringLiteral("font-family: Microsoft YaHei UI;font-size: 14px;color: rgba(52,59,85,0.40);"));
    m_cancelCheckBtn->setMode(1);
    m_retryCheckBtn->setMode(1);
    m_cancelCheckBtn2->setMode(0);
    for (Lumafold::CLinkButton *button : {m_cancelCheckBtn, m_retryCheckBtn, m_cancelCheckBtn2})
        button->showHoverCursor(true);

    // Both cancel buttons emit the same signal, so the receiver needs no knowledge of the state.
    // Each button is the context of its own connection, and as a child of this page it doesn't
    // outlive the captured pointer.
    connect(m_cancelCheckBtn, &QPushButton::clicked, m_cancelCheckBtn, [this] { emit signalCanlcelCheck(); });
    connect(m_cancelCheckBtn2, &QPushButton::clicked, m_cancelCheckBtn2, [this] { emit signalCanlcelCheck(); });
    // Retrying changes nothing on the page itself; the failed look stays until the owner calls
    // setCheckState() with 1.
    connect(m_retryCheckBtn, &QPushButton::clicked, m_retryCheckBtn, [this] { emit signalRecheckModel(); });
}

CWaitCheckResultWidget::~CWaitCheckResultWidget() = default;

// Only 1 means that the check is running; any other value, 0 and negative ones included, shows the
// failure. The text is used for a failure alone and ignored during a check. An empty one leaves
// the tip line blank, but its fixed height keeps the layout steady.
void CWaitCheckResultWidget::setCheckState(int state, QString text)
{
    const bool checking = state == 1;
    // A border image is stretched to the label's fixed 110 by 110 pixels, whatever size the
    // picture file has.
    m_picLabel->setStyleSheet(
        checking ? QStringLiteral("border-image: url(:/picture/Resources/picture/Checking.png);"
                                  "background-color:rgb(255,255,255);")
                 : QStringLiteral("border-image: url(:/picture/Resources/picture/CheckFailed.png);"
                                  "background-color:rgb(255,255,255);"));
    m_checkStateLabel->setText(checking ? tr("校验中") : tr("校验失败"));
    m_checkTipsLabel->setText(checking ? tr("即将完成校验，请耐心等待") : text);
    // Hidden buttons take no room in their row, so a lone cancel button during a check, or retry
    // and cancel after a failure, is centred between the stretches.
    m_cancelCheckBtn->setVisible(checking);
    m_retryCheckBtn->setVisible(!checking);
    m_cancelCheckBtn2->setVisible(!checking);
}
