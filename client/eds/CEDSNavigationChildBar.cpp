/*
 * Draws one navigation item and turns mouse events into hover, pressed and selected flags. A flag
 * change is usually followed by loadStyle, which rebuilds the style sheets in on_LoadStateStyle,
 * and by update(), which leads to paintEvent drawing the highlight. A completed click selects the
 * item and emits selectAchor. The item does not deselect its neighbours: its owner does that
 * through clearSelected.
 */
#include "eds/CEDSNavigationChildBar.h"

#include "hub/widgets/HoverLook.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

CEDSNavigationChildBar::CEDSNavigationChildBar(QWidget *parent)
    : QFrame(parent)
{
    initWidget(EDS_ANCHOR_LEVEL_FIRST);
    installEventFilter(this);
    alignTitle();
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

// Creates the label that most other methods test for, so it runs first in the constructor.
void CEDSNavigationChildBar::initWidget(EDSAnchorLevel level)
{
    m_pTitleLabel = new QLabel(this);
    m_pTitleLabel->setFixedHeight(m_pTitleLabel->height());
    m_pTitleLabel->setObjectName(QStringLiteral("AnchorTitle"));
    m_eLevel = level;
    // A default only: CEDSNavigationBar later sets both the minimum and the maximum height to 60.
    setFixedHeight(36);
    connect(this, SIGNAL(loadStyle()), this, SLOT(on_LoadStateStyle()));
    // Qt refuses a second layout on a widget, so an existing one has to go before setLayout.
    // Deleting null is harmless.
    delete layout();
    m_pLayout = new QHBoxLayout;
    m_pLayout->setContentsMargins(18, 14, 0, 12);
    m_pLayout->setSpacing(level == EDS_ANCHOR_LEVEL_FIRST ? 10 : 28);
    m_pLayout->addWidget(m_pTitleLabel);
    setLayout(m_pLayout);
}

void CEDSNavigationChildBar::alignTitle()
{
    if (m_pTitleLabel)
        m_pTitleLabel->setAlignment(layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

void CEDSNavigationChildBar::setTitle(const QString &title)
{
    if (!m_pTitleLabel)
        return;
    // The full title is kept apart from the label, whose text may be shortened; a wider label can
    // then show more of it again.
    m_strTitle = title;
    updateTitleText();
}

// Fits the title to the label's present width. A title 200 pixels wide in a label of 170 is cut
// with an ellipsis and the full text goes into the tooltip.
void CEDSNavigationChildBar::updateTitleText()
{
    if (!m_pTitleLabel)
        return;
    const QFontMetrics metrics(m_pTitleLabel->font());
    const int width = m_pTitleLabel->width();
    if (metrics.horizontalAdvance(m_strTitle) > width) {
        m_pTitleLabel->setText(metrics.elidedText(m_strTitle, Qt::ElideRight, width));
        m_pTitleLabel->setToolTip(m_strTitle);
    } else {
        m_pTitleLabel->setText(m_strTitle);
    }
}

void CEDSNavigationChildBar::selectAndNotify()
{
    // Set before the signal, because CEDSNavigationBar finds the chosen item by asking each one
    // isSelected. Both index arguments are still -1 and cannot identify it.
    m_bSelected = true;
    emit selectAchor(m_eLevel, m_nFirstIndex, m_nSecondIndex);
    update();
}

// Selects without emitting selectAchor, for an owner that already knows of the change.
void CEDSNavigationChildBar::setSelected()
{
    m_bSelected = true;
    update();
}

void CEDSNavigationChildBar::clearSelected()
{
    if (!m_pTitleLabel)
        return;
    style()->polish(m_pTitleLabel);
    updateTitleText();
    m_bSelected = false;
    m_bHoverBlocked = true;
    // Emitted after the flag is dropped, so the rebuilt style no longer gives the title its
    // selected colour.
    emit loadStyle();
    update();
}

// Starts from the plain style each time and then adds to it, so nothing lingers from an earlier
// state. The title gets its own colour only while selected and also hovered or pressed.
void CEDSNavigationChildBar::on_LoadStateStyle()
{
    const QString plain = QStringLiteral("CEDSNavigationChildBar{background-color: transparent;}");
    setStyleSheet(plain);
    if (m_pTitleLabel)
        m_pTitleLabel->setStyleSheet(plain);
    // The states keep a transparent background: the highlight is painted.
    if (m_bHover || m_bPressed)
        setStyleSheet(QStringLiteral("CEDSNavigationChildBar{background-color: %1;}").arg(QStringLiteral("transparent")));
    if ((m_bHover || m_bPressed) && m_bSelected && m_pTitleLabel)
        m_pTitleLabel->setStyleSheet(
            QStringLiteral("QLabel#AnchorTitle{color: %1;}").arg(QStringLiteral("rgba(0,0,0,0.70);")));
    style()->polish(this);
}

bool CEDSNavigationChildBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::LayoutDirectionChange && m_pTitleLabel)
        alignTitle();
    // The base filter returns false, so the item still handles the event in the normal way.
    return QObject::eventFilter(watched, event);
}

void CEDSNavigationChildBar::mousePressEvent(QMouseEvent *event)
{
    if (!m_bSelected) {
        m_bPressed = true;
        emit loadStyle();
        update();
    }
    QWidget::mousePressEvent(event);
}

void CEDSNavigationChildBar::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the item cancels the click; an item already selected does not report
    // itself again.
    if (rect().contains(event->pos()) && !m_bSelected) {
        if (m_bPressed && m_bHover) {
            // Both flags change before the signals go out, since the receivers read them.
            m_bSelected = true;
            m_bPressed = false;
            emit selectAchor(m_eLevel, m_nFirstIndex, m_nSecondIndex);
            emit loadStyle();
            update();
        }
    } else {
        m_bPressed = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void CEDSNavigationChildBar::enterEvent(QEvent *event)
{
    if (!m_bHoverBlocked) {
        m_bHover = true;
        setCursor(Qt::PointingHandCursor);
        emit loadStyle();
        update();
    }
    QWidget::enterEvent(event);
}

void CEDSNavigationChildBar::leaveEvent(QEvent *event)
{
    // Cleared even while hovering is blocked, so the hover look cannot outlast the pointer.
    m_bHover = false;
    update();
    emit loadStyle();
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void CEDSNavigationChildBar::paintEvent(QPaintEvent *event)
{
    if (!m_pTitleLabel) {
        QFrame::paintEvent(event);
        return;
    }
    // The block lasts until this paint; later enter events light the item again.
    m_bHoverBlocked = false;
    QPainter painter(this);
    if (m_bSelected || m_bHover) {
        updateTitleText();
        const QColor colour = m_bSelected ? QColor(255, 255, 255) : QColor(251, 251, 252);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(colour, Qt::SolidPattern));
        // Angles are in sixteenths of a degree: 1440 is 90 and 2880 is 180, which gives the left
        // half of a circle 48 across. The rectangle starts at the circle's centre, x = 24, and its
        // height meets the circle's when the item is 60 high: 60 - 12 = 48.
        painter.drawPie(QRect(0, 0, 48, 48), 1440, 2880);
        painter.drawRect(24, 0, width(), height() - 12);
    }
    QFrame::paintEvent(event);
    painter.end();
}

void CEDSNavigationChildBar::resizeEvent(QResizeEvent *event)
{
    updateTitleText();
    QWidget::resizeEvent(event);
}
