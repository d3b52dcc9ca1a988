/*
 * Draws one trunk down from the first box and along the bottom, with a rounded rise and an
 * arrowhead into each indexed box. setBranchIndexes only stores the indexes and requests no
 * repaint; that is up to the caller.
 */
#include "InheritChildSetLine.h"

#include "InheritChildSetInfo.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const int kNodeCentre = InheritChildSetInfo::kNodeWidth / 2;

}  // namespace

InheritChildSetLine::InheritChildSetLine(QWidget *parent)
    : QWidget(parent)
{
}

void InheritChildSetLine::setBranchIndexes(std::vector<int> indexes)
{
    m_indexes = std::move(indexes);
}

void InheritChildSetLine::paintEvent(QPaintEvent *)
{
    if (m_indexes.empty())
        return;
    QPainter painter(this);
    const QColor blue(53, 105, 244, 255);
    const QPen thin(blue, 1);
    painter.setPen(thin);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawEllipse(QRect(78, 0, 6, 6));
    // Arc angles count in sixteenths of a degree: starting at 180 degrees and running 90 more, the
    // curve joins (81, 48) to (93, 60).
    painter.drawArc(QRect(81, 36, 24, 24), 2880, 1440);
    painter.drawLine(81, 6, 81, 48);
    for (size_t i = 0; i < m_indexes.size(); ++i) {
        const int x = m_indexes[i] * InheritChildSetInfo::kPitch + kNodeCentre;
        painter.drawLine(x, 6, x, 48);
        // The first stretch starts where the trunk's curve ends, later ones where the previous
        // stretch ended: index 2 gives x = 665 and 93 to 653, index 3 gives x = 957 and 653 to
        // 945. This needs consecutive indexes starting at 2.
        painter.drawLine(i == 0 ? x - 572 : x - 304, 60, x - 12, 60);
        QPainterPath head;
        head.setFillRule(Qt::OddEvenFill);
        head.moveTo(x, 0);
        head.lineTo(x - 4, 6.96);
        head.lineTo(x + 4, 6.96);
        head.closeSubpath();
        painter.fillPath(head, QBrush(blue, Qt::SolidPattern));
        painter.setPen(QPen(blue, 3));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawArc(QRect(x - 24, 36, 24, 24), 4320, 1440);
        painter.setPen(thin);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
}
