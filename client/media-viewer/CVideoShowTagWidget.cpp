/*
 * Lays out a row without margins in which one tag label is followed by stretching space.
 */
#include "media-viewer/CVideoShowTagWidget.h"

#include "media-viewer/CTagLabel.h"

#include <QHBoxLayout>
#include <QSpacerItem>

CVideoShowTagWidget::CVideoShowTagWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CVideoShowTagWidget"));
    setWindowTitle(QStringLiteral("CVideoShowTagWidget"));
    resize(268, 38);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new CTagLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    row->addWidget(m_label);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Index 1 is the spacer: it takes the spare width, so the label stays at the left.
    row->setStretch(1, 1);
}
