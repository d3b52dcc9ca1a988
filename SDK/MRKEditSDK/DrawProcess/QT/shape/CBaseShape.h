#pragma once

#include "MRKEditSDK.h"

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QVector>

#include <memory>

class QFont;
class QGraphicsItem;
class QPainter;

// Common part of every annotation shape: identity, flags, colours, the
// vertices in picture coordinates, the view mapping to widget pixels, the
// limit rectangle, rotation state and the painting of label and vertex
// numbers. A shape owns one graphics item that only mirrors its geometry
// (containment, collision, bounding rectangle); it is never put in a scene.
class CBaseShape
{
public:
    static constexpr int kAliveTag = 8980;

    CBaseShape();
    CBaseShape(const CBaseShape&) = delete;
    CBaseShape& operator=(const CBaseShape&) = delete;

    // The order of these operations is the shape interface's; keep it.
    virtual ~CBaseShape();
    virtual bool IsValidPoints(const QVector<QPointF>& points) const = 0;
    virtual bool IsValidShape() const = 0;
    virtual bool IsFinished();
    virtual QPointF GetMoveAnchor() const;
    virtual bool UniteShape(CBaseShape* other);
    virtual bool SubtractShape(CBaseShape* other);
    virtual bool CollidesWith(CBaseShape* other);
    virtual void AddPoint(const QPointF& p) = 0;
    virtual void DragLastPoint(const QPointF& p) = 0;
    virtual void SetMoveAnchor(const QPointF& p) = 0;
    virtual void MoveTo(const QPointF& p) = 0;
    virtual bool PaintVertices(QPainter* painter) = 0;
    virtual bool HitVertex(const QPoint& widgetPoint) = 0;
    virtual bool HitRotateZone(const QPoint& widgetPoint) const = 0;
    virtual bool HitEdge(const QPoint& widgetPoint) = 0;
    virtual void Paint(QPainter* painter) = 0;
    virtual bool Contains(const QPoint& point) = 0;
    virtual void ApplyEdit() = 0;
    virtual void Resize(const QPointF& p) = 0;
    virtual void MoveEdge(const QPoint& p) = 0;
    virtual void SetFinished(bool finished) = 0;
    virtual bool IsPolyShape() const = 0;
    virtual void SetGraphicsItem() = 0;
    virtual void SetPoints(const QVector<QPointF>& points) = 0;
    virtual int GetPointCount() const = 0;
    virtual void ClearPoints();
    virtual QVector<QPointF> GetPoints() const = 0;
    virtual bool InsertPoint(const QPoint& p);
    virtual bool DeleteSelectedPoint();
    virtual void SetRotateStart(const QPointF& p) = 0;
    virtual void Rotate(const QPointF& p, bool final) = 0;
    virtual void SetShowPointIndex(bool show);
    virtual bool IsShowPointIndex() const;
    virtual void SetSelectedPoint(const QPointF& p, int index);

    // Flags.
    bool IsAlive() const { return m_aliveTag == kAliveTag; }
    bool IsCreating() const { return m_creating; }
    void SetCreating(bool creating) { m_creating = creating; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsSelectable() const { return m_selectable; }
    void SetSelectable(bool selectable) { m_selectable = selectable; }
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    // Identity.
    int GetId() const { return m_id; }
    void SetId(const int& id) { m_id = id; }
    int GetType() const { return m_typeCode; }
    void SetType(int typeCode) { m_typeCode = typeCode; }

    // Appearance.
    QColor GetPenColor() const { return m_penColor; }
    void SetPenColor(const QColor& color) { m_penColor = color; }
    QColor GetFillColor() const { return m_fillColor; }
    void SetFillColor(const QColor& color) { m_fillColor = color; }
    QColor GetSelectPenColor() const { return m_selectPenColor; }
    void SetSelectPenColor(const QColor& color) { m_selectPenColor = color; }
    double GetOpacity() const { return m_opacity; }
    void SetOpacity(double opacity) { m_opacity = opacity; }
    int GetPenStyle() const { return m_penStyle; }
    void SetPenStyle(int penStyle) { m_penStyle = penStyle; }
    MRK_LABEL_INFO GetLabel() const { return m_label; }
    void SetLabel(const MRK_LABEL_INFO& label) { m_label = label; }

    // View mapping (picture point to widget point), set by the window.
    void SetZoom(float zoom) { m_zoom = zoom; }
    void SetScale(const float& x, const float& y);
    void SetOffset(const QPointF& offset) { m_offset = offset; }
    void SetViewOrigin(const QPoint& origin) { m_viewOrigin = QPointF(origin); }
    QPointF MapPointToWidget(const QPointF& p) const;
    QPoint MapToWidget(const QPoint& p) const;
    QVector<QPointF> MapPointsToWidget(const QVector<QPointF>& points) const;
    static QVector<QPoint> ToIntPoints(const QVector<QPointF>& points);
    static QPoint ToIntPoint(const QPointF& p) { return p.toPoint(); }

    // Limits and sizes.
    QRect GetLimitRect() const { return m_limitRect; }
    void SetLimitRect(const QRect& rect) { m_limitRect = rect; }
    void SetMinSize(const QSizeF& size) { m_minSize = size; }
    QSizeF GetDotSize() const { return m_dotSize; }
    void SetDotSize(const QSizeF& size) { m_dotSize = size; }
    QRect GetBoundingRect() const { return m_boundingRect; }
    QGraphicsItem* GetItem() const { return m_item; }
    double GetEdgeAngle() const { return m_edgeAngle; }
    int GetHitEdge() const { return m_hitEdge; }
    QPointF GetSelectedPoint() const { return m_selectedPoint; }

    // Geometry queries.
    int FindPointIndex(const QPointF& p) const;
    bool Encloses(CBaseShape* other);

    // Painting shared by the shape classes.
    void ApplyPenStyle(QPainter* painter) const;
    void PaintLabel(QPainter* painter, QPoint at, const MRK_LABEL_INFO& label) const;
    void PaintPointIndex(QPainter* painter, const QVector<QPointF>& widgetPoints) const;

    // Rotation angles (degrees), kept within (-360, 360).
    void ResetRotation();
    double GetTotalAngle() const { return m_rotation.totalAngle; }
    void SetTotalAngle(double angle);
    double GetLastAngle() const { return m_rotation.lastAngle; }
    void SetLastAngle(double angle);

protected:
    struct RotationState
    {
        bool active = false;
        QPointF centre;
        QPointF startPoint;
        QPointF currentPoint;
        QVector<QPointF> savedPoints;
        double totalAngle = 0.0;
        double lastAngle = 0.0;
    };

    // The ID reserves room right of the vertex nearest the picture's
    // top-left corner; the label box follows it. Nothing when the ID is 0.
    void PaintIdLabel(QPainter* painter, const QVector<QPointF>& points) const;
    // Draws the outline as closed polygons (winding fill), starting a new
    // ring wherever the list repeats its very first point.
    void PaintRings(QPainter* painter, const QVector<QPointF>& points) const;
    // Whether the graphics item's outline holds the point; the cheap bounding
    // rectangle answers first, as building the outline is what a hover over
    // many shapes would otherwise spend its time on.
    bool ItemContainsPoint(const QPoint& point) const;
    // Replaces the graphics item; the shape owns it.
    void ReplaceItem(QGraphicsItem* item);
    // Whether every point, rounded to a pixel, lies in the limit rectangle.
    bool AllInsideLimit(const QVector<QPointF>& points) const;
    // Starts a rotation of the saved points about the centre.
    void BeginRotation(const QPointF& start, const QVector<QPointF>& saved, const QPointF& centre);
    // Advances the angles of an active rotation towards p.
    void AdvanceRotation(const QPointF& p, bool final);
    // Centroid with the sums truncated after every addition and an integer
    // division, as rotations have always turned about it.
    static QPointF IntegerCentroid(const QVector<QPointF>& points);

    int m_aliveTag = kAliveTag;
    bool m_finished = false;
    bool m_creating = false;
    bool m_selected = false;
    bool m_selectable = true;
    bool m_editable = true;
    bool m_visible = true;
    bool m_showPointIndex = false;
    int m_handleRadius = 2;
    int m_vertexTolerance = 5;
    int m_rotateRingGap = 10;
    int m_rotateRingRadius = 25;
    int m_id = 0;
    int m_hitEdge = -1;
    float m_zoom = 1.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    double m_edgeAngle = 0.0;
    QColor m_penColor;
    QColor m_fillColor;
    QColor m_selectPenColor;
    QPointF m_moveAnchor;
    QPointF m_moveTarget;
    QPointF m_viewOrigin;
    QPointF m_offset;
    QPointF m_selectedPoint;
    QRect m_boundingRect;
    QRect m_limitRect;
    QSizeF m_minSize = QSizeF(0, 0);
    QSizeF m_dotSize = QSizeF(0, 0);
    QGraphicsItem* m_item = nullptr;
    double m_opacity = 1.0;
    int m_typeCode = 0;
    QVector<QPointF> m_points;
    MRK_LABEL_INFO m_label;
    RotationState m_rotation;
    int m_penStyle = Qt::SolidLine;

private:
    struct LabelLayout;
    // The label's texts laid out once for a font, reused by every paint
    // until the texts, the ID or the font change.
    LabelLayout& LabelLayoutFor(const QPainter* painter, const MRK_LABEL_INFO& label) const;
    int IdAdvance(const QPainter* painter) const;

    // Set while this shape asks another one to answer a collision for it.
    bool m_askingBack = false;
    mutable std::unique_ptr<LabelLayout> m_labelLayout;
};
