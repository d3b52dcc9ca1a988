/*
 * Builds a fixed page once, in its constructor: a coloured box, a line of text and a button,
 * stacked in one column and each centred through modelform::addCentred.
 */
#include "CWithoutModelTips.h"

#include "ModelFormParts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CWithoutModelTips::CWithoutModelTips(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CWithoutModelTips"));
    resize(818, 600);
    auto *column = new QVBoxLayout(this);
    column->addSpacing(70);
    auto *picture = new QLabel(QString::fromUtf8("这里放一张图片"), this);
    picture->setFixedSize(316, 316);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("background-color: rgb(170, 170, 255);"));
    modelform::addCentred(column, picture);
    auto *text = new QLabel(QString::fromUtf8("暂未训练模型"), this);
    text->setFixedSize(316, 24);
    text->setAlignment(Qt::AlignCenter);
    modelform::addCentred(column, text);
    auto *button = new QPushButton(QStringLiteral("PushButton"), this);
    button->setFixedSize(96, 32);
    modelform::addCentred(column, button);
    // Takes up the spare height below the button, so the three pieces stay together near the top,
    // under the 70 px gap, instead of spreading over a taller page.
    column->addStretch(1);
}

CWithoutModelTips::~CWithoutModelTips() = default;
