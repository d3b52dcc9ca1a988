/*
 * Builds a row of picture, text and close button, and keeps the picture and the style in step with
 * a numeric state. setState() stores the number, publishes it as the dynamic property alertState
 * and has the style evaluated again, so that style sheet rules can depend on it. The constructor
 * calls it last, because it needs the icon label to exist. Whether the bar is closable has no
 * field of its own: it is read back from the close button's hidden flag.
 */
#include "CPartAlertMsg.h"

#include "CIconPushButton.h"
#include "LumafoldGlobal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVariant>

namespace Lumafold {

namespace {

// Any number outside 0 to 2, negative ones included, gets the information picture, so the default
// state 3 needs no case of its own.
QString alertPicture(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral(":/GuiPublic/Common/common_toast_success.svg");
    case 1:
        return QStringLiteral(":/GuiPublic/Common/common_toast_warning.svg");
    case 2:
        return QStringLiteral(":/GuiPublic/Common/common_toast_error.svg");
    default:
        return QStringLiteral(":/GuiPublic/Common/common_toast_info.svg");
    }
}

constexpr int kAlertIconSize = 16;

} // namespace

CPartAlertMsg::CPartAlertMsg(QWidget *parent)
    : QFrame(parent)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
    , m_closeButton(new CIconPushButton(this))
{
    m_iconLabel->setObjectName(QStringLiteral("alertIcon"));
    m_textLabel->setObjectName(QStringLiteral("alertText"));
    m_closeButton->setObjectName(QStringLiteral("alertCloseButton"));
    m_iconLabel->setFixedSize(kAlertIconSize, kAlertIconSize);
    m_textLabel->setTextFormat(Qt::PlainText);
    // With an ignored width hint a long text cannot widen the bar: the label takes the room left
    // over and cuts the rest, which is why setMsgText() also puts the text in the tooltip.
    m_textLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(16, 16);
    m_closeButton->setIconSize(QSize(16, 16));
    m_closeButton->SetNormalIcon(QStringLiteral(":/GuiPublic/Common/common_close.svg"));
    m_closeButton->SetHoverIcon(QStringLiteral(":/GuiPublic/Common/common_close_hover.svg"));
    m_closeButton->showHoverCursor(true);
    m_closeButton->hide();
    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::hide);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(8);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_textLabel, 1);
    layout->addWidget(m_closeButton);
    // Runs the full update for the initial state, so the picture and the alertState property are
    // there even if the owner never calls setState().
    setState(m_state);
}

void CPartAlertMsg::setState(int state)
{
    m_state = state;
    setProperty("alertState", state);
    // The picture is made for the current device pixel ratio, so a bar that moves to a screen with
    // another ratio keeps its old pixmap until the next setState().
    m_iconLabel->setPixmap(GetSvgImageByDPR(alertPicture(state), QSize(kAlertIconSize, kAlertIconSize), devicePixelRatioF()));
    // Changing a dynamic property does not make Qt match style sheet selectors again; unpolishing
    // and polishing does. The property must be set before this.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void CPartAlertMsg::setMsgText(const QString &text)
{
    m_textLabel->setText(text);
    m_textLabel->setToolTip(text);
}

QString CPartAlertMsg::msgText() const
{
    return m_textLabel->text();
}

void CPartAlertMsg::setCloseEable(bool closable)
{
    m_closeButton->setVisible(closable);
    m_closeButton->setEnabled(closable);
}

bool CPartAlertMsg::isClosable() const
{
    // isHidden() tells only whether the button itself was hidden. isVisible() would also be false
    // while the bar or its window is not shown.
    return !m_closeButton->isHidden();
}

} // namespace Lumafold
