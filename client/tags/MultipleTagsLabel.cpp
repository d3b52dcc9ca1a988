#include "tags/MultipleTagsLabel.h"

#include "hub/widgets/HoverLook.h"
#include "tags/TagResources.h"
#include "tags/TagSearchHighlight.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

const QString kNormalColour = QStringLiteral("rgba(40,46,66,0.80)");
const QString kHoverColour = QStringLiteral("#3569F4");

// The label's events after which its width is fitted again. Not every event:
// the label sends child events from inside setText, while its text is half
// replaced, and a layout pass then would read the dying text.
bool refitsOn(QEvent::Type type)
{
    switch (type) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
        return true;
    default:
        return false;
    }
}

// Sets a sheet that differs from the current one: an equal one would only
// have Qt polish the widget again.
void setSheet(QWidget *widget, const QString &styleSheet)
{
    if (widget->styleSheet() != styleSheet)
        widget->setStyleSheet(styleSheet);
}

} // namespace

MultipleTagsLabel::MultipleTagsLabel(QWidget *parent)
    : QFrame(parent)
{
    initTagResources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MultipleTagsLabel"));
    resize(400, 300);
    setWindowTitle(tr("MultipleTagsLabel"));
    installEventFilter(this);
    // A leave missed under a modal dialog still resets the hover look.
    HoverLook::sendMissingLeaves(this);
    setContentsMargins(0, 0, 0, 0);
    // Its own sheet first, so that the labels below start from its style.
    setBordered(false);

    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_textLabel->setFixedHeight(24);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->installEventFilter(this);
    // A leave missed under a modal dialog still resets the hover look.
    HoverLook::sendMissingLeaves(m_textLabel);
    setTextColour(kNormalColour);

    auto *gap = new QLabel(this);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    gap->setBaseSize(15, 22);
    gap->setFixedHeight(15);
    gap->setMinimumWidth(13);
    gap->setMaximumWidth(15);
    gap->setStyleSheet(QStringLiteral("background-color:transparent;"));

    m_radioLabel = new QLabel(this);
    m_radioLabel->setObjectName(QStringLiteral("radioLabel"));
    m_radioLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_radioLabel->setFixedSize(24, 24);
    m_radioLabel->installEventFilter(this);
    // A leave missed under a modal dialog still resets the hover look.
    HoverLook::sendMissingLeaves(m_radioLabel);
    setRadioPicture(QStringLiteral("label_nor.png"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 1, 0);
    layout->setSpacing(4);
    layout->addWidget(m_textLabel);
    layout->addWidget(gap);
    layout->addWidget(m_radioLabel);
    // Styled now, so that the text is measured in its own font from the start.
    ensurePolished();
}

void MultipleTagsLabel::setRadioPicture(const QString &file)
{
    setSheet(m_radioLabel,
             QStringLiteral("QLabel{border-image: url(%1%2); background-color:transparent;}").arg(kTagPictureDir, file));
}

void MultipleTagsLabel::setTextColour(const QString &colour)
{
    setSheet(m_textLabel, QStringLiteral("QLabel{font-family: Microsoft YaHei UI; font-size: 14px; color: %1; "
                                         "background-color: transparent;}")
                              .arg(colour));
}

void MultipleTagsLabel::setBordered(bool bordered)
{
    const QString sheet = QStringLiteral("#MultipleTagsLabel{border-radius: 4px; background-color: #FFFFFF; %1}")
                              .arg(bordered ? QStringLiteral("border: 1px solid #3569F4;") : QStringLiteral("border: none;"));
    if (sheet == styleSheet())
        return;
    setStyleSheet(sheet);
    // Not yet polished: Qt polishes it with this sheet before it first shows.
    if (!testAttribute(Qt::WA_WState_Polished))
        return;
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void MultipleTagsLabel::setText(const QString &text)
{
    if (m_textLabel) {
        m_textLabel->setText(text);
        m_text = text;
    }
    if (m_radioLabel)
        setRadioPicture(QStringLiteral("label_nor.png"));
}

void MultipleTagsLabel::resetState()
{
    setTextColour(kNormalColour);
    setRadioPicture(QStringLiteral("label_nor.png"));
    m_isRadioChecked = false;
    setBordered(false);
    m_isSelected = false;
}

void MultipleTagsLabel::setRadioChecked(bool checked)
{
    m_isRadioChecked = checked;
    setRadioPicture(checked ? QStringLiteral("label_Sel.png") : QStringLiteral("label_Hov.png"));
}

void MultipleTagsLabel::setSearchHighlight(const QString &keyword, const QString &colour)
{
    m_textLabel->setTextFormat(Qt::RichText);
    m_textLabel->setText(TagSearchHighlight::build(m_text, keyword, colour));
}

void MultipleTagsLabel::clearSearchHighlight()
{
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setText(QString());
    m_textLabel->setText(m_text);
}

void MultipleTagsLabel::fitTextWidth(QLabel *label)
{
    if (!label || label->text().isEmpty())
        return;
    // Measured on the whole text, not on what the label shows: once elided,
    // the shorter text would otherwise shrink the tag on the next event.
    const QString text = label == m_textLabel && !m_text.isEmpty() ? m_text : label->text();
    const QFontMetrics metrics(label->font());
    int width = metrics.boundingRect(text).width();
    const int limit = m_maxTextWidth + 4;
    if (width > limit) {
        width = limit;
        const QString elided = metrics.elidedText(text, Qt::ElideRight, limit);
        if (label->text() != elided)
            label->setText(elided);
    }
    setFixedWidth(width + 54);
}

bool MultipleTagsLabel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_textLabel) {
        if (type == QEvent::Enter)
            setTextColour(kHoverColour);
        else if (type == QEvent::MouseButtonRelease)
            emit textHotSpotClicked();
        else if (m_textLabel->textFormat() != Qt::RichText && refitsOn(type))
            fitTextWidth(m_textLabel);
    } else if (watched == m_radioLabel) {
        if (type == QEvent::MouseButtonRelease) {
            m_isRadioChecked = !m_isRadioChecked;
            setRadioPicture(m_isRadioChecked ? QStringLiteral("label_Sel.png") : QStringLiteral("label_Hov.png"));
            emit radioHotSpotClicked(m_isRadioChecked);
        } else if (type == QEvent::Leave && !m_isRadioChecked) {
            setRadioPicture(QStringLiteral("label_nor.png"));
        } else if (type == QEvent::Enter && !m_isRadioChecked) {
            setRadioPicture(QStringLiteral("label_Hov.png"));
        }
    } else if (watched == this) {
        if (type == QEvent::Leave) {
            setTextColour(kNormalColour);
        } else if (type == QEvent::MouseButtonRelease) {
            const QPoint position = static_cast<QMouseEvent *>(event)->pos();
            if (!m_radioLabel->geometry().contains(position)) {
                m_isSelected = !m_isSelected;
                setBordered(m_isSelected);
                emit textHotSpotClicked();
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void MultipleTagsLabel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
