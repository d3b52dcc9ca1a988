/*
 * Builds one card from labels at fixed places and a transparent overlay that draws its frame.
 * Pointer events become signals carrying the stored CheckWay, and the card changes nothing about
 * itself on a press. The host answers with setSelected, which passes the state on to the overlay.
 */
#include "CSelectCheckWayCard.h"

#include "hub/widgets/HoverLook.h"

#include "CSelectCheckWayCardOver.h"

#include "LumafoldGlobal.h"

#include <QLabel>

namespace {

const QSize kCardSize(205, 278);

} // namespace

CSelectCheckWayCard::CSelectCheckWayCard(QWidget *parent)
    : QWidget(parent)
{
    // Lets a CheckWay argument travel through queued connections.
    qRegisterMetaType<CheckWay>("CheckWay");
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setGeometry(48, 41, 110, 110);
    m_pictureLabel->setStyleSheet(QStringLiteral("background-color:rgb(255,255,255);"));

    m_titleLabel = new QLabel(this);
    m_titleLabel->setGeometry(51, 167, 103, 20);
    m_titleLabel->setStyleSheet(QStringLiteral("background-color:rgb(255,255,255);color:rgb(0,0,0);"));
    m_titleLabel->setAlignment(Qt::AlignHCenter);

    m_descriptionLabel = new QLabel(this);
    m_descriptionLabel->setGeometry(51, 195, 103, 40);
    m_descriptionLabel->setStyleSheet(QStringLiteral("background-color:rgb(255,255,255);color:rgba(0,0,0,0.40);"));
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setAlignment(Qt::AlignHCenter);

    // Created after the labels so that it stacks above them, and before the resize below because
    // resizeEvent uses it.
    m_overlay = new CSelectCheckWayCardOver(this);

    resize(kCardSize);
    setObjectName(QStringLiteral("CSelectCheckWayCard"));
    // A QWidget subclass paints its style sheet background only with this attribute; the
    // #CSelectCheckWayCard selector keeps that background off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#CSelectCheckWayCard{background-color:rgb(255,255,255);}"));
    // Size and mask both come from kCardSize, so the rounded corners follow a change of that
    // constant.
    setMask(Lumafold::RoundedRect(QRect(QPoint(0, 0), kCardSize), 2));
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

void CSelectCheckWayCard::setCheckWay(CheckWay way)
{
    m_checkWay = way;
}

void CSelectCheckWayCard::setCardText(const QString &title, const QString &description)
{
    m_titleLabel->setText(title);
    m_descriptionLabel->setText(description);
}

void CSelectCheckWayCard::setSelected(bool selected)
{
    m_selected = selected;
    m_overlay->setSelected(selected);
    update();
}

void CSelectCheckWayCard::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    emit SignalSelectCheckWay(m_checkWay);
}

void CSelectCheckWayCard::enterEvent(QEvent *event)
{
    Q_UNUSED(event);
    emit SignalShowShadow(m_checkWay, true);
}

void CSelectCheckWayCard::leaveEvent(QEvent *event)
{
    Q_UNUSED(event);
    emit SignalShowShadow(m_checkWay, false);
}

void CSelectCheckWayCard::paintEvent(QPaintEvent *event)
{
    // The style sheet paints the white background; the card itself draws nothing.
    QWidget::paintEvent(event);
}

void CSelectCheckWayCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the overlay, so it is stretched here to cover the whole card.
    m_overlay->setGeometry(0, 0, width(), height());
}
