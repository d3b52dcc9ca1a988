/*
 * Stacks a picture, a text and a button in a centred column and passes the button's click on as
 * the page's own signal. The page does no switching itself; that is left to whatever is connected
 * to the signal.
 */
#include "EmptyTrainModelWidget.h"

#include "ModelResources.h"
#include "ModelFormParts.h"

#include "CPrimaryButton.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyTrainModelWidget::EmptyTrainModelWidget(QWidget *parent)
    : QWidget(parent)
{
    initModelResources();
    setObjectName(QStringLiteral("EmptyTrainModelWidget"));
    resize(911, 589);
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the white below would not show.
    setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set above, which keeps the white off the child widgets.
    setStyleSheet(QStringLiteral("#EmptyTrainModelWidget\n{\nbackground-color: rgb(255, 255, 255);\n}"));
    auto *column = new QVBoxLayout(this);
    // Equal stretches here and after the button keep the group in the vertical middle.
    column->addStretch(1);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("pictureLabel"));
    picture->setFixedSize(286, 239);
    picture->setStyleSheet(QStringLiteral("border-image: url(:/picture/Resources/picture/NoModelPic.png);"));
    modelform::addCentred(column, picture);
    auto *text = new QLabel(QString::fromUtf8("暂未训练模型"), this);
    text->setObjectName(QStringLiteral("textLabel"));
    text->setFixedSize(316, 24);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;\nfont-size: 16px;\ncolor: rgba(0,0,0,0.90);\n"
                                       "text-align: center;\nline-height: 24px;"));
    modelform::addCentred(column, text);
    m_trainButton = new Lumafold::CPrimaryButton(this);
    m_trainButton->setObjectName(QStringLiteral("pushButton"));
    m_trainButton->setText(QString::fromUtf8("去训练"));
    m_trainButton->setFixedSize(96, 32);
    modelform::addCentred(column, m_trainButton);
    column->addStretch(1);
    connect(m_trainButton, &QPushButton::clicked, this, &EmptyTrainModelWidget::switchToTrainModelWidget);
}

EmptyTrainModelWidget::~EmptyTrainModelWidget() = default;
