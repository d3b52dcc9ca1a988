/*
 * Shows a short message in a frameless window that goes away by itself. showEvent() makes the
 * window tall enough for its text and starts a single-shot timer, whose end hides it; hideEvent()
 * stops the timer when the toast goes earlier. An event filter on the parent ties the toast to its
 * owner's visibility. Text and time-out can change while it shows, but the height is fitted only
 * on showing.
 */
#include "CNomalMessage.h"

#include "LumafoldGlobal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVariant>
#include <QStyleOption>
#include <QTimer>

namespace Lumafold {

namespace {

QString statePicture(int state)
{
    switch (state) {
    case MessageFailure:
        return QStringLiteral(":/GuiPublic/Common/common_toast_error.svg");
    case MessageWarning:
        return QStringLiteral(":/GuiPublic/Common/common_toast_warning.svg");
    case MessageInformation:
        return QStringLiteral(":/GuiPublic/Common/common_toast_info.svg");
    // An unknown state shows the success picture, though state() still returns the value that was
    // set.
    default:
        return QStringLiteral(":/GuiPublic/Common/common_toast_success.svg");
    }
}

constexpr int kMessageIconSize = 20;

} // namespace

CNomalMessage::CNomalMessage(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
    , m_timer(new QTimer(this))
{
    // Keeps the keyboard focus in the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_StyledBackground);
    m_iconLabel->setObjectName(QStringLiteral("messageIcon"));
    m_textLabel->setObjectName(QStringLiteral("messageText"));
    m_iconLabel->setFixedSize(kMessageIconSize, kMessageIconSize);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setWordWrap(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_textLabel);
    layout->addStretch(1);

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CNomalMessage::onTimeOut);
    setState(MessageSuccess);
    resize(320, 48);
    // A toast speaks for its owner: it leaves when the owner leaves the screen.
    if (parent)
        parent->installEventFilter(this);
}

bool CNomalMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Hide && isVisible())
        hide();
    // The base class lets the event through, so the parent still handles its own hiding.
    return QWidget::eventFilter(watched, event);
}

void CNomalMessage::setMsgText(const QString &text)
{
    m_textLabel->setText(text);
}

QString CNomalMessage::msgText() const
{
    return m_textLabel->text();
}

void CNomalMessage::setState(int state)
{
    m_state = state;
    setProperty("messageState", state);
    m_iconLabel->setPixmap(GetSvgImageByDPR(statePicture(state), QSize(kMessageIconSize, kMessageIconSize), devicePixelRatioF()));
    // Polishing again makes style sheet rules that select on messageState match the new value.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void CNomalMessage::setTimeOut(int ms)
{
    // A negative time counts as 0, which hides the toast as soon as the event loop gets to the
    // timer.
    m_timeOutMs = qMax(0, ms);
    // A running countdown starts over with the full new time; it is not shortened by the time
    // already shown.
    if (m_timer->isActive())
        m_timer->start(m_timeOutMs);
}

void CNomalMessage::showEvent(QShowEvent *event)
{
    // The size its owner gives holds a line or two: a longer text wraps into
    // more, and the toast grows downwards to show them all.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) {
        // The owner may have fixed the height, so the maximum is raised before the minimum. With a
        // height of 48 and a need of 70, both limits allow 70 before the resize.
        setMaximumHeight(qMax(maximumHeight(), needed));
        setMinimumHeight(needed);
        resize(width(), needed);
    }
    QWidget::showEvent(event);
    // Starting a running timer restarts it, so each show gets the full time.
    m_timer->start(m_timeOutMs);
}

void CNomalMessage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void CNomalMessage::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass with its own paint event must draw this primitive itself for a
    // style sheet background to appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CNomalMessage::onTimeOut()
{
    hide();
    // Deletion is deferred because the timer, a child of this toast, is still delivering its
    // signal.
    if (!parent())
        deleteLater();
}

} // namespace Lumafold
