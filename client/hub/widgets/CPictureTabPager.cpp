#include "hub/widgets/CPictureTabPager.h"

#include "hub/widgets/CPictureTableChildPage.h"
#include "hub/widgets/WidgetResources.h"

#include "CIconPushButton.h"

#include <algorithm>

namespace {
constexpr int kArrowWidth = 30;
}

CPictureTabPager::CPictureTabPager(QWidget *parent)
    : QWidget(parent)
{
    initWidgetResources();
    m_pTable = new CPictureTableChildPage(this);
    m_pPrePageBtn = new Lumafold::CIconPushButton(this);
    m_pPrePageBtn->setObjectName(QStringLiteral("PictureTabPagerPrePage"));
    m_pNextPageBtn = new Lumafold::CIconPushButton(this);
    m_pNextPageBtn->setObjectName(QStringLiteral("PictureTabPagerNextPage"));
    setArrowStyle(1);
    connect(m_pTable, &CPictureTableChildPage::sigchangePicIndex, this, &CPictureTabPager::HandleChangePicIndex);
    connect(m_pPrePageBtn, &QPushButton::clicked, this, &CPictureTabPager::HandlePrePage);
    connect(m_pNextPageBtn, &QPushButton::clicked, this, &CPictureTabPager::HandleNextPage);
}

void CPictureTabPager::setArrowStyle(int style)
{
    if (!m_pPrePageBtn || !m_pNextPageBtn)
        return;
    const bool light = style == 1;
    m_pPrePageBtn->setIcon(QIcon(light ? QStringLiteral(":/picture/Resources/picture/common_angle_left_sm.svg")
                                       : QStringLiteral(":/picture/Resources/picture/common_angle_left_sm_white.svg")));
    m_pNextPageBtn->setIcon(
        QIcon(light ? QStringLiteral(":/picture/Resources/picture/common_angle_right_sm.svg")
                    : QStringLiteral(":/picture/Resources/picture/common_angle_right_sm_white.svg")));
    const QString rule = light ? QStringLiteral("border: none;") : QStringLiteral("border: 1px solid rgba(255,255,255,76);");
    m_pPrePageBtn->setStyleSheet(QStringLiteral("Lumafold--CPushButton#PictureTabPagerPrePage{%1}").arg(rule));
    m_pNextPageBtn->setStyleSheet(QStringLiteral("Lumafold--CPushButton#PictureTabPagerNextPage{%1}").arg(rule));
    m_pPrePageBtn->setIconSize(m_pPrePageBtn->size());
    m_pNextPageBtn->setIconSize(m_pNextPageBtn->size());
}

void CPictureTabPager::setPageSize(int n)
{
    m_nPageSize = std::min(n, CPictureTableChildPage::kMaxCells);
    m_pTable->setCount(n);
}

void CPictureTabPager::setPagerEnabled(bool on)
{
    m_bPagerEnabled = on;
    m_pPrePageBtn->setEnabled(on);
    m_pNextPageBtn->setEnabled(on);
    m_pTable->setShowSelection(on);
}

int CPictureTabPager::currentIndex() const
{
    return m_nPageMode == 1 ? (m_nCurPage - 1) * m_nPageSize + m_nCurInPage : m_nCurInPage;
}

void CPictureTabPager::setPicList(const std::vector<std::string> &paths)
{
    m_picList = paths;
    if (m_nPageMode == 1) {
        m_nTotal = int(m_picList.size());
        m_nPageCount = m_nPageSize > 0 ? (m_nTotal + m_nPageSize - 1) / m_nPageSize : 0;
        m_nCurPage = m_nPageCount > 0 ? 1 : 0;
    }
    showPage();
}

void CPictureTabPager::fillCells(int base)
{
    for (int i = 0; i < m_nPageSize; ++i) {
        const size_t at = size_t(base + i);
        m_pTable->setCellPicture(i, at < m_picList.size() ? m_picList[at] : std::string());
    }
}

void CPictureTabPager::updateArrows()
{
    // A disabled pager keeps its arrows disabled whatever page it shows.
    m_pPrePageBtn->setEnabled(m_bPagerEnabled && m_nCurPage != 1);
    m_pNextPageBtn->setEnabled(m_bPagerEnabled && m_nCurPage != m_nPageCount);
}

void CPictureTabPager::showPage()
{
    if (m_nPageMode == 1) {
        const int base = (m_nCurPage - 1) * m_nPageSize;
        if (base < 0) {
            m_pTable->clearCells();
            return;
        }
        fillCells(base);
        m_pTable->setSelectedIndex(0);
        updateArrows();
        m_nCurInPage = 0;
        emit changeShowPicIndex(base);
        return;
    }
    fillCells(0);
    m_nCurInPage = 0;
    emit changeShowPicIndex(0);
}

void CPictureTabPager::setCurrentIndex(int index, bool notify)
{
    if (!m_pTable || index < 0 || size_t(index) >= m_picList.size() || m_nPageSize <= 0)
        return;
    if (m_nPageMode == 1) {
        m_nCurPage = index / m_nPageSize + 1;
        m_nCurInPage = index % m_nPageSize;
        fillCells((m_nCurPage - 1) * m_nPageSize);
        m_pTable->setSelectedIndex(m_nCurInPage);
        updateArrows();
        if (notify)
            emit changeShowPicIndex(index);
        return;
    }
    if (index < m_nPageSize) {
        m_pTable->setSelectedIndex(index);
        m_nCurInPage = index;
        if (notify)
            emit changeShowPicIndex(index);
    }
}

void CPictureTabPager::clearPicList()
{
    m_picList.clear();
    m_nTotal = 0;
    m_nPageCount = 0;
    m_nCurPage = 0;
    for (int i = 0; i < m_nPageSize; ++i)
        m_pTable->setCellPicture(i, std::string());
}

void CPictureTabPager::HandleChangePicIndex(int index)
{
    m_nCurInPage = index;
    emit changeShowPicIndex(currentIndex());
}

void CPictureTabPager::HandlePrePage()
{
    if (m_nPageMode != 1) {
        emit prePage();
        return;
    }
    if (m_nCurPage > 1) {
        --m_nCurPage;
        showPage();
    }
}

void CPictureTabPager::HandleNextPage()
{
    if (m_nPageMode != 1) {
        emit nextPage();
        return;
    }
    if (m_nCurPage < m_nPageCount) {
        ++m_nCurPage;
        showPage();
    }
}

void CPictureTabPager::selectPrevPic()
{
    if (m_nCurInPage > 0) {
        --m_nCurInPage;
        m_pTable->setSelectedIndex(m_nCurInPage);
        emit changeShowPicIndex(currentIndex());
        return;
    }
    HandlePrePage();
}

void CPictureTabPager::selectNextPic()
{
    if (m_nPageMode == 1) {
        const int next = currentIndex() + 1;
        if (next >= int(m_picList.size()))
            return;
        if (m_nCurInPage < m_nPageSize - 1) {
            ++m_nCurInPage;
            m_pTable->setSelectedIndex(m_nCurInPage);
            emit changeShowPicIndex(next);
        } else {
            HandleNextPage();
        }
        return;
    }
    if (m_nCurInPage < m_nPageSize - 1) {
        ++m_nCurInPage;
        m_pTable->setSelectedIndex(m_nCurInPage);
        emit changeShowPicIndex(m_nCurInPage);
    } else {
        HandleNextPage();
    }
}

void CPictureTabPager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_pTable->setGeometry(kArrowWidth, 0, w - 2 * kArrowWidth, h);
    m_pPrePageBtn->setGeometry(0, 2, kArrowWidth, h - 4);
    m_pNextPageBtn->setGeometry(w - kArrowWidth, 2, kArrowWidth, h - 4);
}
