#include "tags/AIMultipleShowFrame.h"
#include "tags/QFlowLayout.h"

#include "CScrollArea.h"

#include <QVBoxLayout>

#include <algorithm>

AIMultipleShowFrame::AIMultipleShowFrame(QWidget *parent)
    : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AIMultipleShowFrame"));
    resize(400, 300);
    setWindowTitle(tr("AIMultipleShowFrame"));
    initUi();
}

void AIMultipleShowFrame::initUi()
{
    setObjectName(QStringLiteral("AIMultipleShowFrame"));
    setStyleSheet(QStringLiteral("QFrame#AIMultipleShowFrame{background-color: #F3F5FC}"));
    m_contentFrame = new QFrame(this);
    m_flowLayout = new QFlowLayout(m_contentFrame, 0, 12, 12);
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

QWidget *AIMultipleShowFrame::showParent() const
{
    return m_contentFrame;
}

void AIMultipleShowFrame::addShowWidget(QWidget *widget, const QVariant &value)
{
    // Only a widget already held is looked for in the list and the layout:
    // a panel adds thousands of new ones in a row.
    if (m_members.contains(widget)) {
        for (int i = m_widgets.size() - 1; i >= 0; --i) {
            if (m_widgets.at(i).first == widget)
                m_widgets.removeAt(i);
        }
        m_flowLayout->removeWidget(widget);
    }
    m_members.insert(widget);
    m_widgets.append(qMakePair(widget, value));
    m_flowLayout->addWidget(widget);
    // Measured once the caller has added all its widgets: measuring after
    // each of thousands would walk the whole flow every time.
    if (!m_heightUpdatePending) {
        m_heightUpdatePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_heightUpdatePending = false;
                updateHeight();
            },
            Qt::QueuedConnection);
    }
}

void AIMultipleShowFrame::clearShowWidgets()
{
    // From the end: taking the first of thousands of items each time would
    // shift the rest every time.
    for (int i = m_flowLayout->count() - 1; i >= 0; --i) {
        QLayoutItem *item = m_flowLayout->takeAt(i);
        if (item && item->widget())
            item->widget()->hide();
        delete item;
    }
}

void AIMultipleShowFrame::refreshShowWidgets()
{
    if (m_widgets.isEmpty())
        return;
    clearShowWidgets();
    for (const auto &entry : m_widgets)
        m_flowLayout->addWidget(entry.first);
}

int AIMultipleShowFrame::contentHeight() const
{
    return m_flowLayout ? m_flowLayout->heightForWidth(width()) : 0;
}

void AIMultipleShowFrame::updateHeight()
{
    const int need = contentHeight();
    if (need > std::max(m_maxHeight, height())) {
        m_contentFrame->setFixedHeight(need);
        m_scrollArea->updateGeometry();
    }
}
