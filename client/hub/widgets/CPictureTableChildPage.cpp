#include "hub/widgets/CPictureTableChildPage.h"

#include "hub/widgets/CPicSelectBtn.h"

#include <QPainter>

#include <algorithm>

CPictureTableChildPage::CPictureTableChildPage(QWidget *parent)
    : QWidget(parent)
{
}

void CPictureTableChildPage::setCount(int n)
{
    // Cells already made are kept (and only moved); more are added as needed.
    m_nCount = std::clamp(n, 0, kMaxCells);
    for (int i = 0; i < m_nCount; ++i) {
        if (m_cells[i])
            continue;
        auto *cell = new CPicSelectBtn(this);
        cell->setIndex(i);
        connect(cell, &CPicSelectBtn::sigSelectPic, this, &CPictureTableChildPage::HandleChangePinIndex);
        m_cells[i] = cell;
        cell->show();
    }
    for (int i = m_nCount; i < kMaxCells; ++i) {
        if (m_cells[i])
            m_cells[i]->hide();
    }
    placeCells();
    m_nSelected = 0;
    update();
}

CPicSelectBtn *CPictureTableChildPage::cell(int i) const
{
    return (i >= 0 && i < kMaxCells) ? m_cells[i] : nullptr;
}

void CPictureTableChildPage::setCellPicture(int i, std::string path)
{
    if (i >= 0 && i < m_nCount && m_cells[i])
        m_cells[i]->setPicPath(std::move(path));
}

void CPictureTableChildPage::clearCells()
{
    for (CPicSelectBtn *cell : m_cells) {
        if (cell)
            cell->setPicPath(std::string());
    }
    m_nSelected = -1;
    update();
}

void CPictureTableChildPage::setSelectedIndex(int i)
{
    m_nSelected = i;
    update();
}

void CPictureTableChildPage::setShowSelection(bool show)
{
    m_bShowSelection = show;
    update();
}

void CPictureTableChildPage::HandleChangePinIndex(int index)
{
    if (index == m_nSelected)
        return;
    m_nSelected = index;
    update();
    emit sigchangePicIndex(index);
}

void CPictureTableChildPage::placeCells()
{
    if (m_nCount <= 0)
        return;
    const int w = width() / m_nCount;
    const int r = width() % m_nCount;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_cells[i])
            m_cells[i]->setGeometry(w * i + r / 2 + 2, 2, w - 4, height() - 4);
    }
}

void CPictureTableChildPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCells();
}

void CPictureTableChildPage::paintEvent(QPaintEvent * /*event*/)
{
    if (m_nCount <= 0 || m_nSelected < 0 || m_nSelected >= m_nCount || !m_bShowSelection)
        return;
    const int w = width() / m_nCount;
    const int r = width() % m_nCount;
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 255, 255), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(w * m_nSelected + r / 2 + 1, 1, w - 2, height() - 2);
}
