#include "CNavigetonChildBar.h"

#include "hub/widgets/HoverLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

const QString kTitleRule = QStringLiteral("QLabel#AnchorTitle{color: %1;}");

QPen linePen(const QColor &colour)
{
    return QPen(colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// Setting a style sheet re-polishes the widget and all its children even when
// the text is the one it has; the navigation resets every entry's look on each
// press, so only a changed text is set. True when it was.
bool setSheet(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() == sheet)
        return false;
    widget->setStyleSheet(sheet);
    return true;
}

} // namespace

CNavigetonChildBar::CNavigetonChildBar(QWidget *parent)
    : QFrame(parent)
{
    initWidgets(0);
    installEventFilter(this);
    alignTitle();
    // Start from the plain look: no frame until the entry is hovered or selected.
    on_LoadStateStyle();
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

void CNavigetonChildBar::initWidgets(AnchorLevel level)
{
    m_anchorIcon = new QLabel(this);
    m_anchorTitle = new QLabel(this);
    m_anchorIcon->setFixedHeight(height());
    m_anchorTitle->setFixedHeight(height());
    m_anchorIcon->setObjectName(QStringLiteral("AnchorIcon"));
    // The marker keeps its column; the title takes the rest and elides.
    m_anchorIcon->setFixedWidth(16);
    m_anchorTitle->setObjectName(QStringLiteral("AnchorTitle"));
    m_level = level;
    setFixedHeight(36);
    connect(this, &CNavigetonChildBar::loadStyle, this, &CNavigetonChildBar::on_LoadStateStyle);
    delete layout();
    m_rowLayout = new QHBoxLayout(this);
    m_rowLayout->setContentsMargins(18, 7, 0, 17);
    m_rowLayout->setSpacing(level == 0 ? 10 : 28);
    m_rowLayout->addWidget(m_anchorIcon);
    m_rowLayout->addWidget(m_anchorTitle);
}

void CNavigetonChildBar::alignTitle()
{
    if (m_anchorTitle)
        m_anchorTitle->setAlignment((layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)
                                    | Qt::AlignVCenter);
}

void CNavigetonChildBar::setTitle(const QString &title)
{
    if (!m_anchorTitle)
        return;
    m_title = title;
    updateTitleText();
}

void CNavigetonChildBar::updateTitleText()
{
    if (!m_anchorTitle)
        return;
    // Until the title takes its style it has neither the font it shows in nor
    // its width, and measuring it would load a font it never uses: it is
    // measured once it is laid out (resizeEvent).
    if (!m_anchorTitle->testAttribute(Qt::WA_WState_Polished)) {
        m_anchorTitle->setText(m_title);
        return;
    }
    const QFontMetrics metrics(m_anchorTitle->font());
    if (metrics.horizontalAdvance(m_title) > m_anchorTitle->width()) {
        m_anchorTitle->setText(metrics.elidedText(m_title, Qt::ElideRight, m_anchorTitle->width()));
        m_anchorTitle->setToolTip(m_title);
    } else {
        m_anchorTitle->setText(m_title);
    }
}

void CNavigetonChildBar::setSelected()
{
    m_selected = true;
    update();
}

void CNavigetonChildBar::selectAndNotify()
{
    m_selected = true;
    emit selectAchor(m_level, m_firstIndex, m_secondIndex);
    update();
}

void CNavigetonChildBar::clearSelected()
{
    if (!m_anchorTitle)
        return;
    m_selected = false;
    m_justDeselected = true;
    // Gives the title its plain look.
    emit loadStyle();
    updateTitleText();
    update();
}

void CNavigetonChildBar::on_LoadStateStyle()
{
    // The background stays transparent in every state (the highlight is
    // painted); the selected entry's title darkens while hovered or pressed.
    const QString plain = QStringLiteral("CNavigetonChildBar{background-color: transparent;}");
    bool changed = setSheet(this, plain);
    if (m_anchorIcon && m_anchorTitle) {
        changed |= setSheet(m_anchorIcon, plain);
        const bool dark = (m_hovered || m_pressed) && m_selected;
        changed |= setSheet(m_anchorTitle, dark ? kTitleRule.arg(QStringLiteral("rgba(0,0,0,0.70);")) : plain);
    }
    // A widget not polished yet takes its style when it is first shown.
    if (changed && testAttribute(Qt::WA_WState_Polished))
        repolish(this);
}

void CNavigetonChildBar::enterEvent(QEvent *event)
{
    if (!m_justDeselected) {
        setCursor(Qt::PointingHandCursor);
        m_hovered = true;
        emit loadStyle();
        update();
    }
    QFrame::enterEvent(event);
}

void CNavigetonChildBar::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    emit loadStyle();
    setCursor(Qt::ArrowCursor);
    QFrame::leaveEvent(event);
}

void CNavigetonChildBar::mousePressEvent(QMouseEvent *event)
{
    if (!m_selected && rect().contains(event->pos()) && m_hovered) {
        m_pressed = true;
        m_selected = true;
        emit selectAchor(m_level, m_firstIndex, m_secondIndex);
        emit loadStyle();
        update();
    }
    QFrame::mousePressEvent(event);
}

void CNavigetonChildBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->pos()) || m_selected) {
        m_pressed = false;
    } else if (m_pressed && m_hovered) {
        m_pressed = false;
        emit loadStyle();
        update();
    }
    QFrame::mouseReleaseEvent(event);
}

void CNavigetonChildBar::resizeEvent(QResizeEvent *event)
{
    updateTitleText();
    QFrame::resizeEvent(event);
}

bool CNavigetonChildBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::LayoutDirectionChange)
        alignTitle();
    return QFrame::eventFilter(watched, event);
}

void CNavigetonChildBar::paintEvent(QPaintEvent *event)
{
    if (!m_anchorIcon || !m_anchorTitle) {
        QFrame::paintEvent(event);
        return;
    }
    m_justDeselected = false;
    const int cx = m_anchorIcon->geometry().center().x();
    const int cy = m_anchorTitle->geometry().center().y();
    QPainter painter(this);

    auto band = [&](const QColor &colour) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        path.moveTo(24, 0);
        path.arcTo(QRectF(0, 0, 48, 48), 90, 180);
        path.closeSubpath();
        path.addRect(24, 0, width(), height() - 12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(path.simplified());
    };
    auto disc = [&](int size, const QColor &outline, const QBrush &fill) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(linePen(outline));
        painter.setBrush(fill);
        painter.drawEllipse(QRect(cx - size / 2, cy - size / 2, size, size));
    };
    auto lines = [&](const QColor &colour, int gap) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(linePen(colour));
        if (!m_first)
            painter.drawLine(cx, cy - gap, cx, 0);
        if (!m_last)
            painter.drawLine(cx, cy + gap, cx, height());
    };

    if (m_selected) {
        updateTitleText();
        band(QColor(0xFF, 0xFF, 0xFF));
        disc(16, QColor(0x99, 0xBD, 0xFF), Qt::NoBrush);
        disc(10, QColor(0x35, 0x69, 0xF4), QColor(0x30, 0x8F, 0xF0));
        lines(QColor(0xCB, 0xD6, 0xF5), 8);
    } else if (m_hovered) {
        updateTitleText();
        band(QColor(0xFB, 0xFB, 0xFC));
        disc(10, QColor(0xD4, 0xDE, 0xFB), QColor(0xD4, 0xDE, 0xFB));
        lines(QColor(0xD4, 0xDE, 0xFB), 5);
    } else {
        if (m_level == 0)
            disc(10, QColor(0xCB, 0xD6, 0xF5), QColor(0xCB, 0xD6, 0xF5));
        lines(QColor(0xCB, 0xD6, 0xF5), 5);
    }
    painter.end();
    QFrame::paintEvent(event);
}
