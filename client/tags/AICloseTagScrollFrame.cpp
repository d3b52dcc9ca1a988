/*
 * Lays out closable tag chips in rows inside a scroll area. m_labels pairs a chip with the
 * caller's value, and its order is the order on screen. Adding, removing and closing change that
 * list and then call relayoutLabels, which fits the content width, has updateHeight set the
 * heights from contentHeight, and places the chips; a resize takes the same path. The wrap rule
 * stands in both contentHeight and relayoutLabels, so a change to one needs the same change in the
 * other.
 */
#include "tags/AICloseTagScrollFrame.h"

#include "CLabelWidget.h"
#include "CScrollArea.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <new>

AICloseTagScrollFrame::AICloseTagScrollFrame(QWidget *parent)
    : QFrame(parent)
{
    initUi();
}

void AICloseTagScrollFrame::initUi()
{
    m_contentFrame = new QFrame(this);
    m_contentFrame->setObjectName(QStringLiteral("ScrollContentFrame"));
    m_contentFrame->setStyleSheet(QStringLiteral("QFrame#ScrollContentFrame{background-color: #F3F5FC}"));
    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout;
    m_scrollArea->setWidget(m_contentFrame);
    m_scrollArea->setMinimumSize(0, 0);
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
}

QList<Lumafold::CLabelWidget *> AICloseTagScrollFrame::labels() const
{
    QList<Lumafold::CLabelWidget *> list;
    for (const auto &entry : m_labels)
        list.append(entry.first);
    return list;
}

// Needs a valid index. The chip is hidden at once but deleted later, because onCloseLabel gets
// here from the chip's own signal and the object must outlive that call.
void AICloseTagScrollFrame::takeEntry(int index)
{
    if (Lumafold::CLabelWidget *label = m_labels.at(index).first) {
        label->hide();
        label->deleteLater();
    }
    m_labels.removeAt(index);
}

// Texts stay unique: a chip with exactly this text is removed first, and the new one goes to the
// end with the new value.
void AICloseTagScrollFrame::addLabel(const QString &text, const QVariant &value)
{
    for (int i = 0; i < m_labels.size(); ++i) {
        if (m_labels.at(i).first && m_labels.at(i).first->labelContent() == text) {
            takeEntry(i);
            break;
        }
    }
    auto *label = new (std::nothrow) Lumafold::CLabelWidget(m_contentFrame);
    if (!label)
        return;
    label->setFixedHeight(m_labelHeight);
    label->setColorMode(Lumafold::CLabelWidget::CustomColorMode);
    label->setCustomColor(QColor(QStringLiteral("#3569F4")));
    // Style sheets write the namespace separator as two dashes.
    label->setStyleSheet(QStringLiteral("Lumafold--CLabelWidget{border-radius:4px;}"));
    label->setLabelText(QString(), text);
    label->adjustSize();
    connect(label, &Lumafold::CLabelWidget::sigLabelWidgetClose, this, &AICloseTagScrollFrame::onCloseLabel);
    m_labels.append(qMakePair(label, value));
    label->show();
    relayoutLabels();
}

void AICloseTagScrollFrame::removeLabel(const QVariant &value)
{
    for (int i = 0; i < m_labels.size(); ++i) {
        if (m_labels.at(i).first && m_labels.at(i).second == value) {
            takeEntry(i);
            break;
        }
    }
    relayoutLabels();
}

// Values may repeat, since addLabel compares only texts. The search runs from the end and returns
// the newest match, while removeLabel takes the oldest.
Lumafold::CLabelWidget *AICloseTagScrollFrame::findLabel(const QVariant &value) const
{
    for (int i = m_labels.size() - 1; i >= 0; --i) {
        if (m_labels.at(i).second == value)
            return m_labels.at(i).first;
    }
    return nullptr;
}

// Compares what follows the first slash, if there is one: "animal/cat" matches "cat" but not
// "animal/cat", and "a/b/c" matches "b/c".
bool AICloseTagScrollFrame::containsLabelText(const QString &text) const
{
    if (text.isEmpty())
        return false;
    for (const auto &entry : m_labels) {
        if (!entry.first)
            continue;
        QString comparable = entry.first->labelContent();
        const int slash = comparable.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            comparable = comparable.mid(slash + 1);
            if (comparable.isEmpty())
                continue;
        }
        if (comparable == text)
            return true;
    }
    return false;
}

// Zero and negative heights are ignored; chips already made keep their height.
void AICloseTagScrollFrame::setLabelHeight(int height)
{
    if (height > 0)
        m_labelHeight = height;
}

void AICloseTagScrollFrame::onCloseLabel(Lumafold::CLabelWidget *label)
{
    if (!label)
        return;
    for (int i = 0; i < m_labels.size(); ++i) {
        if (m_labels.at(i).first == label) {
            const QVariant value = m_labels.at(i).second;
            // Sent while the entry is still listed, so a directly connected slot can find it.
            // Index i is used again afterwards, so slots must leave the list unchanged.
            emit siglabelClosed(value);
            takeEntry(i);
            break;
        }
    }
    relayoutLabels();
}

// Starts at 24 for the first row and adds a chip height plus spacing per further row. With width
// 200, spacing 8 both ways and chips 24 high and 90, 90 and 60 wide, the row grows to 90, then
// 188; 256 exceeds 200, so the third chip wraps and the result is 24 + 32 = 56.
int AICloseTagScrollFrame::contentHeight() const
{
    const int available = m_contentFrame->width();
    int height = 24;
    int rowWidth = 0;
    for (const auto &entry : m_labels) {
        const QWidget *label = entry.first;
        if (!label)
            continue;
        if (rowWidth == 0) {
            rowWidth = label->width();
        } else if (rowWidth + m_hSpacing + label->width() > available) {
            height += label->height() + m_vSpacing;
            rowWidth = label->width();
        } else {
            rowWidth += m_hSpacing + label->width();
        }
    }
    return height;
}

// A negative m_maxHeight means no limit. From height 24, a need of 56 under a limit of 100 sets
// both heights to 56; under a limit of 40 the frame gets 40 and the content 56, so it scrolls. A
// need that fits the current height leaves that height, also after chips are removed.
void AICloseTagScrollFrame::updateHeight()
{
    const int need = contentHeight();
    const int current = height();
    int visible = current;
    int content = current;
    if (need > current && (m_maxHeight < 0 || need <= m_maxHeight)) {
        visible = need;
        content = need;
    } else if (need > current) {
        visible = m_maxHeight;
        content = need;
    }
    m_contentFrame->setFixedHeight(content);
    m_scrollArea->setFixedHeight(visible);
    setFixedHeight(visible);
    m_scrollArea->updateGeometry();
}

void AICloseTagScrollFrame::relayoutLabels()
{
    if (m_labels.isEmpty())
        return;
    // The chips wrap at the visible width. The scroll area sizes its widget
    // only on its own resize events, which a hidden frame gets after ours.
    int visibleWidth = m_scrollArea->contentsRect().width();
    if (m_scrollArea->verticalScrollBar()->isVisible())
        visibleWidth -= m_scrollArea->verticalScrollBar()->width();
    if (visibleWidth > 0 && m_contentFrame->width() != visibleWidth)
        m_contentFrame->resize(visibleWidth, m_contentFrame->height());
    // contentHeight wraps at the content frame's width, so that width must be set before this
    // call.
    updateHeight();
    const int available = m_contentFrame->width();
    QPoint position(0, 0);
    for (const auto &entry : m_labels) {
        QWidget *label = entry.first;
        if (!label)
            continue;
        if (position != QPoint(0, 0)) {
            if (position.x() + m_hSpacing + label->width() > available)
                position = QPoint(0, position.y() + label->height() + m_vSpacing);
            else
                position.setX(position.x() + m_hSpacing);
        }
        label->setGeometry(QRect(position, label->size()));
        position = QPoint(label->geometry().right(), label->geometry().top());
    }
}

void AICloseTagScrollFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    relayoutLabels();
}
