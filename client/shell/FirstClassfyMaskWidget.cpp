/*
 * Offers two image classification cards, a title and a return button on a picture background.
 * initWidget creates the children once and wires their clicks straight to this widget's own
 * signals, so the owner needs no access to the cards. No layout manager is used: resizeEvent
 * places the children around the centre and renews the card shadows. paintEvent draws the style
 * sheet background, which a plain QWidget subclass would not show otherwise.
 */
#include "FirstClassfyMaskWidget.h"

#include "hub/widgets/ClassfyMaskCard.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "lumafold/CustomShadowEffect.h"

#include <QPainter>
#include <QStyleOption>

FirstClassfyMaskWidget::FirstClassfyMaskWidget(QWidget *parent)
    : QWidget(parent)
{
    initWidget();
}

void FirstClassfyMaskWidget::initWidget()
{
    setObjectName(QStringLiteral("FirstClassfyMaskWidget"));
    // The selector matches by object name, so the name set above must stay the same as the one
    // here.
    setStyleSheet(QStringLiteral("#FirstClassfyMaskWidget{background-color:transparent; "
                                 "border-image:url(:/picture/Resources/picture/FirstSelectPage.png);}"));
    m_returnBtn = new Lumafold::CIconPushButton(this);
    m_returnBtn->setObjectName(QStringLiteral("chooserReturnBtn"));
    m_returnBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    m_returnBtn->setIconSize(QSize(50, 50));
    m_returnBtn->showHoverCursor(true);
    connect(m_returnBtn, &QPushButton::clicked, this, &FirstClassfyMaskWidget::signalReturnBtnClicked);

    // The numbers 8 and 9 are the cards' UI types; swapping them would make a choice open the
    // other kind.
    m_multiCard = createCard("multiTipsClassfication", "图像分类模型·多标签", 8, "bg_card_more_tag_hov.png",
                             "图像分类模型，快速识别一张图片中是否含有指定物体、状态或者场景。应用于图像具有多个属性的场景。");
    m_singleCard = createCard("singleTipsClassfication", "图像分类模型·单标签", 9, "ImageClassfy_hov.png",
                              "图像分类模型，快速识别一张图片中是否含有指定物体、状态或者场景。应用于图像只有一个属性的场景。");

    m_titleLabel = new Lumafold::CLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("localTitlelabel"));
    // Style sheets write the "::" of a namespaced class as "--", hence this spelling of the
    // label's class.
    m_titleLabel->setStyleSheet(QStringLiteral(
        "Lumafold--CLabel#localTitlelabel{font-family: Microsoft YaHei UI; font-size: 22px;color: "
        "rgba(0,0,0,0.90);text-align: center;}"));
    m_titleLabel->setFixedSize(220, 32);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setText(QString::fromUtf8("图像分类模型模式选择"));
}

ClassfyMaskCard *FirstClassfyMaskWidget::createCard(const char *objectName, const char *title, int uiType,
                                                    const char *picture, const char *description)
{
    auto *card = new ClassfyMaskCard(this);
    const QString name = QString::fromLatin1(objectName);
    card->setObjectName(name);
    card->setTitle(QString::fromUtf8(title));
    card->setUiType(uiType);
    // The object name is also passed on with the picture, so both uses must get the same text.
    card->setCardPicture(name, QStringLiteral(":/picture/Resources/picture/") + QString::fromLatin1(picture));
    card->setDescription(QString::fromUtf8(description));
    card->applyLayout();
    card->setFixedSize(320, 416);
    // Signal to signal: the card's number goes out unchanged.
    connect(card, &ClassfyMaskCard::SignalCreateBtnClicked, this, &FirstClassfyMaskWidget::signalChooseModelBtnClicked);
    return card;
}

void FirstClassfyMaskWidget::createCardShadow(QWidget *card)
{
    // Each resize gives the cards their shadow again: the one they carry,
    // set anew, rather than a new one that would delete it.
    Lumafold::CustomShadowEffect *shadow = Lumafold::CustomShadowEffect::keptOn(card, card);
    shadow->setTopBlurRadius(54);
    shadow->setColor(QColor(30, 62, 137, 20));
    shadow->setTopOffset(0, 0);
    // The second shadow layer has the same blur and colour but sits 26 pixels lower, which gives
    // the card depth below.
    shadow->setBottomBlurRadius(54);
    shadow->setBottomColor(QColor(30, 62, 137, 20));
    shadow->setBottomOffset(0, 26);
}

void FirstClassfyMaskWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // In a 1200 by 800 widget the centre is (599, 399), so the single-label card starts at (213,
    // 205) and the multi-label card at (621, 205).
    const QPoint centre = rect().center();
    m_returnBtn->setGeometry(40, 32, 50, 50);
    m_singleCard->setGeometry(centre.x() - 386, centre.y() - 194, 280, 389);
    m_multiCard->setGeometry(centre.x() + 22, centre.y() - 194, 280, 389);
    createCardShadow(m_singleCard);
    createCardShadow(m_multiCard);
    const QSize title = m_titleLabel->size();
    // Comes after the cards because it reads the single card's y. With y 205 and a title of 220 by
    // 32, the label goes to (489, 137).
    m_titleLabel->move(centre.x() - title.width() / 2, m_singleCard->y() - title.height() / 2 - 52);
}

void FirstClassfyMaskWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
