#include "hub/widgets/PCFilePreviewView.h"

#include <QScrollBar>
#include <QStyle>

namespace ShareWidget {

PCFilePreviewView::PCFilePreviewView(QWidget *parent)
    : NormalList(parent)
{
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setSpacing(0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip is as high as its thumbnails and pages with its arrows: a
    // scroll bar would cover their lower part.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    applyStyleSheet();
}

void PCFilePreviewView::setItemSize(int width, int height, int spacing)
{
    m_itemWidth = width;
    m_itemHeight = height;
    m_spacing = spacing;
    applyStyleSheet();
}

void PCFilePreviewView::applyStyleSheet()
{
    setStyleSheet(QStringLiteral("QListView{background: transparent;border: none;font: 14px; background : "
                                 "transparent;}QListView::item{width : %1px; height: %2px;border-radius:5px;}")
                      .arg(m_itemWidth + m_spacing)
                      .arg(m_itemHeight + m_spacing));
    style()->unpolish(this);
    style()->polish(this);
    // The cells' size comes from the style sheet; lay the items out again.
    scheduleDelayedItemsLayout();
    update();
}

void PCFilePreviewView::onUpdateMoive()
{
    viewport()->update();
}

} // namespace ShareWidget
