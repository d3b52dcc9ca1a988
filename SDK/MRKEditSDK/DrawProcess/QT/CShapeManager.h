/*
 * Declares the window class that ties a picture, its view, the shapes on it and their records
 * together. A caller runs Init with a widget, passes frames through SetRGBData and forwards
 * events; Paint then draws the state that these calls have built up. The picture and the queue of
 * waiting frames are shared between threads under m_pictureLock. Shapes and records are raw
 * pointers that the window frees itself; when the frame changes they move to pools and a free
 * list.
 */
#pragma once

#include "CPixelMask.h"
#include "CShapeFactory.h"
#include "MRKEditSDK.h"
#include "ViewGeometry.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QTransform>
#include <QVector>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CBaseShape;
class ImageSlicer;
class QMouseEvent;
class QObject;
class QPainter;
class QWheelEvent;
class QWidget;

// One drawing window of the annotation SDK: the picture of the shown frame
// on a caller's widget, the shapes drawn on it, the view (fit, zoom, pan) and
// the records that the caller exchanges. The window neither paints nor takes
// events by itself: the caller forwards its widget's paint, mouse, wheel and
// resize events. Everything runs on the widget's thread except SetRGBData,
// which the player may call from its decoding thread.
class CShapeManager
{
public:
    // Errors have the top bit set and are therefore negative as int: kNullArgument is -2147483647.
    // A test for less than zero catches all of them.
    static constexpr int kOk = 0;
    static constexpr int kNullArgument = int(0x80000001u);
    static constexpr int kInitFailed = int(0x80000002u);
    static constexpr int kWrongState = int(0x80000003u);
    static constexpr int kBadArgument = int(0x80000004u);
    static constexpr int kNoObject = int(0x80000006u);
    static constexpr int kNoPicture = int(0x8000000au);
    // Counts only when width and height both have this value; 65416 by 1080 is an ordinary
    // picture.
    static constexpr int kPathMarker = 65416;

    // A magnification onto the selected shape that can be undone: the view
    // was zoomed by zoomStep about centre (widget point), then panned by pan.
    struct MagnifyState
    {
        bool active = false;
        QPoint centre;
        float zoomStep = 0.0f;
        QPoint pan;
    };

    CShapeManager();
    ~CShapeManager();
    // A copy would free the same shapes and records a second time.
    CShapeManager(const CShapeManager&) = delete;
    CShapeManager& operator=(const CShapeManager&) = delete;

    int Init(QWidget* widget);
    void InitExtraCursor();

    // Pictures and the view.
    int SetRGBData(unsigned char* data, int width, int height, unsigned int frameNo);
    void ResizeEvent();
    void WheelEvent(QWheelEvent* event);
    void ZoomAt(const QPoint& widgetPoint, float step);
    void SetZoomToShapeId(int shapeId);
    void ZoomToPendingShape();
    int CalcZoomForShape(CBaseShape* shape, QPoint* corner, int* zoom);
    int SetCorrection(QSize size);
    void CorrectionReturn();
    QPointF UncorrectWidgetPoint(const QPointF& widgetPoint) const;
    QPointF GetImageCoordinate(const QPointF& widgetPoint);
    bool IsInPictureArea(const QPoint& widgetPoint, int margin) const;
    const ViewGeometry& View() const { return m_view; }
    QImage GetPicture();
    unsigned int GetShownFrameNo() const { return m_shownFrameNo; }
    // The player's position was set: the window takes the caller's number
    // for the frame it shows.
    void SetShownFrameNo(unsigned int frameNo) { m_shownFrameNo = frameNo; }

    // Working slice by slice: 1 start, 2 show a view, 3 end.
    int SetImageSlice(const MRK_SLICE_PARAM* param);
    // The slicer stays owned by the window and is destroyed with it.
    ImageSlicer* Slicer() const { return m_slicer.get(); }

    // Painting and appearance.
    void Paint();
    void SetFillColor(const QColor* color);
    void SetPenColor(const QColor* color);
    void SetSelectPenColor(const QColor* color);
    void SetOpacity(double opacity);
    int SetShapePenColor(int frameNo, int shapeId, const QColor* color);
    int SetLabel(int frameNo, int shapeId, const MRK_LABEL_INFO* label);
    void SetRenderHint(const int* hints);
    void SetEnableCross(const MRK_CROSS_INFO* cross, int insideOnly);
    void SetDrawSelectOnly(int on);
    void SetPixelAnnotation(MRK_PIXEL_ANNOTATION settings);
    QSizeF GetPixelScale() const { return m_pixelScale; }

    // Shape records.
    void SetNotifyShapeChangeCb(MRK_ShapeChangeCallback callback, unsigned long long user);
    void GetShapesInfo(int* frameNo, QList<MRK_SHAPE_INFO*>* out);
    void GetSelectShapes(QVector<MRK_SHAPE_INFO>* out);
    int SetFrameShapesInfo(int frameNo, const QList<MRK_SHAPE_INFO*>* shapes);
    int SetSingleShapeInfo(int frameNo, int shapeId, MRK_SHAPE_INFO* info);
    void NotifyShapeChange(bool callCallback, bool refreshUnselected);

    // Layers and per-type settings.
    void SetNotifyShapeLayerChangeCb(MRK_ShapeLayerChangeCallback callback, unsigned long long user);
    void RaiseSelectShape();
    void LowerSelectShape();
    void SelectShapeToTop();
    void SelectShapeToBottom();
    void SetShapeIndexInList(int frameNo, int shapeId, int newIndex);
    void SetShapeMaxCount(int type, int count);
    void SetShapeMinSize(int type, QSize size);
    int SetShapeVertexNum(int type, int number);
    int SetEnableShapeOP(int operation, bool allowed);
    void SetShapeType(int type) { m_creationType = type; }

    // Mouse editing and the operations that it shares with the exports.
    void MousePressEvent(QMouseEvent* event);
    void MouseMoveEvent(QMouseEvent* event);
    void MouseReleaseEvent(QMouseEvent* event);
    CBaseShape* HitTest(const QPoint& widgetPoint, Qt::MouseButton button, int* kind);
    int SetShapeComplexOp(int code);
    void DeleteShapes();
    bool MoveImage(QPoint vector, float factor);
    bool MoveSelectShape(const QPointF& offset);
    // 1 fits the selected shape into the view, 2 shows the picture at one
    // picture pixel per screen pixel, 0 undoes the magnification.
    int SetMagnifySelectShape(int mode);
    MagnifyState CalcMagnify(CBaseShape* shape, const QRect& visibleRect, bool nativeScale);
    const MagnifyState& GetMagnifyState() const { return m_magnify; }
    int DeleteSingleShape(unsigned int frameNo, int shapeId);
    QImage GetPixelAnnotationMask();
    void SetDragImage(bool on) { m_dragImage = on; }
    void SetNearPointSearch(bool on, int radius);
    void SetEnableVertexID(bool show);

    // Shapes of the shown frame (the window keeps ownership).
    const QList<CBaseShape*>& Shapes() const { return m_shapes; }
    CBaseShape* GetSelectedShape() const { return m_selectedShape; }
    CBaseShape* FindShape(unsigned int frameNo, int shapeId) const;
    MRK_SHAPE_INFO* FindShapeInfo(unsigned int frameNo, int shapeId) const;
    CBaseShape* GetSingleSelectedShape() const;
    int GetShapeCountOfType(int type) const;
    QSize GetMinShapeSize(int type) const;
    int GetShapeVertexNum(int type) const;
    int GetMaxShapeCount(int type) const;
    bool IsShapeOpEnabled(int operation) const;
    int GetOperationState() const { return m_opState; }

    // Shared with the image slicer and the mouse.
    CBaseShape* GetShapeObject(int type);
    int CreateShapeFromInfo(const MRK_SHAPE_INFO* info, CBaseShape** shape);
    void StoreShapeInfo(const MRK_SHAPE_INFO* info);
    void WriteShapeInfo(CBaseShape* shape, MRK_SHAPE_INFO* info) const;
    int ApplyShapeInfo(const MRK_SHAPE_INFO* info, CBaseShape** shape);
    void SelectHitShape(CBaseShape* shape, int kind, bool notify);
    void ClearMultiSelection();

private:
    // Holds no pixels: frames waiting together share m_picture, which contains just the newest
    // one.
    struct PendingFrame
    {
        int width = 0;
        int height = 0;
        unsigned int frameNo = 0;
    };

    void ApplyPendingFrames();
    void ApplyFrame(const PendingFrame& frame, bool last, const QImage& picture);
    void ClearWorkingShapes();
    void RecycleShape(CBaseShape* shape);
    void RecycleAll();
    MRK_SHAPE_INFO* TakeFreeRecord();
    void ApplyViewToShape(QPainter* painter, CBaseShape* shape);
    void DrawPicture(const QImage& image, QPainter* painter);
    QSizeF CalcPixelScale() const;
    bool IsCrossVisible() const;
    void PaintCross(QPainter* painter);
    void HideForSelectOnly(CBaseShape* shape);
    void RestoreSelectOnly();
    void ApplySetting(int changeCode, const std::function<void(CBaseShape*)>& apply);
    void NotifyMultiSelection();
    void SetSelectedFlags(bool selected);
    CBaseShape* FindNearestDot(const QList<CBaseShape*>& dots, const QPointF& p) const;
    void CollectTransientShape(CBaseShape*& shape, QSet<CBaseShape*>& collected);
    void DiscardShape(CBaseShape*& shape);
    void ProcessSingleShapeMove(const QPointF& anchor, const QPointF& target);
    void ProcessMultiShapeMove(const QPointF& anchor, const QPointF& target);
    void MoveCurrentShapeTo(const QPointF& target);
    bool SearchNearPoint(const QPointF& r, CBaseShape** shape, QPointF* vertex) const;
    void ApplyWindowAppearance(CBaseShape* shape);
    void SetCursorByHitKind(int kind);
    void SetWidgetCursor(const QCursor& cursor);
    void PaintPixelAnnotation(const QPoint& widgetPoint);
    void ReportLayerMove(CBaseShape* shape, int from, int to);
    void UpdateBatchSelection(const QPoint& widgetPoint, bool notify);
    void SelectTopShapeIfNoneSelected(bool notify);
    void Repaint();
    void RepaintNow();
    bool OnWidgetThread() const;

    // Borrowed and null before Init; the destructor does not delete it.
    QWidget* m_widget = nullptr;
    // Receives the wake-ups posted by SetRGBData. QObject and ImageSlicer are incomplete types
    // here, so the destructor has to be defined where both are complete.
    std::unique_ptr<QObject> m_frameContext;
    CShapeFactory m_factory;
    CBaseShape* m_groupPolygon = nullptr;
    CBaseShape* m_batchRect = nullptr;

    // Also the painting order: a later shape covers an earlier one. The painting loop tests IsLive
    // before it uses an entry.
    QList<CBaseShape*> m_shapes;
    // Spare shapes, indexed by their type; RecycleShape keeps a shape from entering its pool
    // twice.
    QVector<QList<CBaseShape*>> m_pools;
    // This pointer and the next two may refer to a shape in m_shapes or in a pool, or to one held
    // by neither; ClearWorkingShapes deletes the last kind.
    CBaseShape* m_currentShape = nullptr;
    CBaseShape* m_selectedShape = nullptr;
    CBaseShape* m_savedSelection = nullptr;
    // When not empty, it takes precedence over m_selectedShape in ApplySetting.
    QSet<CBaseShape*> m_multiSelection;
    QVector<QPoint> m_multiOutline;
    int m_lastShapeId = 0;
    // -1 means that no shape is waiting to be zoomed to.
    int m_zoomToShapeId = -1;

    // RecycleAll moves these to m_freeRecords. The destructor deletes the contents of both lists,
    // so a record must be in only one of them.
    QList<MRK_SHAPE_INFO*> m_frameRecords;
    QList<MRK_SHAPE_INFO*> m_freeRecords;
    unsigned int m_shownFrameNo = 0;
    // Compared with m_shownFrameNo when a frame is applied: loaded 7 and shown 8 recycles the
    // shapes, 7 and 7 keeps them.
    unsigned int m_loadedFrameNo = 0;

    // Names the kind of change being reported. SetShapePenColor, SetLabel and CorrectionReturn set
    // it for a moment and put the old value back.
    int m_opState = MRK_STATE_IDLE;
    bool m_buttonHeld = false;
    bool m_moved = false;
    QPoint m_lastMousePoint;
    // Centre of the cross lines; a null point, (0, 0), keeps them from being drawn.
    QPoint m_dragPoint;
    int m_creationType = 0;
    bool m_batchMode = false;
    bool m_uniteMode = false;
    bool m_subtractMode = false;
    bool m_insertMode = false;
    bool m_deleteVertexMode = false;
    bool m_dragImage = false;
    bool m_nearPointSearch = false;
    int m_nearPointRadius = 0;
    CBaseShape* m_compoundTarget = nullptr;
    bool m_batchToggle = false;
    QSet<CBaseShape*> m_batchStartSelection;
    MagnifyState m_magnify;

    // This array and the next two have one entry per shape type, m_opEnabled has one per
    // operation. A vertex number of -1 and a count of 2147483647 are the values before any
    // setting.
    QVector<QSize> m_minSizes;
    QVector<int> m_vertexNums;
    QVector<int> m_maxCounts;
    QVector<bool> m_opEnabled;

    QColor m_fillColor = QColor(Qt::yellow);
    QColor m_penColor = QColor(Qt::red);
    QColor m_selectPenColor = QColor(Qt::red);
    double m_fillOpacity = 1.0;
    // Bits of QPainter::RenderHints; 1 is antialiasing.
    int m_renderHints = 1;
    bool m_showPointIndex = false;
    bool m_drawSelectOnly = false;
    // Original flags of the shapes hidden by select-only drawing. A shape that was visible but not
    // selectable is stored as 256.
    QMap<CBaseShape*, quint16> m_hiddenForSelectOnly;
    int m_crossInsideOnly = 1;
    MRK_CROSS_INFO m_cross;
    MRK_PIXEL_ANNOTATION m_pixelAnnotation;
    QCursor m_rotateCursor;
    QCursor m_edgeCursor;
    double m_edgeCursorAngle = 0.0;
    bool m_edgeCursorValid = false;
    QImage m_splitPicture;

    // Guards m_picture and m_pendingFrames between the player's thread and
    // the widget's thread.
    std::mutex m_pictureLock;
    // Overwritten in place only while no other QImage shares it, so a copy taken under the lock
    // can be read without the lock.
    QImage m_picture;
    std::vector<PendingFrame> m_pendingFrames;
    // Takes the place of m_picture in Paint while m_corrected is true.
    QImage m_correctedPicture;
    QImage m_pictureUnderlay;
    ViewGeometry m_view;
    QRectF m_pictureArea;
    // Whole-pixel form of m_pictureArea, from which SetCorrection takes its target size.
    QRect m_pictureBounds;
    // Size that ResizeEvent last fitted, so that an event without a change is ignored.
    QSize m_widgetSize;
    // Refreshed with the newest applied frame, on a zoom that changes the view and in Paint, where
    // a width or height not above zero makes it 1 by 1.
    QSizeF m_pixelScale;
    // Set after the last failure exit of SetCorrection, so a failed attempt leaves it false. While
    // it is true, the shapes' points are corrected coordinates.
    bool m_corrected = false;
    // Maps uncorrected points to corrected ones that include the picture offset; its inverse has a
    // meaning only once a correction was made.
    QTransform m_correction;
    QTransform m_correctionInverse;

    // Restarted with the newest frame, so painted pixels do not carry over to the next one.
    CPixelMask m_mask;
    std::unique_ptr<ImageSlicer> m_slicer;

    MRK_ShapeChangeCallback m_shapeChangeCb = nullptr;
    unsigned long long m_shapeChangeUser = 0;
    MRK_ShapeLayerChangeCallback m_layerChangeCb = nullptr;
    unsigned long long m_layerChangeUser = 0;
};
