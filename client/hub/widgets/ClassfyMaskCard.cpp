/*
 * Builds a card from a generated form and turns its quick-enter button into one signal that
 * carries the card's type number. The host sets the picture first and calls applyLayout
 * afterwards, since setCardPicture only stores two strings for the style sheet built there. A
 * HoverLook shows and hides the bottom bar, while each resize renews the rounded mask and puts the
 * bar back on the lower edge.
 */
#include "hub/widgets/ClassfyMaskCard.h"

#include "ui_CSignleSelectCard.h"

#include "hub/widgets/HoverLook.h"

#include "LumafoldGlobal.h"

#include <QPainter>
#include <QStyleOption>

ClassfyMaskCard::ClassfyMaskCard(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CSignleSelectCard)
{
    ui->setupUi(this);
    initCard();
}

// Defined here because QScopedPointer needs the complete form type to delete it.
ClassfyMaskCard::~ClassfyMaskCard() = default;

void ClassfyMaskCard::initCard()
{
    // A mask is a fixed region that does not follow the widget's size, so resizeEvent sets it
    // again.
    setMask(Lumafold::RoundedRect(rect(), 2));
    connect(ui->BeginCreateBtn, &QPushButton::clicked, this, &ClassfyMaskCard::SkipBtnClicked);
    for (Lumafold::CPushButton *button : {static_cast<Lumafold::CPushButton *>(ui->BeginCreateBtn), ui->pushTopBtn}) {
        button->setExpand(false, 96, 192);
        button->showHoverCursor(true);
        button->setIconSize(QSize(24, 24));
    }
    ui->BeginCreateBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/ico_homepage_add.svg")));
    ui->pushTopBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/ico_Home_page_top.svg")));
    ui->BeginCreateBtn->setStyleSheet(QStringLiteral(
        "QPushButton{font-family:Microsoft YaHei UI;font-size:16px;font-weight:500;border:none;border-radius:0px;"
        "border-bottom-left-radius:8px;border-bottom-right-radius:8px;}"
        "QPushButton:hover,QPushButton:pressed{background-color:#3569F4;}"));
    ui->pushTopBtn->hide();
    // Must start hidden: the watch begins as not hovered and signals changes only, so it would not
    // hide the bar before a first enter.
    ui->BottomOperateFrame->hide();
    ui->videoShowLabel->hide();
    // The bar follows the pointer, not only paired enter and leave events,
    // which a modal dialog can break (the home cards do the same).
    auto *hover = new HoverLook(this);
    connect(hover, &HoverLook::hoveredChanged, this, [this](bool hovered) {
        ui->BottomOperateFrame->setVisible(hovered);
        if (hovered)
            ui->BottomOperateFrame->raise();
    });
}

void ClassfyMaskCard::setTitle(const QString &text)
{
    ui->picCardLabel->setText(text);
}

QString ClassfyMaskCard::title() const
{
    return ui->picCardLabel->text();
}

void ClassfyMaskCard::setDescription(const QString &text)
{
    ui->ContentsLabel->SetText(text);
}

void ClassfyMaskCard::setCardPicture(const QString &objectName, const QString &picture)
{
    m_styleName = objectName;
    m_picture = picture;
}

void ClassfyMaskCard::applyLayout()
{
    // The name must equal the card's own objectName, which is not set here, or the rule matches
    // nothing. For "cardA" and ":/a.png" the rule starts QWidget#cardA{border-image:url(:/a.png);
    // the id keeps the picture off the child widgets.
    setStyleSheet(QStringLiteral("QWidget#%1{border-image:url(%2);background:transparent;}").arg(m_styleName, m_picture));
    style()->unpolish(this);
    style()->polish(this);
    ui->ContentsLabel->show();
    ui->picCardLabel->setStyleSheet(QStringLiteral(
        "#picCardLabel{font-weight:500;font-size:20px;color: rgba(0, 0, 0, 0.90);background-color:transparent;}"));
    ui->picCardLabel->style()->unpolish(ui->picCardLabel);
    ui->picCardLabel->style()->polish(ui->picCardLabel);
    ui->picCardLabel->setAlignment(Qt::AlignLeft);
    ui->ContentsLabel->setWordWrap(true);
    ui->ContentsLabel->setAlignment(Qt::AlignTop);
    // Comes before setGeometry, which reads size(): the label is then 200 wide with its height
    // kept.
    ui->picCardLabel->setFixedWidth(200);
    ui->picCardLabel->setGeometry(QRect(QPoint(20, 210), ui->picCardLabel->size()));
    ui->BeginCreateBtn->setGeometry(100, 341, 120, 44);
    ui->ContentsLabel->setGeometry(20, 248, 280, 70);
}

QWidget *ClassfyMaskCard::quickEnterButton() const
{
    return ui->BeginCreateBtn;
}

QWidget *ClassfyMaskCard::bottomBar() const
{
    return ui->BottomOperateFrame;
}

void ClassfyMaskCard::SkipBtnClicked()
{
    // Sends -1 as long as setUiType has not been called.
    emit SignalCreateBtnClicked(m_uiType);
}

void ClassfyMaskCard::enterEvent(QEvent *event)
{
    // The hover watch has shown the bar before the event came here.
    QWidget::enterEvent(event);
}

void ClassfyMaskCard::leaveEvent(QEvent *event)
{
    // The hover watch has hidden the bar before the event came here.
    QWidget::leaveEvent(event);
}

void ClassfyMaskCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setMask(Lumafold::RoundedRect(rect(), 2));
    const int barHeight = ui->BottomOperateFrame->height();
    // The bar keeps its height and takes the full width: 60 px in a card 400 px high puts it at y
    // = 340.
    ui->BottomOperateFrame->setGeometry(0, height() - barHeight, width(), barHeight);
}

void ClassfyMaskCard::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass does not draw its style sheet background by itself; without this
    // primitive the picture set in applyLayout would not appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
