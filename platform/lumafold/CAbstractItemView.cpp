#include "CAbstractItemView.h"

#include "CItemViewDelegate.h"

#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace Lumafold {

CAbstractItemView::CAbstractItemView(QWidget *parent)
    : QTreeView(parent)
    , m_delegate(new CItemViewDelegate(this))
{
    setMouseTracking(true);
    setItemDelegate(m_delegate);
    answerHeaderChanges();
}

void CAbstractItemView::setHeader(QHeaderView *header)
{
    QTreeView::setHeader(header);
    answerHeaderChanges();
}

// The tree answers a column's resize on a timer of no delay: a draw of the
// window waiting in the queue comes first, and everything right of the
// column is drawn again after it. The view's own width changing (with the
// window, or with the scroll bar coming and going) resizes the stretched
// column inside the view's placing of its parts, which places the cells'
// widgets too: then the resized columns are marked for the draw at once and
// the table is drawn once. Other resizes (by code, or dragged) go the tree's
// way, which places the cells first.
//
// The header also tells of its own hiding and showing: a page switched away
// from would place every cell widget of the view that has just gone out of
// sight. What the header asks while the view is hidden waits for the view's
// showing (the header's own showing asks first); a caller that needs the
// parts placed on a hidden view (a scroll to a row) still has them at once.
void CAbstractItemView::answerHeaderChanges()
{
    QHeaderView *head = header();
    if (!head)
        return;
    disconnect(head, SIGNAL(sectionResized(int,int,int)), this, SLOT(columnResized(int,int,int)));
    connect(head, &QHeaderView::sectionResized, this, &CAbstractItemView::noteColumnResized, Qt::UniqueConnection);
    disconnect(head, SIGNAL(geometriesChanged()), this, SLOT(updateGeometries()));
    connect(head, &QHeaderView::geometriesChanged, this, &CAbstractItemView::noteHeaderGeometries,
            Qt::UniqueConnection);
}

void CAbstractItemView::noteHeaderGeometries()
{
    if (isVisible())
        updateGeometries();
    else
        m_placingOwed = true;
}

void CAbstractItemView::noteColumnResized(int column, int oldSize, int newSize)
{
    if (!m_placing) {
        QTreeView::columnResized(column, oldSize, newSize);
        return;
    }
    const int x = columnViewportPosition(column);
    const int width = viewport()->width();
    const int height = viewport()->height();
    viewport()->update(isRightToLeft() ? QRect(0, 0, x + columnWidth(column), height)
                                       : QRect(x, 0, width - x, height));
}

QByteArray CAbstractItemView::backgroundKey() const
{
    QStyleOption option;
    option.initFrom(this);
    QByteArray key;
    const auto put = [&key](auto value) { key.append(reinterpret_cast<const char *>(&value), sizeof value); };
    put(option.rect.size());
    put(devicePixelRatioF());
    put(uint(option.state));
    put(int(option.direction));
    put(option.palette.cacheKey());
    put(style());
    return key;
}

bool CAbstractItemView::backgroundCoversView() const
{
    if (!testAttribute(Qt::WA_StyledBackground) || width() <= 0 || height() <= 0)
        return false;
    // The background drawn as Qt draws it before the view's paint, on
    // nothing, a band of lines at a time into a picture kept for it (a
    // picture of the whole view costs more in fresh memory than drawing
    // it): opaque where every pixel is.
    const qreal ratio = devicePixelRatioF();
    const int wide = int(std::ceil(width() * ratio));
    const int high = int(std::ceil(height() * ratio));
    constexpr int kBandLines = 64;
    static QImage band;
    if (band.width() < wide || band.height() < kBandLines)
        band = QImage(std::max(wide, band.width()), kBandLines, QImage::Format_ARGB32_Premultiplied);
    QStyleOption option;
    option.initFrom(this);
    for (int top = 0; top < high; top += kBandLines) {
        const int lines = std::min(kBandLines, high - top);
        band.setDevicePixelRatio(1);
        band.fill(Qt::transparent);
        {
            QPainter painter(&band);
            painter.setClipRect(0, 0, wide, lines);
            painter.translate(0, -top);
            painter.scale(ratio, ratio);
            style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        }
        QRgb all = 0xffffffff;
        for (int y = 0; y < lines; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(band.constScanLine(y));
            for (int x = 0; x < wide; ++x)
                all &= line[x];
        }
        if (qAlpha(all) != 255)
            return false;
    }
    return true;
}

const CAbstractItemView::BackgroundLook *CAbstractItemView::lookOf(const QByteArray &key) const
{
    const auto known = std::find_if(m_backgroundLooks.cbegin(), m_backgroundLooks.cend(),
                                    [&key](const BackgroundLook &look) { return look.key == key; });
    return known != m_backgroundLooks.cend() ? &*known : nullptr;
}

void CAbstractItemView::noteBackground()
{
    if (!isVisible())
        return;
    const QByteArray key = backgroundKey();
    if (key == m_backgroundKey)
        return;
    m_backgroundKey = key;
    // The looks of the states the view goes through (hovered, focused,
    // the window active or not) are decided once each. A look not seen yet
    // is drawn the usual way until it is decided, after the event that
    // brought it: deciding draws the whole background once.
    const BackgroundLook *known = lookOf(key);
    setOwnBackground(known && known->covers);
    if (!known && !m_decidingBackground) {
        m_decidingBackground = true;
        QMetaObject::invokeMethod(this, &CAbstractItemView::decideBackground, Qt::QueuedConnection);
    }
}

void CAbstractItemView::decideBackground()
{
    m_decidingBackground = false;
    if (!isVisible())
        return;
    const QByteArray key = backgroundKey();
    const BackgroundLook *known = lookOf(key);
    bool covers = false;
    if (known) {
        covers = known->covers;
    } else {
        covers = backgroundCoversView();
        if (m_backgroundLooks.size() >= 8)
            m_backgroundLooks.removeFirst();
        m_backgroundLooks.append({key, covers});
    }
    m_backgroundKey = key;
    setOwnBackground(covers);
}

void CAbstractItemView::setOwnBackground(bool own)
{
    if (own != m_ownBackground) {
        m_ownBackground = own;
        setAttribute(Qt::WA_OpaquePaintEvent, own);
    }
}

bool CAbstractItemView::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && m_ownBackground) {
        // A change of state no event told of: decided anew. Qt has left
        // out what lies under the view for this draw; where the view no
        // longer covers it, that is drawn again next.
        if (backgroundKey() != m_backgroundKey) {
            noteBackground();
            if (!m_ownBackground && parentWidget())
                parentWidget()->update(geometry());
        }
        // As Qt draws a styled background before the view's paint.
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
    const bool handled = QTreeView::event(event);
    if (event->type() == QEvent::Show && m_placingOwed)
        updateGeometries();
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::Polish:
        m_backgroundKey.clear();
        m_backgroundLooks.clear();
        noteBackground();
        break;
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::LayoutDirectionChange:
        noteBackground();
        break;
    default:
        break;
    }
    return handled;
}

void CAbstractItemView::updateGeometries()
{
    m_placingOwed = false;
    const QScopedValueRollback<bool> placing(m_placing, true);
    QTreeView::updateGeometries();
}

void CAbstractItemView::showGridLine(bool show)
{
    m_gridLineShown = show;
    viewport()->update();
}

void CAbstractItemView::setGridLineColor(const QColor &colour)
{
    m_gridLineColor = colour;
    viewport()->update();
}

void CAbstractItemView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    emit signalMouseMove(indexAt(event->pos()));
}

void CAbstractItemView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                    const QVector<int> &roles)
{
    // No roles named: anything may have changed.
    const bool drawn = roles.isEmpty() || std::any_of(roles.cbegin(), roles.cend(), [this](int role) {
                           return !m_undrawnRoles.contains(role);
                       });
    if (drawn)
        QTreeView::dataChanged(topLeft, bottomRight, roles);
}

void CAbstractItemView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    if (!m_gridLineShown)
        return;

    // One-pixel lines along the pixel grid, filled as rectangles: the same
    // pixels as a cosmetic pen's lines, which the raster engine draws a pixel
    // at a time (a table's lines took a screen change a tenth of its time).
    // Under a scaling transform the pen's lines keep their one pixel.
    const bool alongPixels = painter->transform().type() <= QTransform::TxTranslate;
    painter->save();
    painter->setPen(QPen(m_gridLineColor, 0));
    const auto line = [&](int x1, int y1, int x2, int y2) {
        if (alongPixels)
            painter->fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), m_gridLineColor);
        else
            painter->drawLine(x1, y1, x2, y2);
    };
    const QRect row = option.rect;
    line(row.left(), row.bottom(), row.right(), row.bottom());
    // A row whose first column spans the width (a nested widget) has no
    // column separators.
    if (!isFirstColumnSpanned(index.row(), index.parent())) {
        const QHeaderView *head = header();
        for (int visual = 0; visual < head->count(); ++visual) {
            const int logical = head->logicalIndex(visual);
            if (head->isSectionHidden(logical))
                continue;
            const int x = head->sectionViewportPosition(logical) + head->sectionSize(logical) - 1;
            if (x >= row.left() && x <= row.right())
                line(x, row.top(), x, row.bottom());
        }
    }
    painter->restore();
}

} // namespace Lumafold
