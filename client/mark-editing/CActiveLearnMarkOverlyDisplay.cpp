/*
 * Paints the marks of the overlay with their captions and keeps the panel that lists the labels of
 * the mark in edit. A paint pass gathers the existing marks with a state and a caption size, has
 * the captions placed clear of the panel, then draws shapes, pointer hint and crosshair in that
 * order. The mark in edit is drawn from its own copy in m_marks, while its list entry is skipped.
 * Panel and captions build their texts through the same row builder, and deleting a panel row has
 * to change both the edited copy and the list entry.
 */
#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CActiveLearnMarkOverlyInternal.h"

#include "mark-editing/CMarkLabelTips.h"
#include "mark-editing/MarkCaptionPlacement.h"

#include "hub/CDataCenter.h"

#include "CScrollArea.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Distance from the top of one text row to the next. A row is filled 24 pixels high, which leaves
// a gap of 2, so a block of n rows measures n * 26 - 2: one row gives 24, four rows give 102.
const int kRowHeight = 26;

}  // namespace

// ---- Tag tip panel ------------------------------------------------------------------------

void CActiveLearnMarkOverly::showTagTip(int left, int top, const _MarkLabel_ &tag, bool rebuild)
{
    // The panel describes a single mark, so it gives way as soon as Ctrl is held or a multiple
    // selection exists.
    if (m_ctrlHeld || !m_selection.empty()) {
        hideTagTip();
        return;
    }
    if (!editedValid())
        return;
    const std::vector<TextRow> rows = buildTextRows(tag, m_markFont);
    if (rows.empty() || m_toolType != 2) {
        hideTagTip();
        return;
    }
    int widest = 0;
    for (const TextRow &row : rows)
        widest = std::max(widest, row.width);
    // Name row plus one row per item, capped at four rows: no items give 24 pixels, one item gives
    // 50, three or more give 102. Captions use the same formula in captionSize, so the two must be
    // changed together.
    const int blockHeight = std::min(static_cast<int>(tag.labelItems.size()) + 1, 4) * kRowHeight - 2;
    const int blockWidth = widest + 38;
    const QPoint at = textBlockPosition(left, top, blockWidth, blockHeight);
    m_scrollArea->resize(blockWidth + 24, blockHeight);
    m_scrollArea->move(at);
    m_scrollArea->show();
    m_scrollArea->raise();
    if (rebuild) {
        clearTagTipRows();
        // The loop index becomes the row's own index, and row 0, the label name, gets mode 1 while
        // item rows get mode 2. SlotDeleteScorllAreaTag relies on this numbering to tell the whole
        // mark from a single item.
        for (size_t k = 0; k < rows.size(); ++k)
            addTagTipRow(static_cast<int>(k), k == 0 ? 1 : 2, rows[k].text, rows[k].item);
    }
}

void CActiveLearnMarkOverly::refreshTagTip()
{
    if (m_ctrlHeld || !m_selection.empty()) {
        hideTagTip();
        return;
    }
    // Refreshes a panel that is already open and does not open a closed one. The rows are rebuilt
    // because the label itself may have changed.
    if (m_scrollArea->isVisible() && editedValid()) {
        const QPoint anchor = currentTipAnchor();
        showTagTip(anchor.x(), anchor.y(), editedTag(), true);
    }
}

void CActiveLearnMarkOverly::clearTagTipRows()
{
    // A row may be the sender of the click being handled: it goes later.
    for (CMarkLabelTips *row : m_tipRows) {
        m_tipLayout->removeWidget(row);
        // Deletion waits for the event loop, so the row is hidden now; otherwise it would stay
        // visible among the new rows until then.
        row->hide();
        row->deleteLater();
    }
    m_tipRows.clear();
}

void CActiveLearnMarkOverly::addTagTipRow(int index, int mode, const QString &text, const _MarkLabelItem_ &item)
{
    // The scroll contents are the Qt parent and own the row; m_tipRows merely keeps pointers for
    // lookup, so a row must leave that list before it is deleted.
    auto *row = new CMarkLabelTips(m_scrollContents);
    row->setIndex(index);
    row->setDeleteMode(mode);
    row->setTagName(text.toStdString());
    row->setTagIds(item.labelTagSetId, item.labelTagItemId);
    connect(row, &CMarkLabelTips::deleteMarkIndex, this, &CActiveLearnMarkOverly::SlotDeleteScorllAreaTag);
    m_tipLayout->addWidget(row);
    // The panel is already on screen: a new child shows only when told to.
    row->show();
    m_tipRows.append(row);
}

// Handles the delete request of a panel row. The index is the number the row was given when built,
// not its place in m_tipRows, and it is not renumbered after a deletion: once row 1 of 0, 1, 2 is
// gone, row 2 sits at list position 1. That is why the row is searched for by index.
void CActiveLearnMarkOverly::SlotDeleteScorllAreaTag(int index, QString strTagID, QString strItemID)
{
    // Row 0 carries the label name and stands for the mark as a whole, so its rows are dropped and
    // the mark at curIndex is deleted instead of one item.
    if (index == 0)
        HandleDeleteSelectMark(m_marks.curIndex, QString(), QString());
    for (int i = 0; i < m_tipRows.size(); ++i) {
        CMarkLabelTips *row = m_tipRows[i];
        if (row->index() != index)
            continue;
        m_tipLayout->removeWidget(row);
        m_tipRows.removeAt(i);
        row->hide();
        // This row may have sent the signal being handled, so it must outlive this call and is
        // deleted later.
        row->deleteLater();
        HandleDeleteMark(index, strTagID, strItemID);
        const QPoint anchor = currentTipAnchor();
        // The clicked row is already gone and the others are still right, so no rebuild is asked
        // for; the call just fits size and position to the shorter label.
        showTagTip(anchor.x(), anchor.y(), editedTag(), false);
        return;
    }
}

void CActiveLearnMarkOverly::HandleDeleteSelectMark(int index, QString, QString)
{
    clearTagTipRows();
    deleteMarkAt(index);
}

// Removes one item, found by its set id and item id together, from the label of the mark in edit.
// The row index is not needed for that. Nothing is changed for data sets other than DATASET_BLEND.
void CActiveLearnMarkOverly::HandleDeleteMark(int, QString strTagID, QString strItemID)
{
    if (CDataCenter::instance()->getDataSetType() != DATASET_BLEND)
        return;
    _MarkLabel_ &tag = editedTag();
    const std::string tagId = strTagID.toStdString();
    const std::string itemId = strItemID.toStdString();
    for (auto item = tag.labelItems.begin(); item != tag.labelItems.end(); ++item) {
        if (item->labelTagSetId == tagId && item->labelTagItemId == itemId) {
            tag.labelItems.erase(item);
            // Erasing invalidates the iterator, so the loop has to end here; at most one matching
            // item is removed per call.
            break;
        }
    }
    // The edited copy and the list entry hold separate labels. Without this write-back the deleted
    // item would still be in the entry.
    if (validPosition(m_marks.curIndex)) {
        if (m_marks.shape == MARKTYPE_RECT)
            m_marks.rects[m_marks.curIndex].markLabel = tag;
        else
            m_marks.quads[m_marks.curIndex].markLabel = tag;
    }
    emit ChangeMark(true);
    update();
}

// ---- Painting -------------------------------------------------------------------------------

int CActiveLearnMarkOverly::markState(int position) const
{
    if (!m_selection.empty() || !m_highlight.empty()) {
        if (m_selection.count(position))
            return 3;
        return m_highlight.count(position) ? 2 : 1;
    }
    if (position == m_marks.curIndex)
        return 3;
    return position == m_hoverIndex ? 2 : 1;
}

// Collects what one paint pass draws, in painting order, with a caption place for each mark. The
// results point into the vectors and edit copies of m_marks, so they hold only until those lists
// change and must be used within the same pass.
std::vector<CActiveLearnMarkOverly::PaintedMark> CActiveLearnMarkOverly::paintedMarks(int editedState)
{
    std::vector<PaintedMark> marks;
    std::vector<markcaptions::Caption> captions;
    auto add = [&](PaintedMark mark, _MarkLabel_ &tag, const QRect &bounds, const QPoint &anchor) {
        // The name is filled in before the size is measured, because captionSize builds its rows
        // from this tag and an empty labelName yields no caption.
        fillMarkTagName(tag);
        // Both vectors grow together, one entry per mark, even when the caption size is empty. The
        // loop after placement pairs them by index.
        captions.push_back({bounds, anchor, captionSize(tag, mark.state)});
        marks.push_back(mark);
    };
    auto rectBounds = [this](const _MarkRect_ &rect) {
        return QRect(toPixel(std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2)),
                     toPixel(std::max(rect.x1, rect.x2), std::max(rect.y1, rect.y2)));
    };
    auto quadBounds = [this](const _MarkQuad_ &quad) {
        QRect bounds;
        // Takes in just the corners already placed. Starting from a null rectangle, the union with
        // the first 1 by 1 box is that box, so the origin does not creep into the bounds.
        for (int i = 0; i < quad.cornerCount && i < 4; ++i)
            bounds |= QRect(toPixel(quad.corners[i].x, quad.corners[i].y), QSize(1, 1));
        return bounds;
    };
    if (m_marks.shape == MARKTYPE_RECT) {
        for (int position = 0; position < static_cast<int>(m_marks.rects.size()); ++position) {
            _MarkRect_ &rect = m_marks.rects[position];
            // The entry flagged current has a live copy in editRect, which is added after the
            // loop. Drawing both would show the old position under the dragged one, and adding the
            // copy last puts it on top.
            if (!rect.exists || rect.current)
                continue;
            const QRect bounds = rectBounds(rect);
            add({&rect, nullptr, markState(position), Qt::SolidLine, QPoint()}, rect.markLabel, bounds,
                bounds.topLeft());
        }
        if (m_marks.editRect.exists) {
            const QRect bounds = rectBounds(m_marks.editRect);
            // An index of -1 means the rectangle is still being drawn and has no list entry yet,
            // hence the dotted outline.
            add({&m_marks.editRect, nullptr, editedState, m_marks.curIndex == -1 ? Qt::DotLine : Qt::SolidLine, QPoint()},
                m_marks.editRect.markLabel, bounds, bounds.topLeft());
        }
    } else if (m_marks.shape == MARKTYPE_QUAD) {
        for (int position = 0; position < static_cast<int>(m_marks.quads.size()); ++position) {
            _MarkQuad_ &quad = m_marks.quads[position];
            if (!quad.exists || quad.current)
                continue;
            add({nullptr, &quad, markState(position), Qt::SolidLine, QPoint()}, quad.markLabel, quadBounds(quad),
                tipAnchorOfQuad(quad));
        }
        if (m_marks.editQuad.exists)
            add({nullptr, &m_marks.editQuad, editedState, Qt::SolidLine, QPoint()}, m_marks.editQuad.markLabel,
                quadBounds(m_marks.editQuad), tipAnchorOfQuad(m_marks.editQuad));
    }
    // The tag tip panel of the selected mark stands where its caption would.
    std::vector<QRect> taken;
    if (m_scrollArea->isVisible())
        taken.push_back(m_scrollArea->geometry());
    const std::vector<QPoint> places = markcaptions::place(captions, size(), taken);
    m_captionRects.clear();
    for (size_t i = 0; i < marks.size(); ++i) {
        // Relies on one place per caption, in the order they were added.
        marks[i].caption = places[i];
        if (!captions[i].size.isEmpty())
            m_captionRects.emplace_back(places[i], captions[i].size);
    }
    return marks;
}

void CActiveLearnMarkOverly::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_noTarget)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The edited copy is not looked up through markState. It counts as selected unless a multiple
    // selection leaves it out: with 2 and 5 selected, a current index of 5 gives 3 and a current
    // index of 7 gives 1.
    const int editedState = m_selection.empty() ? 3 : (m_selection.count(m_marks.curIndex) ? 3 : 1);
    for (const PaintedMark &mark : paintedMarks(editedState)) {
        if (mark.rect)
            drawRectMark(painter, *mark.rect, mark.state, mark.style, mark.caption);
        else
            drawQuadMark(painter, *mark.quad, mark.state, mark.caption);
    }
    if (m_hintShown && !m_hintText.empty())
        drawHintBox(painter, QString::fromStdString(m_hintText), m_mouseX, m_mouseY, QColor(0, 0, 0, 178));
    // Works once: the flag suppresses the crosshair for a single paint and clears itself, so the
    // next paint draws it again.
    if (m_skipCrosshair) {
        m_skipCrosshair = false;
        return;
    }
    if (m_toolType == 1) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(255, 255, 255, 255), 1, Qt::DotLine));
        const QPoint at = toPixel(m_mouseX, m_mouseY);
        if (at.x() > 0 && at.x() < width())
            painter.drawLine(at.x(), 0, at.x(), height());
        if (at.y() > 0 && at.y() < height())
            painter.drawLine(0, at.y(), width(), at.y());
    }
}

void CActiveLearnMarkOverly::resizeEvent(QResizeEvent *)
{
    m_noTargetLabel->move((width() - m_noTargetLabel->width()) / 2, (height() - m_noTargetLabel->height()) / 2);
}

void CActiveLearnMarkOverly::drawRectMark(QPainter &painter, const _MarkRect_ &rect, int state, Qt::PenStyle style,
                                          const QPoint &captionAt)
{
    // The first six colours alternate outline and fill for states 1, 2 and 3, so state 2 takes
    // m_colours[2] and m_colours[3].
    const QColor outline[] = {m_colours[0], m_colours[2], m_colours[4]};
    const QColor fill[] = {m_colours[1], m_colours[3], m_colours[5]};
    const int widths[] = {2, 2, 3};
    painter.setPen(QPen(outline[state - 1], widths[state - 1], style));
    painter.setBrush(QBrush(fill[state - 1], Qt::SolidPattern));
    // While a rectangle is drawn or resized its corners may be swapped, so they are ordered here
    // before the width and height are taken.
    const QPoint topLeft = toPixel(std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2));
    const QPoint bottomRight = toPixel(std::max(rect.x1, rect.x2), std::max(rect.y1, rect.y2));
    const int w = bottomRight.x() - topLeft.x();
    const int h = bottomRight.y() - topLeft.y();
    painter.drawRect(topLeft.x(), topLeft.y(), w, h);
    drawMarkText(painter, captionAt, rect.markLabel, state);
    // Handles belong to a single selected mark in tool mode 2. Below 25 pixels in either direction
    // they are left out.
    if (m_toolType != 2 || state != 3 || !m_selection.empty() || w < 25 || h < 25)
        return;
    const int left = topLeft.x(), top = topLeft.y(), right = bottomRight.x(), bottom = bottomRight.y();
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    // Clockwise from the top left corner, so that position i matches anchor number i + 1 as
    // hitRectAnchor returns it. Reordering one list without the other would mark the wrong handle
    // as selected.
    const QPoint anchors[] = {{left, top},      {midX, top},   {right, top}, {right, midY},
                              {right, bottom}, {midX, bottom}, {left, bottom}, {left, midY}};
    for (int i = 0; i < 8; ++i) {
        const QImage &image = (m_editState == 6 && m_anchor == i + 1) ? m_anchorSelected : m_anchorNormal;
        painter.drawImage(anchors[i].x() - image.width() / 2, anchors[i].y() - image.height() / 2, image);
    }
}

// Draws a quad according to how many corners are placed. Below four, the corner at index
// cornerCount follows the pointer: with two placed, p[0] to p[1] is solid and p[1] to p[2] is the
// moving line. Caption and handles appear only once the shape is closed.
void CActiveLearnMarkOverly::drawQuadMark(QPainter &painter, const _MarkQuad_ &quad, int state,
                                          const QPoint &captionAt)
{
    const QColor outline[] = {m_colours[0], m_colours[2], m_colours[4]};
    const QColor fill[] = {m_colours[1], m_colours[3], m_colours[5]};
    const int widths[] = {2, 2, 3};
    const QPen solid(outline[state - 1], widths[state - 1], Qt::SolidLine);
    const QPen dotted(outline[state - 1], widths[state - 1], Qt::DotLine);
    const QPen warning(m_colours[10], 3, Qt::DotLine);
    QPoint p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = toPixel(quad.corners[i].x, quad.corners[i].y);
    painter.setBrush(QBrush(fill[state - 1], Qt::SolidPattern));
    switch (quad.cornerCount) {
    case 1:
        painter.setPen(dotted);
        painter.drawLine(p[0], p[1]);
        break;
    case 2:
        painter.setPen(solid);
        painter.drawLine(p[0], p[1]);
        // A failed check turns the moving lines into the warning pen and explains itself at the
        // pointer. moveDraw turns the ordinary hint off in that case, so the two boxes do not
        // cover each other.
        painter.setPen(quad.checkResult == 1 ? warning : dotted);
        painter.drawLine(p[1], p[2]);
        if (quad.checkResult == 1)
            drawHintBox(painter, QStringLiteral("端点不能共线"), m_mouseX, m_mouseY, QColor(255, 0, 0, 178));
        break;
    case 3:
        painter.setPen(solid);
        painter.drawLine(p[0], p[1]);
        painter.drawLine(p[1], p[2]);
        painter.setPen(quad.checkResult == 2 ? warning : dotted);
        painter.drawLine(p[3], p[2]);
        painter.drawLine(p[0], p[3]);
        if (quad.checkResult == 2)
            drawHintBox(painter, QStringLiteral("不能是凹四边形"), m_mouseX, m_mouseY, QColor(255, 0, 0, 178));
        break;
    case 4: {
        painter.setPen(solid);
        painter.drawPolygon(p, 4, Qt::OddEvenFill);
        drawMarkText(painter, captionAt, quad.markLabel, state);
        if (m_toolType == 2 && state == 3 && m_selection.empty()) {
            for (int i = 0; i < 4; ++i) {
                const QImage &image = (m_editState == 7 && m_dragCorner == i) ? m_anchorSelected : m_anchorNormal;
                painter.drawImage(p[i].x() - image.width() / 2, p[i].y() - image.height() / 2, image);
            }
        }
        break;
    }
    default:
        break;
    }
}

QString CActiveLearnMarkOverly::elideTagText(const QString &text)
{
    // Exactly 20 characters pass unchanged; 21 become the first 20 plus three dots.
    return text.size() > 20 ? text.left(20) + QStringLiteral("...") : text;
}

// Turns a label into measured text rows, the name first and then one "set:item" row per item. A
// label without a name yields no rows even if it has items, and items lacking either name are
// skipped. Each row keeps its item so that a panel row can pass on the ids for deletion.
std::vector<CActiveLearnMarkOverly::TextRow> CActiveLearnMarkOverly::buildTextRows(const _MarkLabel_ &tag,
                                                                                   const QFont &font) const
{
    std::vector<TextRow> rows;
    if (tag.labelName.empty())
        return rows;
    const QFontMetrics metrics(font);
    auto makeRow = [&metrics](const QString &text, const _MarkLabelItem_ &item) {
        TextRow row;
        row.text = elideTagText(text);
        row.width = metrics.horizontalAdvance(row.text);
        row.item = item;
        return row;
    };
    rows.push_back(makeRow(QString::fromStdString(tag.labelName), _MarkLabelItem_()));
    for (const _MarkLabelItem_ &item : tag.labelItems) {
        if (item.labelSetName.empty() || item.labelItemName.empty())
            continue;
        rows.push_back(makeRow(QString::fromStdString(item.labelSetName) + QLatin1Char(':')
                                   + QString::fromStdString(item.labelItemName),
                               item));
    }
    return rows;
}

// Puts a block 2 pixels above the anchor, or 2 below it when there is no room above: with a height
// of 50, top 60 gives y = 8, while top 40 would give -12 and so becomes 42. A block that would
// reach the right edge is moved left by its full width.
QPoint CActiveLearnMarkOverly::textBlockPosition(int left, int top, int blockWidth, int blockHeight) const
{
    int y = top - blockHeight - 2;
    if (y < 0)
        y = top + 2;
    const int x = left + blockWidth < width() ? left : left - blockWidth;
    return QPoint(x, y);
}

QSize CActiveLearnMarkOverly::captionSize(const _MarkLabel_ &tag, int state) const
{
    // The same test stands in drawMarkText. Keep both alike, or text is drawn without a reserved
    // place or a place is reserved for nothing.
    if (!m_showText || (state == 3 && m_toolType == 2 && m_selection.empty()))
        return QSize();
    const std::vector<TextRow> rows = buildTextRows(tag, m_markFont);
    if (rows.empty())
        return QSize();
    int widest = 0;
    for (const TextRow &row : rows)
        widest = std::max(widest, row.width);
    if (rows.size() > 3)
        widest = std::max(widest, QFontMetrics(m_markFont).horizontalAdvance(QStringLiteral("...")));
    const int blockHeight = std::min(static_cast<int>(tag.labelItems.size()) + 1, 4) * kRowHeight - 2;
    return QSize(widest + 38, blockHeight);
}

void CActiveLearnMarkOverly::drawMarkText(QPainter &painter, const QPoint &at, const _MarkLabel_ &tag, int state)
{
    if (!m_showText || (state == 3 && m_toolType == 2 && m_selection.empty()))
        return;
    const QFont &font = m_markFont;
    std::vector<TextRow> rows = buildTextRows(tag, font);
    if (rows.empty())
        return;
    // From four rows on, the fourth is replaced by dots, so a name with three items shows the
    // name, two items and "...". captionSize allows for the width of the dots.
    if (rows.size() > 3) {
        rows.resize(4);
        rows[3].text = QStringLiteral("...");
        rows[3].width = QFontMetrics(font).horizontalAdvance(rows[3].text);
        rows[3].item = _MarkLabelItem_();
    }
    painter.save();
    painter.setFont(font);
    for (size_t k = 0; k < rows.size(); ++k)
        drawTextRow(painter, at.x(), at.y() + kRowHeight * static_cast<int>(k), rows[k], state);
    painter.restore();
}

void CActiveLearnMarkOverly::drawTextRow(QPainter &painter, int x, int y, const TextRow &row, int state)
{
    // Filled without an outline of the same colour: stroking the rounded
    // corners of hundreds of rows costs more than the rest of the row.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colours[8]);
    painter.drawRoundedRect(x, y, row.width + 14, 24, 2, 2);
    painter.setPen(QPen(state == 3 ? m_colours[6] : m_colours[7], 1));
    painter.drawText(x + 7, y + 18, row.text);
}

void CActiveLearnMarkOverly::drawHintBox(QPainter &painter, const QString &text, float x, float y,
                                         const QColor &colour)
{
    if (text.isEmpty())
        return;
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    const int boxWidth = metrics.horizontalAdvance(text) + 10;
    const int boxHeight = metrics.height() + 8;
    const QPoint at = toPixel(x, y);
    // Near the right edge the box is pinned 5 pixels inside it: in a width of 800, a box of 200 at
    // x = 700 starts at 595. Near the bottom it moves from below the pointer to above it.
    const int boxX = at.x() + boxWidth < width() ? at.x() : width() - boxWidth - 5;
    const int boxY = at.y() + boxHeight + 20 < height() ? at.y() + boxHeight : at.y() - boxHeight - 5;
    painter.save();
    painter.setFont(font);
    painter.setPen(QPen(QColor(245, 245, 245, 255), 0));
    painter.setBrush(QColor(245, 245, 245, 255));
    painter.drawRoundedRect(boxX, boxY, boxWidth, boxHeight, 2, 2);
    painter.setPen(QPen(colour, 1));
    painter.drawText(boxX + 5, boxY + boxHeight - 6, text);
    painter.restore();
}
