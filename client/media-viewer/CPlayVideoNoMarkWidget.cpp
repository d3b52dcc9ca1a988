/*
 * Builds the whole panel in its constructor, a picture above the centred text "暂无目标" on a
 * see-through ground, and changes nothing afterwards.
 */
#include "media-viewer/CPlayVideoNoMarkWidget.h"

#include "media-viewer/MediaViewerResources.h"

#include "tags/TagResources.h"

#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

CPlayVideoNoMarkWidget::CPlayVideoNoMarkWidget(QWidget *parent)
    : QWidget(parent)
{
    // Both resource calls come ahead of the icon and style sheets below, which name their images
    // by resource path.
    initMediaViewerResources();
    initTagResources();
    setObjectName(QStringLiteral("CPlayVideoNoMarkWidget"));
    resize(282, 448);
    setMinimumSize(282, 448);
    setStyleSheet(QStringLiteral("#CPlayVideoNoMarkWidget\n{\n\tbackground-color: rgba(255, 255, 255, 0);\n}"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(5);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *heading = new QPushButton(QIcon(QStringLiteral(":/picture/Resources/picture/LabelIcon.png")),
                                    QStringLiteral("标签"), this);
    heading->setObjectName(QStringLiteral("labelBtn"));
    heading->setFixedSize(60, 20);
    QFont headingFont = heading->font();
    headingFont.setPointSize(10);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color:white;background-color:rgba(0,0,0,0);border:none;"));
    heading->setEnabled(false);
    // A layout leaves no room for a hidden widget, so the heading takes no height and the inner
    // column starts at the panel's top edge.
    heading->hide();
    outer->addWidget(heading);

    auto *inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(5);
    const QMargins margins = inner->contentsMargins();
    // The side margins and the picture fill the minimum width exactly: 98 + 108 + 76 = 282. A
    // change to the picture's width has to be made up in these margins. The bottom margin keeps
    // the style's default.
    inner->setContentsMargins(98, 127, 76, margins.bottom());
    auto *picture = new QLabel(this);
    picture->setFixedSize(108, 114);
    picture->setObjectName(QStringLiteral("NoCheckTargetPicLabel"));
    picture->setStyleSheet(QStringLiteral(
        "#NoCheckTargetPicLabel\n{\nborder-image: url(:/picture/Resources/picture/no_check_result_white.png);\n}"));
    auto *text = new QLabel(QStringLiteral("暂无目标"), this);
    text->setFixedSize(108, 20);
    text->setAlignment(Qt::AlignCenter);
    text->setObjectName(QStringLiteral("NoCheckTargetTextLabel"));
    text->setStyleSheet(QStringLiteral("color:rgba(255,255,255,179)"));
    inner->addWidget(picture);
    inner->addWidget(text);
    // Takes up the spare height when the panel grows, so picture and text stay together at the
    // top.
    inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    outer->addLayout(inner);
}
