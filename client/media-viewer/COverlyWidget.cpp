/*
 * Paints outlines and tag text for one of three lists, chosen by m_mode, on a transparent widget.
 * The setters store a list, reset selection and hover and request a repaint; paintEvent then walks
 * the list of the current mode and hands each drawable entry to drawRect or drawQuad, which finish
 * with drawTextBlock. An entry's position in its list is its identity: setHoverRegions takes those
 * positions, and paintState turns them into a colour state. Coordinates are fractions of the
 * widget size, so the shapes follow a resize. In hand mode the mouse handlers report drag steps
 * instead.
 */
#include "media-viewer/COverlyWidget.h"

#include "hub/ClientConstants.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

// Distance from one text row to the next: a box 24 pixels high plus a gap of 2.
constexpr int kRowHeight = 26;
constexpr int kMaxRows = 4;
constexpr int kMaxChars = 20;

// Wraps a name and its classes in the tag type that stored marks already carry, so that all three
// modes share the same drawing code.
_MarkLabel_ tagOf(const std::string &name, const std::vector<ClassInfo> &classes)
{
    _MarkLabel_ tag;
    tag.labelName = name;
    for (const ClassInfo &info : classes) {
        _MarkLabelItem_ item;
        item.labelSetName = info.typeName;
        item.labelItemName = info.valueName;
        tag.labelItems.push_back(item);
    }
    return tag;
}

// Corners of a four-point outline; false when it has fewer than four
// points, which leaves no outline worth drawing.
bool quadCorners(const std::vector<MarkAreaPoint> &points, _MarkPoint_ *corners)
{
    if (points.size() < 4)
        return false;
    // Points after the fourth are ignored.
    for (int i = 0; i < 4; ++i)
        corners[i] = {points[i].x, points[i].y};
    return true;
}

} // namespace

COverlyWidget::COverlyWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    // Alpha 0 keeps the automatic background fill from covering the picture underneath.
    pal.setColor(QPalette::Window, QColor(255, 255, 255, 0));
    setPalette(pal);
    setShowMode(1);

    m_noTargetLabel = new QLabel(QString::fromUtf8(kNoTarget), this);
    m_noTargetLabel->setAlignment(Qt::AlignCenter);
    m_noTargetLabel->setGeometry(100, 100, 178, 40);
    m_noTargetLabel->setStyleSheet(QStringLiteral(
        "QLabel{font-family: Microsoft YaHei UI;font-size:18px;color:white;background-color:rgba(0,0,0,0.70);"
        "border-radius:4px;border: 1px solid rgba(255,255,255,0.24);};"));
    m_noTargetLabel->hide();

    m_outline[1] = QColor(48, 143, 240);
    m_fill[1] = QColor(255, 255, 255, 0);
    m_outline[2] = QColor(48, 143, 240);
    m_fill[2] = QColor(0, 0, 0, 76);
    m_outline[3] = QColor(255, 199, 48);
    m_fill[3] = QColor(255, 199, 48, 51);
    m_textBox = QColor(0, 0, 0, 153);
    m_textSelected = QColor(255, 199, 48);
    m_textNormal = QColor(48, 143, 240);

    m_textFont = QFont(QStringLiteral("Microsoft YaHei UI"));
    m_textFont.setPixelSize(12);
}

void COverlyWidget::setShowMode(int mode)
{
    m_mode = mode;
    // Selection and hover are positions in the list being shown; kept across a mode change, they
    // would highlight unrelated entries.
    m_selection.clear();
    m_hover = -1;
}

// Stores the targets without changing the mode, so they are painted only while mode 1 is set.
void COverlyWidget::setTargetList(const std::vector<CheckResInfo> &targets)
{
    m_selection.clear();
    m_hover = -1;
    m_noTarget = false;
    m_noTargetLabel->hide();
    m_targets = targets;
    update();
}

void COverlyWidget::setPicInfo(const _DownloadPicInfo_ &picture)
{
    m_selection.clear();
    m_hover = -1;
    m_noTarget = false;
    m_picture = picture;
    // A single mark named kNoTarget is enough: paintEvent then draws no outlines at all and only
    // the centred label is seen. The name is read from the part that belongs to the mark's shape.
    for (const _PicMark_ &mark : m_picture.marks) {
        const _MarkLabel_ *tag = mark.shape == MARKTYPE_QUAD ? &mark.quad.markLabel
                                 : mark.shape == MARKTYPE_RECT ? &mark.rect.markLabel
                                                               : nullptr;
        if (tag && tag->labelName == kNoTarget) {
            m_noTarget = true;
            break;
        }
    }
    m_noTargetLabel->setVisible(m_noTarget);
    update();
}

void COverlyWidget::setResultRegions(const std::vector<ResultRegion> &regions)
{
    m_selection.clear();
    m_hover = -1;
    m_noTarget = false;
    m_noTargetLabel->hide();
    m_regions = regions;
    update();
}

void COverlyWidget::setHoverRegions(const std::vector<int> &vecSelectIndex, const std::vector<int> &vecHoverRegion)
{
    // An empty list leaves the selection alone, so hovering does not drop it. Clearing it takes
    // setShowMode or one of the three list setters.
    if (!vecSelectIndex.empty())
        m_selection = std::set<int>(vecSelectIndex.begin(), vecSelectIndex.end());
    m_hover = vecHoverRegion.empty() ? -1 : vecHoverRegion.front();
    update();
}

void COverlyWidget::setShowTagText(bool show)
{
    if (show == m_showText)
        return;
    m_showText = show;
    update();
}

void COverlyWidget::setDragEnabled(bool enabled)
{
    m_handMode = enabled;
}

QString COverlyWidget::shortenText(const QString &text, const QFontMetrics &metrics, int *width)
{
    int sum = 0;
    int chars = 0;
    int i = 0;
    while (i < text.size()) {
        // A surrogate pair is two QChars but one character; stepping over both keeps the cut from
        // splitting it.
        const int step = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        // Tested before the next character is added, so a text of exactly 20 characters comes back
        // whole, while one of 21 becomes its first 20 plus the dots.
        if (chars == kMaxChars) {
            const QString cut = text.left(i) + QStringLiteral("...");
            if (width)
                *width = sum + metrics.horizontalAdvance(QStringLiteral("..."));
            return cut;
        }
        sum += metrics.horizontalAdvance(text.mid(i, step));
        ++chars;
        i += step;
    }
    if (width)
        *width = sum;
    return text;
}

// Selection wins over hover: an entry that is both gets state 3. The result indexes the colour and
// width arrays, whose slot 0 is not used for painting.
int COverlyWidget::paintState(int index) const
{
    if (m_selection.count(index))
        return 3;
    return index == m_hover ? 2 : 1;
}

void COverlyWidget::applyColours(QPainter &painter, int state) const
{
    painter.setBrush(QBrush(m_fill[state], Qt::SolidPattern));
    painter.setPen(QPen(m_outline[state], m_outlineWidth[state]));
}

void COverlyWidget::paintEvent(QPaintEvent *event)
{
    if (m_noTarget) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    switch (m_mode) {
    case 1:
        for (size_t i = 0; i < m_targets.size(); ++i) {
            const CheckResInfo &target = m_targets[i];
            const int state = paintState(static_cast<int>(i));
            if (target.shape == 2) {
                _MarkPoint_ corners[4];
                if (quadCorners(target.points, corners))
                    drawQuad(painter, corners, tagOf(target.tagName, target.classes), state);
            } else if (target.shape == 1 && !target.points.empty()) {
                // Reduces the points to their bounding box. The start values suit fractions from 0
                // to 1, where the first point already replaces the minimum: (0.2, 0.3) and (0.6,
                // 0.5) give x from 0.2 to 0.6 and y from 0.3 to 0.5.
                float x1 = 2.0f, y1 = 2.0f, x2 = 0.0f, y2 = 0.0f;
                for (const MarkAreaPoint &p : target.points) {
                    x1 = std::min(x1, p.x);
                    y1 = std::min(y1, p.y);
                    x2 = std::max(x2, p.x);
                    y2 = std::max(y2, p.y);
                }
                drawRect(painter, x1, y1, x2, y2, tagOf(target.tagName, target.classes), state);
            }
        }
        break;
    case 2:
        for (size_t i = 0; i < m_picture.marks.size(); ++i) {
            const _PicMark_ &mark = m_picture.marks[i];
            const int state = paintState(static_cast<int>(i));
            // drawQuad reads four corners without checking, so a quadrilateral with fewer is
            // skipped here.
            if (mark.shape == MARKTYPE_QUAD && mark.quad.cornerCount >= 4)
                drawQuad(painter, mark.quad.corners, mark.quad.markLabel, state);
            else if (mark.shape == MARKTYPE_RECT)
                drawRect(painter, mark.rect.x1, mark.rect.y1, mark.rect.x2, mark.rect.y2, mark.rect.markLabel, state);
        }
        break;
    case 3:
        for (size_t i = 0; i < m_regions.size(); ++i) {
            _MarkPoint_ corners[4];
            // Regions have no classes, so their text block is a single row; a region with an empty
            // text gets just its outline.
            if (quadCorners(m_regions[i].points, corners))
                drawQuad(painter, corners, tagOf(m_regions[i].text, {}), paintState(static_cast<int>(i)));
        }
        break;
    default:
        break;
    }
    // Ended by hand because a widget takes one active painter at a time, and the base handler runs
    // next.
    painter.end();
    QWidget::paintEvent(event);
}

void COverlyWidget::drawRect(QPainter &painter, float x1, float y1, float x2, float y2, const _MarkLabel_ &tag,
                             int state)
{
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    // Orders the two corners, so they may come in either order. With a width of 400, x1 = 0.75 and
    // x2 = 0.25 give left 100 and right 300, a rectangle 200 wide.
    const int left = static_cast<int>(std::min({x1, x2, 2.0f}) * w);
    const int top = static_cast<int>(std::min({y1, y2, 2.0f}) * h);
    const int right = static_cast<int>(std::max({x1, x2, -1.0f}) * w);
    const int bottom = static_cast<int>(std::max({y1, y2, -1.0f}) * h);
    applyColours(painter, state);
    painter.drawRect(left, top, right - left, bottom - top);
    drawTextBlock(painter, left, top, tag, state);
}

void COverlyWidget::drawQuad(QPainter &painter, const _MarkPoint_ *corners, const _MarkLabel_ &tag, int state)
{
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    QPolygonF polygon;
    float topY = 2.0f;
    for (int i = 0; i < 4; ++i) {
        polygon << QPointF(corners[i].x * w, corners[i].y * h);
        topY = std::min(topY, corners[i].y);
    }
    float topX = 2.0f;
    for (int i = 0; i < 4; ++i) {
        // Exact comparison works because topY was copied from one of these corners. When two
        // corners share the top edge, the left one becomes the text anchor: of (0.5, 0.25) and
        // (0.25, 0.25) it is the second.
        if (corners[i].y == topY)
            topX = std::min(topX, corners[i].x);
    }
    applyColours(painter, state);
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    drawTextBlock(painter, static_cast<int>(topX * w), static_cast<int>(topY * h), tag, state);
}

// Draws the tag name and up to three sub-level rows next to the anchor (ax, ay), preferably above
// it and starting at its x. Nothing is drawn when tag text is switched off or the name is empty.
void COverlyWidget::drawTextBlock(QPainter &painter, int ax, int ay, const _MarkLabel_ &tag, int state)
{
    if (!m_showText || tag.labelName.empty())
        return;
    const QFontMetrics metrics(m_textFont);
    struct Row
    {
        QString text;
        int width = 0;
    };
    std::vector<Row> rows;
    auto addRow = [&rows, &metrics](const QString &text) {
        Row row;
        row.text = shortenText(text, metrics, &row.width);
        rows.push_back(row);
    };
    addRow(QString::fromStdString(tag.labelName));
    for (const _MarkLabelItem_ &item : tag.labelItems) {
        if (rows.size() >= static_cast<size_t>(kMaxRows))
            break;
        // Sub-levels lacking either half are passed over and do not use up one of the rows.
        if (!item.labelSetName.empty() && !item.labelItemName.empty())
            addRow(QString::fromStdString(item.labelSetName) + QLatin1Char(':')
                   + QString::fromStdString(item.labelItemName));
    }
    int widest = 0;
    for (const Row &row : rows)
        widest = std::max(widest, row.width);
    const int blockWidth = widest + 38;
    const int rowCount = std::min(static_cast<int>(tag.labelItems.size()) + 1, kMaxRows);
    const int blockHeight = rowCount * kRowHeight - 2;
    // A name with two complete sub-levels makes 3 rows and a height of 3 * 26 - 2 = 76. An anchor
    // at 100 puts the block at 22, with the last box ending at 98. An anchor at 50 would give -28,
    // so the block goes below, at 52.
    int y = ay - blockHeight - 2;
    if (y < 0)
        y = ay + 2;
    // Moves the block to the left of the anchor when it would reach the right edge: 100 wide at
    // 350 in a widget of 400 starts at 250.
    const int x = ax + blockWidth < width() ? ax : ax - blockWidth;

    painter.save();
    painter.setFont(m_textFont);
    for (size_t k = 0; k < rows.size(); ++k) {
        const int rowY = y + kRowHeight * static_cast<int>(k);
        painter.setPen(QPen(m_textBox, 0));
        painter.setBrush(QBrush(m_textBox, Qt::SolidPattern));
        painter.drawRoundedRect(x, rowY, rows[k].width + 14, 24, 2, 2, Qt::AbsoluteSize);
        painter.setPen(QPen(state == 3 ? m_textSelected : m_textNormal, 1));
        painter.drawText(x + 7, rowY + 18, rows[k].text);
    }
    painter.restore();
}

void COverlyWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label has a fixed place in no layout, so it is centred again after every resize.
    m_noTargetLabel->move((width() - m_noTargetLabel->width()) / 2, (height() - m_noTargetLabel->height()) / 2);
}

void COverlyWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_handMode) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Screen coordinates stay comparable even if this widget is itself moved during the drag;
        // local ones would shift with it.
        m_dragLast = event->globalPos();
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
}

void COverlyWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_handMode) {
        setCursor(Qt::ArrowCursor);
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (!m_dragging)
        return;
    m_dragCurrent = event->globalPos();
    // Sends the step since the last move, not the distance from the press, so a receiver has to
    // add the steps up: 100, 104, 109 gives 4 and then 5.
    emit movePicWidget(m_dragCurrent - m_dragLast);
    m_dragLast = m_dragCurrent;
}

void COverlyWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_handMode) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        setCursor(Qt::OpenHandCursor);
        m_dragging = false;
    }
}
