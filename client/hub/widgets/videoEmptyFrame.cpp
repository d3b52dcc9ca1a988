#include "hub/widgets/videoEmptyFrame.h"

#include "hub/widgets/WidgetResources.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {
constexpr int kPictureWidth = 120;
constexpr int kPictureHeight = 90;
}

videoEmptyFrame::videoEmptyFrame(QWidget *parent)
    : QFrame(parent)
{
    initWidgetResources();
    setObjectName(QStringLiteral("videoEmptyFrame"));
    setStyleSheet(QStringLiteral("QFrame#videoEmptyFrame{background-color:white;}"));
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("videoEmptyPictureLabel"));
    m_pictureLabel->setStyleSheet(
        QStringLiteral("QLabel{border-image: url(:/picture/Resources/picture/videoFrame.png);}"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pictureLabel, 0, 0, Qt::AlignCenter);
}

void videoEmptyFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The picture keeps its proportions and never outgrows the frame.
    const double scale = std::min({1.0, double(width()) / kPictureWidth, double(height()) / kPictureHeight});
    m_pictureLabel->setFixedSize(std::max(1, int(kPictureWidth * scale)), std::max(1, int(kPictureHeight * scale)));
}
