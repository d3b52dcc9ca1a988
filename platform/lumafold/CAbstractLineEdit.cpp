/*
 * Adds three things to QLineEdit: an error look, a hint below the field and room for widgets
 * inside it. The error flag and colour set by setModelColor feed both the modelState property,
 * which style sheets can select on, and the border drawn in paintEvent. The hint text outlives the
 * hint window: hiding the field hides the window only, and showing the field again brings the hint
 * back through placeTip.
 */
#include "CAbstractLineEdit.h"

#include "CToolTip.h"
#include "LumafoldGlobal.h"

#include <QPainter>
#include <QStyle>

namespace Lumafold {

namespace {
constexpr int kSideMargin = 6;
constexpr int kSideSpacing = 4;
constexpr int kTipGap = 4;
} // namespace

CAbstractLineEdit::CAbstractLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

CAbstractLineEdit::~CAbstractLineEdit() = default;

void CAbstractLineEdit::setPlaceholder(const QString &text)
{
    setPlaceholderText(text);
}

// An invalid colour in error mode still switches modelState to "error", but paintEvent then draws
// no border.
void CAbstractLineEdit::setModelColor(int mode, const QColor &colour)
{
    if (mode == LineEditErrorMode)
        m_errorShown = true;
    else if (mode == LineEditNormalMode)
        m_errorShown = false;
    else
        return;
    m_modelColour = colour;
    // A style sheet does not re-evaluate its property selectors when modelState changes, so the
    // style has to be removed and applied again.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

QString CAbstractLineEdit::modelState() const
{
    return m_errorShown ? QStringLiteral("error") : QStringLiteral("normal");
}

void CAbstractLineEdit::ShowTooltip(const QString &text)
{
    // Stored even while the field is hidden: placeTip does nothing then, and showEvent places the
    // hint later.
    m_tipText = text;
    if (text.isEmpty()) {
        if (m_tip)
            m_tip->hideTip();
        return;
    }
    if (!m_tip) {
        m_tip = new CToolTip(this);
        m_tip->setObjectName(QStringLiteral("lineEditTip"));
    }
    placeTip();
}

void CAbstractLineEdit::clear()
{
    QLineEdit::clear();
}

void CAbstractLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit SignalFocusIn();
}

void CAbstractLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit SignalFousOut(text());
}

void CAbstractLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!m_errorShown || !m_modelColour.isValid())
        return;
    // The error border is drawn over whatever frame the style sheet gives, so
    // a screen's own border rule cannot hide the error.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_modelColour);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int radius = errorBorderRadius();
    // Half a pixel inwards puts the centre of the 1 px pen on pixel centres, so the line stays
    // sharp and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void CAbstractLineEdit::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    if (!m_tipText.isEmpty())
        placeTip();
}

void CAbstractLineEdit::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    if (m_tip)
        m_tip->hideTip();
}

void CAbstractLineEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    if (m_tip && m_tip->isVisible())
        placeTip();
}

void CAbstractLineEdit::placeSideWidgets(const QList<QWidget *> &leftWidgets, const QList<QWidget *> &rightWidgets)
{
    int left = kSideMargin;
    for (QWidget *w : leftWidgets) {
        // isHidden rather than !isVisible, so that widgets are also placed before the field itself
        // is on screen.
        if (!w || w->isHidden())
            continue;
        const QSize size = w->size();
        w->move(left, (height() - size.height()) / 2);
        left += size.width() + kSideSpacing;
    }
    int right = width() - kSideMargin;
    for (QWidget *w : rightWidgets) {
        if (!w || w->isHidden())
            continue;
        const QSize size = w->size();
        right -= size.width();
        w->move(right, (height() - size.height()) / 2);
        right -= kSideSpacing;
    }
    const QMargins margins = textMargins();
    // With one 16 px widget on the left, left ends at 6 + 16 + 4 = 26 and the text margin becomes
    // 20; with no widget shown it is 0.
    const int leftMargin = left > kSideMargin ? left - kSideMargin : 0;
    const int rightMargin = right < width() - kSideMargin ? width() - kSideMargin - right : 0;
    if (margins.left() != leftMargin || margins.right() != rightMargin)
        setTextMargins(leftMargin, margins.top(), rightMargin, margins.bottom());
}

void CAbstractLineEdit::placeTip()
{
    if (!m_tip || m_tipText.isEmpty() || !isVisible())
        return;
    m_tip->showTip(mapToGlobal(QPoint(0, height() + kTipGap)), m_tipText);
}

} // namespace Lumafold
