/*
 * Draws a picture label between two expanding spacers and fixes it to the frame's height on each
 * resize; a frame of 400 by 200 shows a square of 200 with 100 pixels free on either side.
 */
#include "hub/widgets/videoEmptyFrame.h"

#include "hub/widgets/WidgetResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

videoEmptyFrame::videoEmptyFrame(QWidget *parent)
    : QFrame(parent)
{
    initWidgetResources();
    setObjectName(QStringLiteral("videoEmptyFrame"));
    // Bound to the object name because QLabel is a QFrame too: a bare QFrame selector would also
    // give the label the white background.
    setStyleSheet(QStringLiteral("QFrame#videoEmptyFrame{background-color:white;}"));
    auto *row = new QHBoxLayout(this);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("videoEmptyPictureLabel"));
    // border-image stretches the picture over the whole label, so it follows the label's size;
    // background-image would keep the picture's own size.
    m_pictureLabel->setStyleSheet(
        QStringLiteral("QLabel{border-image: url(:/picture/Resources/picture/videoFrame.png);}"));
    m_pictureLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_pictureLabel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addLayout(column);
    row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void videoEmptyFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A square as tall as the frame; the spacers centre it.
    if (m_pictureLabel)
        m_pictureLabel->setFixedSize(height(), height());
}
