/*
 * Shows how many check videos have been uploaded and offers a cancel button. It keeps no count and
 * runs no upload: the owner pushes numbers in through setProgress() and acts on
 * signalCancelUpload.
 */
#include "model-checking-flow/CUploadVideoProgressTips.h"

#include "model-checking-flow/CheckFlowResources.h"

#include "CIconTextPushButton.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

CUploadVideoProgressTips::CUploadVideoProgressTips(QWidget *parent)
    : QWidget(parent)
{
    initCheckFlowResources();
    resize(356, 354);
    setWindowTitle(QStringLiteral("CUploadVideoProgressTips"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    // The side margins leave 356 - 2 * 68 = 220 pixels, exactly the minimum width of the tip text.
    // With the column's spacing at 0, the fixed spacers alone set the gaps between the rows.
    column->setContentsMargins(68, 62, 68, 48);

    auto *pictureRow = new QHBoxLayout;
    pictureRow->setSpacing(0);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picLabel"));
    picture->setMinimumSize(88, 88);
    pictureRow->addStretch(1);
    pictureRow->addWidget(picture);
    pictureRow->addStretch(1);
    column->addLayout(pictureRow);
    column->addSpacerItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *tips = new QLabel(tr("正在上传校验视频，请稍后..."), this);
    tips->setObjectName(QStringLiteral("tipsLabel"));
    tips->setMinimumSize(220, 20);
    tips->setAlignment(Qt::AlignCenter);
    column->addWidget(tips);
    column->addSpacerItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed));
    // Stays blank until the first setProgress(), so the owner should call that before showing the
    // page if a count is wanted from the start.
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_progressLabel->setMinimumHeight(20);
    m_progressLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_progressLabel);
    column->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    m_cancelUploadBtn = new Lumafold::CIconTextPushButton(this);
    m_cancelUploadBtn->setObjectName(QStringLiteral("cancelUploadBtn"));
    m_cancelUploadBtn->setFixedSize(96, 32);
    m_cancelUploadBtn->setText(tr("取消上传"));
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_cancelUploadBtn);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);

    tips->setStyleSheet(QStringLiteral("QLabel{font-family: MicrosoftYaHeiUI;font-size:14px;color:rgba(0,0,0,0.70);};"));
    m_progressLabel->setStyleSheet(
        QStringLiteral("QLabel{font-family: MicrosoftYaHeiUI;font-size:18px;color:rgba(0,0,0,0.70);};"));
    picture->setPixmap(QPixmap::fromImage(QImage(QStringLiteral(":/picture/Resources/picture/loading_upset_vedio.png"))));
    m_cancelUploadBtn->setStyleSheet(QStringLiteral(
        "QPushButton{text-align:center;border:1px solid rgba(0,0,0,0.20);border-radius: 2px;};"));
    // Forwards the click as a signal and does nothing else; stopping the upload and closing the
    // surrounding dialog are up to the receiver.
    connect(m_cancelUploadBtn, &QPushButton::clicked, this, &CUploadVideoProgressTips::signalCancelUpload);
}

// Builds rich text, which QLabel recognises by itself: setProgress(3, 10) shows a blue 3 followed
// by " / 10". The numbers appear as given, with no clamping and no special case for a total of 0.
void CUploadVideoProgressTips::setProgress(int uploaded, int total)
{
    m_progressLabel->setText(QStringLiteral("<font color=blue>%1</font> / %2").arg(uploaded).arg(total));
}
