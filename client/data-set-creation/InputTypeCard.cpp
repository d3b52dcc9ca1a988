/*
 * Shows a clickable card and turns the mouse events on it into a hover look and a click signal.
 * The card filters its own events: enter and leave switch one hover flag together with background
 * and cursor, and paint reads that flag to choose the border colour. A mouse release is passed on
 * as CardFrameClicked. The title and text labels stay empty until setCardType fills them, so
 * title() returns an empty string before that call.
 */
#include "InputTypeCard.h"

#include "hub/widgets/HoverLook.h"

#include "data-set-creation/CreationResources.h"
#include "hub/widgets/DashedBorder.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>

InputTypeCard::InputTypeCard(QWidget *parent)
    : QFrame(parent)
{
    initCreationResources();
    initUi();
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

void InputTypeCard::initUi()
{
    // The card is its own filter, so eventFilter sees each event before the normal QFrame
    // handlers.
    installEventFilter(this);
    setObjectName(QStringLiteral("InputTypeCard"));
    setFixedSize(250, 320);
    m_picture = new QLabel(this);
    m_picture->setGeometry(70, 48, 110, 110);
    m_picture->setScaledContents(true);
    m_picture->setPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/pic_dbz@1x.png")));
    m_title = new QLabel(this);
    m_title->setGeometry(73, 180, 103, 20);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("QLabel{font-family: Microsoft YaHei UI;font-size: 14px;color: #2C3142;}"));
    m_text = new QLabel(this);
    m_text->setGeometry(73, 212, 103, 40);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(
        QStringLiteral("QLabel{font-family: Microsoft YaHei UI;font-size: 14px;color: rgba(41,47,66,0.60);}"));
}

// Values other than 0 and 1 match no branch and leave picture and texts unchanged.
void InputTypeCard::setCardType(int type)
{
    if (type == 0) {
        m_picture->setPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/pic_dbz@1x.png")));
        m_title->setText(QString::fromUtf8("带标注导入"));
        m_text->setText(QString::fromUtf8("上传已经完成标注的本地数据"));
    } else if (type == 1) {
        m_picture->setPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/pic_bdbz@1x.png")));
        m_title->setText(QString::fromUtf8("不带标注导入"));
        m_text->setText(QString::fromUtf8("上传未经标注的本地数据"));
    }
}

QString InputTypeCard::title() const
{
    return m_title->text();
}

bool InputTypeCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::Paint:
            paintDashedBorder(this, QColor(m_hovered ? "#3569F4" : "#D8DBE6"), 8, 2);
            break;
        case QEvent::Enter:
            m_hovered = true;
            // The selector names the card because QLabel is a QFrame too: a bare QFrame rule would
            // also colour the three labels.
            setStyleSheet(QStringLiteral("QFrame#InputTypeCard{background-color:#ebeffc;border-radius:12px;}"));
            setCursor(Qt::PointingHandCursor);
            style()->polish(this);
            break;
        case QEvent::Leave:
            m_hovered = false;
            setStyleSheet(QStringLiteral("QFrame#InputTypeCard{background-color:transparent;border-radius:12px;}"));
            style()->polish(this);
            setCursor(Qt::ArrowCursor);
            break;
        case QEvent::MouseButtonRelease:
            emit CardFrameClicked(m_cardValue);
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the event still reaches the card's own handlers after the
    // work above.
    return QFrame::eventFilter(watched, event);
}
