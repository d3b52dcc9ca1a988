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

void AIMultipleShowFrame::addShowWidget(QWidget *widget, const QVariant &value)
{
    for (int i = m_widgets.size() - 1; i >= 0; --i) {
        if (m_widgets.at(i).first == widget)
            m_widgets.removeAt(i);
    }
    m_widgets.append(qMakePair(widget, value));
    m_flowLayout->removeWidget(widget);
    m_flowLayout->addWidget(widget);
    updateHeight();
}

void AIMultipleShowFrame::clearShowWidgets()
{
    while (m_flowLayout->count() > 0) {
        QLayoutItem *item = m_flowLayout->itemAt(0);
        QWidget *widget = item ? item->widget() : nullptr;
        if (widget) {
            m_flowLayout->removeWidget(widget);
            widget->hide();
        } else {
            delete m_flowLayout->takeAt(0);
        }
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
