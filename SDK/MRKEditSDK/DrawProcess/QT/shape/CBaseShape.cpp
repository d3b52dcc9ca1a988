/*
 * Keeps the state shared by all shapes and turns it into pixels: vertices stay in picture
 * coordinates and pass through MapPointToWidget just before drawing. Containment and collision are
 * answered by the graphics item, which holds whatever geometry it was last built with, so it has
 * to be replaced through ReplaceItem after the vertices change. Label painting relies on one
 * layout cache per shape, filled on the first paint and refilled when its key differs. A rotation
 * runs as BeginRotation followed by any number of AdvanceRotation calls.
 */
#include "CBaseShape.h"

#include "GeometryHelpers.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QStaticText>
#include <QTextLayout>

#include <climits>
#include <cmath>

namespace {

// Spans -1 to INT_MAX - 2 on both axes, so a coordinate of -2 or lower lies outside even when no
// limit has been set.
const QRect kUnlimitedRect(-1, -1, INT_MAX, INT_MAX);

} // namespace

// Holds two independent caches: the label part is keyed by font, dpi and texts, the ID part by id,
// idFont and idDpi. The lists widths, glyphs and baselines run parallel to texts and must be
// filled together. An idAdvance of -1 means nothing has been measured yet.
struct CBaseShape::LabelLayout
{
    QFont font;
    int dpi = 0;
    QStringList texts;
    QVector<int> widths;
    QVector<QStaticText> glyphs;
    // How far below its top-left corner a laid-out text puts its baseline.
    QVector<qreal> baselines;

    int id = 0;
    QFont idFont;
    int idDpi = 0;
    int idAdvance = -1;
};

CBaseShape::CBaseShape()
    : m_limitRect(kUnlimitedRect)
{
}

CBaseShape::~CBaseShape()
{
    delete m_item;
    m_item = nullptr;
    m_aliveTag = -1;
}

bool CBaseShape::IsFinished()
{
    return m_finished;
}

QPointF CBaseShape::GetMoveAnchor() const
{
    return m_moveAnchor;
}

bool CBaseShape::UniteShape(CBaseShape*)
{
    return false;
}

bool CBaseShape::SubtractShape(CBaseShape*)
{
    return false;
}

// With two items the outlines decide. Otherwise the question passes to the other shape: if both
// use this version, A sets its flag and asks B, B sets its own and asks A, and A finds its flag
// set and answers false. Both flags are cleared as the calls return.
bool CBaseShape::CollidesWith(CBaseShape* other)
{
    if (!other)
        return false;
    if (m_item && other->m_item)
        return m_item->collidesWithItem(other->m_item, Qt::IntersectsItemShape);
    // Without two items the other shape may know a rule of its own. When it
    // asks back while we are asking it, neither has one: no collision.
    if (m_askingBack)
        return false;
    m_askingBack = true;
    const bool collides = other->CollidesWith(this);
    m_askingBack = false;
    return collides;
}

// Restores flags, tolerances, ID, scale, limit and opacity to their defaults. The vertices in
// m_points, the graphics item, zoom, offset, colours, label and rotation keep their values here.
void CBaseShape::ClearPoints()
{
    m_finished = false;
    m_creating = false;
    m_selected = false;
    m_selectable = true;
    m_editable = true;
    m_visible = true;
    m_showPointIndex = false;
    m_handleRadius = 2;
    m_vertexTolerance = 5;
    m_rotateRingGap = 10;
    m_rotateRingRadius = 25;
    m_id = 0;
    m_hitEdge = -1;
    m_scaleX = 1.0f;
    m_scaleY = 1.0f;
    m_edgeAngle = 0.0;
    m_limitRect = kUnlimitedRect;
    m_dotSize = QSizeF(0, 0);
    m_opacity = 1.0;
}

bool CBaseShape::InsertPoint(const QPoint&)
{
    return false;
}

bool CBaseShape::DeleteSelectedPoint()
{
    return false;
}

void CBaseShape::SetShowPointIndex(bool show)
{
    m_showPointIndex = show;
}

bool CBaseShape::IsShowPointIndex() const
{
    return m_showPointIndex;
}

void CBaseShape::SetSelectedPoint(const QPointF& p, int)
{
    m_selectedPoint = p;
}

void CBaseShape::SetScale(const float& x, const float& y)
{
    m_scaleX = x;
    m_scaleY = y;
}

// The offset is subtracted after scaling, so it is in widget pixels, not picture units. With zoom
// 2, scale 1, offset (10, 0) and origin (5, 5), the point (20, 30) becomes (40, 60) and then (35,
// 65).
QPointF CBaseShape::MapPointToWidget(const QPointF& p) const
{
    QPointF q = p * double(m_zoom);
    q.setX(q.x() * double(m_scaleX));
    q.setY(q.y() * double(m_scaleY));
    return q - m_offset + m_viewOrigin;
}

QPoint CBaseShape::MapToWidget(const QPoint& p) const
{
    return MapPointToWidget(QPointF(p)).toPoint();
}

QVector<QPointF> CBaseShape::MapPointsToWidget(const QVector<QPointF>& points) const
{
    QVector<QPointF> mapped;
    mapped.reserve(points.size());
    for (const QPointF& p : points)
        mapped.append(MapPointToWidget(p));
    return mapped;
}

QVector<QPoint> CBaseShape::ToIntPoints(const QVector<QPointF>& points)
{
    QVector<QPoint> rounded;
    rounded.reserve(points.size());
    for (const QPointF& p : points)
        rounded.append(p.toPoint());
    return rounded;
}

// Returns the first match, so of two coinciding vertices the later one is never reported; -1 means
// no match. There is no pixel tolerance for a pointer position.
int CBaseShape::FindPointIndex(const QPointF& p) const
{
    for (int i = 0; i < m_points.size(); ++i) {
        if (m_points.at(i) == p)
            return i;
    }
    return -1;
}

// Checks the other shape's vertices, rounded to pixels, against this shape's own Contains and
// stops at the first one outside. Edges are not tested, and an empty vertex list counts as
// enclosed.
bool CBaseShape::Encloses(CBaseShape* other)
{
    if (!other)
        return false;
    const QVector<QPoint> points = ToIntPoints(other->GetPoints());
    for (const QPoint& p : points) {
        if (!Contains(p))
            return false;
    }
    return true;
}

// Changes a copy of the current pen, so the colour and width chosen by the caller survive.
void CBaseShape::ApplyPenStyle(QPainter* painter) const
{
    QPen pen = painter->pen();
    pen.setStyle(Qt::PenStyle(m_penStyle));
    painter->setPen(pen);
}

void CBaseShape::PaintLabel(QPainter* painter, QPoint at, const MRK_LABEL_INFO& label) const
{
    // Measured before the font is switched to 12 points, so the gap and the drop follow the
    // caller's font. An average width of 8 and an ascent of 14 give a gap of 12 and a drop of 21.
    const QFontMetrics entryMetrics = painter->fontMetrics();
    const int spacing = int(entryMetrics.averageCharWidth() * 1.5);
    const int lineDrop = int(entryMetrics.ascent() * 1.5);

    QFont font = painter->font();
    font.setPointSize(12);
    painter->setFont(font);
    const QPen pen = painter->pen();
    const QBrush brush = painter->brush();
    at.ry() += lineDrop;

    const QFontMetrics metrics = painter->fontMetrics();
    if (!label.items.isEmpty()) {
        const int padding = 2;
        int total = 0;
        for (int width : LabelLayoutFor(painter, label).widths)
            total += width + spacing;
        const qreal opacity = painter->opacity();
        // The label's opacity applies to the box alone; it is put back before the texts are drawn.
        painter->setOpacity(double(label.backOpacity));
        painter->setBrush(QBrush(label.backColor, Qt::SolidPattern));
        painter->setPen(label.backColor);
        // The total counts a gap after every text, so the last one is taken off again. Widths 30
        // and 20 with a gap of 12 sum to 74, and the box is 74 - 12 + 2 = 64 wide.
        painter->drawRect(QRect(at.x(), at.y() - metrics.ascent() - padding, total - spacing + padding,
                                metrics.ascent() + 2 * padding));
        painter->setOpacity(opacity);
    }
    // Laid out once: shaping the texts again on every paint cost more than
    // drawing every shape of a full picture.
    const LabelLayout& layout = LabelLayoutFor(painter, label);
    for (int i = 0; i < label.items.size(); ++i) {
        painter->setPen(label.items.at(i).color);
        // drawStaticText expects the top-left corner while at.y() is the baseline, hence the
        // subtraction: baseline 100 with a depth of 15 starts at 85.
        painter->drawStaticText(QPointF(at.x(), at.y() - layout.baselines.at(i)), layout.glyphs.at(i));
        at.rx() += layout.widths.at(i) + spacing;
    }
    painter->setPen(pen);
    painter->setBrush(brush);
}

// Pushes each zero-based number away from the centroid so that it tends to fall outside the
// outline. The shifts are in pixels, so the points must already be mapped. With centroid (60, 60),
// dx 9 and dy 14, the vertex (100, 40) gets its number at (109, 26).
void CBaseShape::PaintPointIndex(QPainter* painter, const QVector<QPointF>& widgetPoints) const
{
    const QFontMetrics entryMetrics = painter->fontMetrics();
    const int dx = int(entryMetrics.averageCharWidth() * 1.2);
    const int dy = int(entryMetrics.ascent() * 1.2);
    const QPointF c = Centroid(widgetPoints);

    const QPen pen = painter->pen();
    const QFont font = painter->font();
    QFont numberFont;
    numberFont.setPointSize(10);
    numberFont.setBold(true);
    painter->setFont(numberFont);
    painter->setPen(QPen(Qt::black));
    for (int i = 0; i < widgetPoints.size(); ++i) {
        const QPointF& p = widgetPoints.at(i);
        const double x = p.x() > c.x() ? p.x() + dx : p.x() - dx;
        const double y = p.y() > c.y() ? p.y() + dy : p.y() - dy;
        painter->drawText(QPointF(x, y).toPoint(), QString::number(i));
    }
    painter->setPen(pen);
    painter->setFont(font);
}

// The total angle is deliberately not touched, so it carries over from one rotation to the next.
void CBaseShape::ResetRotation()
{
    m_rotation.active = false;
    m_rotation.savedPoints.clear();
    m_rotation.centre = QPointF(0, 0);
    m_rotation.lastAngle = 0.0;
}

// fmod keeps the sign: 370 becomes 10 and -370 becomes -10.
void CBaseShape::SetTotalAngle(double angle)
{
    m_rotation.totalAngle = std::fmod(angle, 360.0);
}

void CBaseShape::SetLastAngle(double angle)
{
    m_rotation.lastAngle = std::fmod(angle, 360.0);
}

namespace {

// Part of both cache keys, because the same point size measures differently on devices of
// different resolution; 0 stands for a painter without a device.
int PainterDpi(const QPainter* painter)
{
    return painter->device() ? painter->device()->logicalDpiY() : 0;
}

} // namespace

// Returns the shape's single cache entry, which the next call with another font, dpi or text list
// overwrites, so the reference should not be kept. Colours are not in the key because they are set
// on the painter while drawing.
CBaseShape::LabelLayout& CBaseShape::LabelLayoutFor(const QPainter* painter, const MRK_LABEL_INFO& label) const
{
    if (!m_labelLayout)
        m_labelLayout.reset(new LabelLayout);
    LabelLayout& layout = *m_labelLayout;
    const QFont font = painter->font();
    const int dpi = PainterDpi(painter);
    // Comparing the sizes first keeps the index in the loop below within layout.texts.
    bool same = layout.font == font && layout.dpi == dpi && layout.texts.size() == label.items.size();
    for (int i = 0; same && i < label.items.size(); ++i)
        same = layout.texts.at(i) == label.items.at(i).text;
    if (same)
        return layout;
    layout.font = font;
    layout.dpi = dpi;
    layout.texts.clear();
    layout.widths.clear();
    layout.glyphs.clear();
    layout.baselines.clear();
    const QFontMetrics metrics = painter->fontMetrics();
    for (const MRK_LABEL_ITEM& item : label.items) {
        layout.texts.append(item.text);
        layout.widths.append(metrics.boundingRect(item.text).width());
        QStaticText glyphs(item.text);
        // Without this, a text that looks like markup could be rendered as rich text.
        glyphs.setTextFormat(Qt::PlainText);
        glyphs.prepare(QTransform(), font);
        layout.glyphs.append(glyphs);
        QTextLayout line(item.text, font, painter->device());
        line.beginLayout();
        QTextLine first = line.createLine();
        if (first.isValid()) {
            first.setLeadingIncluded(true);
            // A width this large keeps the text from wrapping, so the first line's ascent
            // describes all of it.
            first.setLineWidth(1e6);
        }
        layout.baselines.append(first.isValid() ? first.ascent() : qreal(metrics.ascent()));
        line.endLayout();
    }
    return layout;
}

// Measures with the font the painter carries now, so it has to run before PaintLabel switches to
// 12 points, as PaintIdLabel does.
int CBaseShape::IdAdvance(const QPainter* painter) const
{
    if (!m_labelLayout)
        m_labelLayout.reset(new LabelLayout);
    LabelLayout& layout = *m_labelLayout;
    const int dpi = PainterDpi(painter);
    if (layout.idAdvance < 0 || layout.id != m_id || layout.idDpi != dpi || !(layout.idFont == painter->font())) {
        layout.id = m_id;
        layout.idFont = painter->font();
        layout.idDpi = dpi;
        layout.idAdvance = painter->fontMetrics().horizontalAdvance(QString::number(m_id));
    }
    return layout.idAdvance;
}

void CBaseShape::PaintIdLabel(QPainter* painter, const QVector<QPointF>& points) const
{
    if (m_id == 0)
        return;
    // The vertex is chosen in picture coordinates, so zooming or panning does not move the label
    // to another one.
    const QPoint anchor = NearestPointManhattan(ToIntPoints(points), QPoint(0, 0));
    QPoint at = MapToWidget(anchor);
    at.rx() += IdAdvance(painter);
    PaintLabel(painter, at, m_label);
}

// For A B C A D E F the loop draws A B C at the repeated A, and the call after the loop draws D E
// F. The repeated point is dropped, as drawPolygon closes the ring itself.
void CBaseShape::PaintRings(QPainter* painter, const QVector<QPointF>& points) const
{
    QPolygonF ring;
    for (int i = 0; i < points.size(); ++i) {
        if (i > 0 && points.at(i) == points.first()) {
            painter->drawPolygon(ring, Qt::WindingFill);
            ring.clear();
            continue;
        }
        ring.append(MapPointToWidget(points.at(i)));
    }
    painter->drawPolygon(ring, Qt::WindingFill);
}

bool CBaseShape::ItemContainsPoint(const QPoint& point) const
{
    const QPointF p(point);
    return m_item && m_item->boundingRect().contains(p) && m_item->contains(p);
}

// Must not be given the item already held, since that is deleted first. A null item leaves the
// previous bounding rectangle in place.
void CBaseShape::ReplaceItem(QGraphicsItem* item)
{
    delete m_item;
    m_item = item;
    if (m_item)
        m_boundingRect = m_item->boundingRect().toRect();
}

bool CBaseShape::AllInsideLimit(const QVector<QPointF>& points) const
{
    for (const QPointF& p : points) {
        if (!m_limitRect.contains(p.toPoint()))
            return false;
    }
    return true;
}

void CBaseShape::BeginRotation(const QPointF& start, const QVector<QPointF>& saved, const QPointF& centre)
{
    // Has to come first, because it clears the saved points and the centre that are set next.
    ResetRotation();
    m_rotation.startPoint = start;
    m_rotation.savedPoints = saved;
    m_rotation.centre = centre;
    m_rotation.active = true;
}

void CBaseShape::AdvanceRotation(const QPointF& p, bool final)
{
    m_rotation.currentPoint = p;
    const double a = SweepAngle(m_rotation.startPoint, p, m_rotation.centre);
    // Takes out the previous sweep before adding the new one, as each sweep is measured from the
    // start point. From a total of 30, sweeps of 10 and then 25 give 40 and then 40 - 10 + 25 =
    // 55.
    SetTotalAngle(m_rotation.totalAngle - m_rotation.lastAngle + a);
    SetLastAngle(a);
    if (final)
        m_rotation.active = false;
}

// Two points with x = 1.6 sum to 1 and then 2, giving 1 instead of 1.6. An empty list returns the
// origin and so avoids dividing by zero.
QPointF CBaseShape::IntegerCentroid(const QVector<QPointF>& points)
{
    if (points.isEmpty())
        return QPointF(0, 0);
    double sx = 0.0;
    double sy = 0.0;
    for (const QPointF& p : points) {
        sx = std::trunc(sx + p.x());
        sy = std::trunc(sy + p.y());
    }
    const double n = points.size();
    return QPointF(std::trunc(sx / n), std::trunc(sy / n));
}
