/*
 * Places version boxes side by side at a fixed pitch and draws the links between them.
 * setChildVersions rebuilds the boxes, sizes the frame and passes the branch positions to the
 * InheritChildSetLine child, while paintEvent draws the straight arrow itself. The branch widget
 * is outside the layout, so resizeEvent positions it.
 */
#include "InheritChildSetInfo.h"

#include "InheritChildSetLine.h"
#include "InheritSetInfo.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

InheritChildSetInfo::InheritChildSetInfo(QWidget *parent)
    : QFrame(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    m_branches = new InheritChildSetLine(this);
}

void InheritChildSetInfo::clearChildren()
{
    while (!m_nodes.isEmpty()) {
        QWidget *node = m_nodes.takeFirst();
        m_layout->removeWidget(node);
        delete node;
    }
}

void InheritChildSetInfo::setChildVersions(std::vector<InheritVerInfo> versions)
{
    clearChildren();
    m_versions = versions;
    const int n = static_cast<int>(versions.size());
    if (n == 0)
        return;
    // n boxes have n - 1 gaps, hence one kSpacing less: three versions give 292 * 3 - 130 = 746
    // pixels.
    setFixedSize(kPitch * n - kSpacing, 250);
    for (const InheritVerInfo &info : versions) {
        auto *node = new InheritSetInfo(this);
        node->setVersionInfo(info);
        m_layout->addWidget(node);
        m_nodes.append(node);
    }
    std::vector<int> indexes;
    // Box 1 has the straight arrow, so branches begin at index 2; four versions give 2 and 3.
    for (int i = 2; i < n; ++i)
        indexes.push_back(i);
    m_branches->setBranchIndexes(indexes);
    update();
}

void InheritChildSetInfo::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The 73 pixel boxes sit centred in the 250 pixel height, from 88 to 160, so 125 + 36 = 161
    // starts right under them.
    m_branches->setGeometry(0, height() / 2 + 36, width(), 70);
}

void InheritChildSetInfo::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_versions.size() < 2)
        return;
    QPainter painter(this);
    const QColor blue(53, 105, 244, 255);
    painter.setPen(QPen(blue, 1));
    // The arrow spans the gap from 162, where the first box ends, to the second box at 292.
    painter.drawEllipse(QRect(162, 125, 6, 6));
    painter.drawLine(168, 128, 285, 128);
    QPainterPath head;
    head.setFillRule(Qt::OddEvenFill);
    head.moveTo(285.04, 124);
    head.lineTo(292, 128);
    head.lineTo(285.04, 132);
    head.closeSubpath();
    painter.fillPath(head, QBrush(blue, Qt::SolidPattern));
}
