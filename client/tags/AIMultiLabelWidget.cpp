/*
 * Draws a tag chip from its checked flag and its colours. The frame filters its own events: a
 * press raises a signal that is handled at once, flips the flag, tells listeners and then
 * recolours, while enter and leave change just the text colour of an unchecked chip. The plain
 * text is stored apart from what the label shows, so a search highlight can come and go without
 * losing it.
 */
#include "tags/AIMultiLabelWidget.h"

#include "hub/widgets/HoverLook.h"
#include "tags/TagSearchHighlight.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace {

// Eight digits with alpha first, the #AARRGGBB form Qt reads: QColor(40, 46, 66, 204) gives
// cc282e42.
QString hex(const QColor &colour)
{
    return QStringLiteral("%1").arg(colour.rgba(), 8, 16, QLatin1Char('0'));
}

// A widget not yet polished is polished with its sheet before it first shows;
// polishing it now as well would only double the work for every hidden chip.
void restyle(QWidget *widget, const QString &styleSheet)
{
    // Setting a sheet makes Qt work the style out again, so an unchanged sheet is skipped; resets
    // reapply the colours of chips that are already unchecked.
    if (widget->styleSheet() == styleSheet)
        return;
    widget->setStyleSheet(styleSheet);
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

AIMultiLabelWidget::AIMultiLabelWidget(QWidget *parent)
    : QFrame(parent)
{
    installEventFilter(this);
    setObjectName(QStringLiteral("AIMultiLabelWidget"));
    m_textLabel = new QLabel(this);
    m_textLabel->installEventFilter(this);
    m_textLabel->setObjectName(QStringLiteral("TextLabel"));
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setFixedHeight(20);
    m_textLabel->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    layout->addWidget(m_textLabel);
    connect(this, &AIMultiLabelWidget::sigLabelWidgetPressed, this, &AIMultiLabelWidget::onlabelPressed,
            Qt::DirectConnection);
    // Needs m_textLabel, which setTextColour restyles.
    applyState();
    setFixedHeight(24);
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

// Emits no clicked, so handlers of that signal can set chips without being called again.
void AIMultiLabelWidget::setChecked(bool checked)
{
    m_isChecked = checked;
    applyState();
}

void AIMultiLabelWidget::resetChecked()
{
    setChecked(false);
}

void AIMultiLabelWidget::setText(const QString &text)
{
    if (!m_textLabel)
        return;
    m_text = text;
    m_textLabel->setText(text);
}

QString AIMultiLabelWidget::text() const
{
    return m_textLabel ? m_text : QString();
}

// Builds from m_text, not from the label's current text, so a second keyword does not run over
// markup left by the first.
void AIMultiLabelWidget::setSearchHighlight(const QString &keyword, const QString &colour)
{
    m_textLabel->setTextFormat(Qt::RichText);
    m_textLabel->setText(TagSearchHighlight::build(m_text, keyword, colour));
}

void AIMultiLabelWidget::clearSearchHighlight()
{
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setText(m_text);
}

void AIMultiLabelWidget::fitTextWidth(QLabel *label)
{
    if (!label || label->text().isEmpty())
        return;
    const QFontMetrics metrics(label->font());
    int width = metrics.boundingRect(label->text()).width();
    // With m_maxTextWidth at 280 the limit is 284: text 300 wide is elided to 284 and the chip
    // becomes 296 wide, text 100 wide gives 112. The 12 covers the side margins of 6.
    const int limit = m_maxTextWidth + 4;
    if (width > limit) {
        width = limit;
        label->setText(metrics.elidedText(label->text(), Qt::ElideRight, limit));
    }
    setFixedWidth(width + 12);
}

void AIMultiLabelWidget::onlabelPressed()
{
    m_isChecked = !m_isChecked;
    // Emitted after the flip and before the recolouring: a directly connected slot reads the new
    // state, and a state it sets itself is the one applyState then draws.
    emit clicked(m_isChecked);
    applyState();
}

void AIMultiLabelWidget::setTextColour(const QColor &colour)
{
    restyle(m_textLabel, QStringLiteral("QLabel#TextLabel{border: none; background-color: transparent;font-family: "
                                        "Microsoft YaHei UI;font-size: 14px;color: #%1;}")
                             .arg(hex(colour)));
}

void AIMultiLabelWidget::applyState()
{
    if (m_isChecked) {
        restyle(this, QStringLiteral("QFrame#AIMultiLabelWidget{border: none; border-radius:4px; background-color: #%1;}")
                          .arg(hex(m_checkedBackground)));
        setTextColour(m_checkedText);
    } else {
        restyle(this, QStringLiteral("QFrame#AIMultiLabelWidget{border: none; border-radius:4px;background-color: #%1;}")
                          .arg(hex(m_normalBackground)));
        setTextColour(m_normalText);
    }
}

bool AIMultiLabelWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The label's events arrive here too and go straight on to the base class.
    if (watched == this) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (isEnabled())
                emit sigLabelWidgetPressed();
            break;
        case QEvent::Enter:
            if (!m_isChecked)
                setTextColour(m_hoverText);
            break;
        case QEvent::Leave:
            if (!m_isChecked)
                setTextColour(m_normalText);
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
