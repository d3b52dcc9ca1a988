// The 43 drawing exports: each checks the handle under its drawing lock and
// reaches one drawing window of the handle.
#include "CHandleTable.h"
#include "CSDKHandle.h"
#include "CShapeManager.h"

#include <QPoint>
#include <QPointF>
#include <QSize>

namespace {

using Window = CShapeManager;

// One window operation whose answer is returned (`passOn`) or dropped.
template <typename Operation>
MRK_ERROR OnWindow(MRK_HANDLE handle, int index, CSDKHandle::DrawUse use, Operation operation)
{
    // Two steps, one inside the other: WithDraw turns the handle into its object, then RunOnWindow
    // turns the index into a window and hands it to the operation. Everything is captured by
    // reference, down to the export's own parameters, so the operation has to run before this call
    // returns and must not be stored for later.
    return CHandleTable::Instance().WithDraw(handle, [&](CSDKHandle& object) {
        return object.RunOnWindow(index, use, [&](Window& window) { return operation(window); });
    });
}

// For operations that CSDKHandle carries out itself. No window is looked up and no DrawUse is
// given here; an export that concerns one window passes its index on inside the operation.
template <typename Operation>
MRK_ERROR OnHandle(MRK_HANDLE handle, Operation operation)
{
    return CHandleTable::Instance().WithDraw(handle, [&](CSDKHandle& object) { return operation(object); });
}

// Short names for the two uses. An export's choice between them reaches RunOnWindow unchanged, so
// swapping one for the other changes what the handle is told about the call.
const CSDKHandle::DrawUse kView = CSDKHandle::kView;
const CSDKHandle::DrawUse kEdit = CSDKHandle::kEdit;

} // namespace

MRK_ERROR MRK_Draw_Set_Widget(MRK_HANDLE handle, int count, QWidget** widgets)
{
    // The one drawing export without a window index: it hands over the whole array of widgets with
    // its count.
    return OnHandle(handle, [&](CSDKHandle& object) { return object.SetWidget(count, widgets); });
}

MRK_ERROR MRK_Draw_CorrectionReturn(MRK_HANDLE handle, int index)
{
    // CorrectionReturn gives no answer to pass on, so the 0 says only that the window was reached.
    // The other operations here that end in a plain 0 work the same way.
    return OnWindow(handle, index, kView, [](Window& window) {
        window.CorrectionReturn();
        return 0;
    });
}

MRK_ERROR MRK_Draw_Delete(MRK_HANDLE handle, int index)
{
    return OnWindow(handle, index, kEdit, [](Window& window) {
        window.DeleteShapes();
        return 0;
    });
}

MRK_ERROR MRK_Draw_Delete_SingleShape(MRK_HANDLE handle, int frameNo, int shapeId, int index)
{
    // The frame number turns unsigned on the way: -1 would arrive as 4294967295, not as a negative
    // number.
    return OnWindow(handle, index, kEdit,
                    [&](Window& window) { return window.DeleteSingleShape(unsigned(frameNo), shapeId); });
}

MRK_ERROR MRK_Draw_GetPixelAnnotationMask(MRK_HANDLE handle, QImage* mask, int index)
{
    return OnHandle(handle, [&](CSDKHandle& object) { return object.GetPixelAnnotationMask(index, mask); });
}

MRK_ERROR MRK_Draw_GetSelectShapes(MRK_HANDLE handle, QVector<MRK_SHAPE_INFO>* shapes, int index)
{
    return OnWindow(handle, index, kEdit, [&](Window& window) {
        // This test runs only once the window is reached, so an error for the handle or the index
        // comes before MRK_ERR_PARAM. The lambda's return type is deduced, so both of its returns
        // must have the same type, here int.
        if (!shapes)
            return MRK_ERR_PARAM;
        window.GetSelectShapes(shapes);
        return 0;
    });
}

MRK_ERROR MRK_Draw_Get_ImageCoordinate(MRK_HANDLE handle, const QPointF* widgetPoint, QPointF* picturePoint, int index)
{
    return OnWindow(handle, index, kView, [&](Window& window) {
        // Both points are needed; if either is null, nothing is written and the caller's picture
        // point keeps its value.
        if (!widgetPoint || !picturePoint)
            return MRK_ERR_PARAM;
        *picturePoint = window.GetImageCoordinate(*widgetPoint);
        return 0;
    });
}

MRK_ERROR MRK_Draw_Get_Shape(MRK_HANDLE handle, int* frameNo, QList<MRK_SHAPE_INFO*>* shapes, int index)
{
    return OnWindow(handle, index, kView, [&](Window& window) {
        window.GetShapesInfo(frameNo, shapes);
        return 0;
    });
}

MRK_ERROR MRK_Draw_MouseMoveEvent(MRK_HANDLE handle, QMouseEvent* event, int index)
{
    // Mouse moves, presses and releases go through the handle's MouseEvent instead of RunOnWindow,
    // so no DrawUse is given. The event pointer is copied into the inner lambda, but the event
    // itself stays the caller's and must live until the call returns.
    return OnHandle(handle, [&](CSDKHandle& object) {
        return object.MouseEvent(index, [event](Window& window) { window.MouseMoveEvent(event); });
    });
}

MRK_ERROR MRK_Draw_MousePressEvent(MRK_HANDLE handle, QMouseEvent* event, int index)
{
    return OnHandle(handle, [&](CSDKHandle& object) {
        return object.MouseEvent(index, [event](Window& window) { window.MousePressEvent(event); });
    });
}

MRK_ERROR MRK_Draw_MouseReleaseEvent(MRK_HANDLE handle, QMouseEvent* event, int index)
{
    return OnHandle(handle, [&](CSDKHandle& object) {
        return object.MouseEvent(index, [event](Window& window) { window.MouseReleaseEvent(event); });
    });
}

MRK_ERROR MRK_Draw_MoveSelectShape(MRK_HANDLE handle, QPoint offset, int index)
{
    return OnWindow(handle, index, kView, [&](Window& window) {
        // The offset comes in whole units and is widened to floating point, the form
        // MoveSelectShape is given.
        window.MoveSelectShape(QPointF(offset));
        return 0;
    });
}

MRK_ERROR MRK_Draw_Paint(MRK_HANDLE handle, int index)
{
    // Painting enters through WithPaint, unlike the other drawing exports, which use WithDraw;
    // keep that difference when changing the helpers.
    return CHandleTable::Instance().WithPaint(handle, [&](CSDKHandle& object) { return object.Paint(index); });
}

MRK_ERROR MRK_Draw_ResizeEvent(MRK_HANDLE handle, QResizeEvent* event, int index)
{
    (void)event;
    // ResizeEvent takes no argument, so the sizes carried by the event play no part and a null
    // event does no harm here.
    return OnWindow(handle, index, kView, [](Window& window) {
        window.ResizeEvent();
        return 0;
    });
}

MRK_ERROR MRK_Draw_SetCorrection(MRK_HANDLE handle, QSize size, int index)
{
    // The window's refusal (no four-point shape selected) reaches the caller.
    return OnWindow(handle, index, kView, [&](Window& window) { return window.SetCorrection(size); });
}

MRK_ERROR MRK_Draw_SetDragImage(MRK_HANDLE handle, int drag, int index)
{
    return OnWindow(handle, index, kView, [&](Window& window) {
        // Any nonzero value switches dragging on, so -1 counts the same as 1.
        window.SetDragImage(drag != 0);
        return 0;
    });
}

MRK_ERROR MRK_Draw_SetFrameShapesInfo(MRK_HANDLE handle, int frameNo, const QList<MRK_SHAPE_INFO*>* shapes, int index)
{
    return OnWindow(handle, index, kView, [&](Window& window) { return window.SetFrameShapesInfo(frameNo, shapes); });
}

MRK_ERROR MRK_Draw_SetNotifyShapeChangeCbFunc(MRK_HANDLE handle, MRK_ShapeChangeCallback callback,
                                              unsigned long long user, int index)
{
    // The callback and its user value are registered together with the window index, through the
    // handle and not on the window directly.
    return OnHandle(handle, [&](CSDKHandle& object) { return object.SetShapeChangeCallback(index, callback, user); });
}

MRK_ERROR MRK_Draw_SetNotifyShapeLayerChangeCbFunc(MRK_HANDLE handle, MRK_ShapeLayerChangeCallback callback,
                                                   unsigned long long user, int index)
{
    return OnHandle(handle, [&](CSDKHandle& object) { return object.SetLayerChangeCallback(index, callback, user); });
}

MRK_ERROR MRK_Draw_SetPixelAnnotation(MRK_HANDLE handle, MRK_PIXEL_ANNOTATION settings, int index)
{
    return OnWindow(handle, index, kView, [&](Window& window) {
        window.SetPixelAnnotation(settings);
        return 0;
    });
}

MRK_ERROR MRK_Draw_SetShapeComplexOp(MRK_HANDLE handle, int code, int index)
{
    // The order flips here: the export takes the code before the index, the handle's method the
    // index first. Both are int, so a mix-up would compile without complaint.
    return OnHandle(handle, [&](CSDKHandle& object) { return object.SetShapeComplexOp(index, code); });
}

MRK_ERROR MRK_Draw_SetShapeMaxCount(MRK_HANDLE handle, int shapeType, int count, int index)
{
    return OnWindow(handle, index, kEdit, [&](Window& window) {
        window.SetShapeMaxCount(shapeType, count);
        return 0;
    });
}

MRK_ERROR MRK_Draw_SetShapeMinSize(MRK_HANDLE handle, int shapeType, QSize size, int index)
{
    return OnWindow(handle, index, kView, [&](Window& window) {
        window.SetShapeMinSize(shapeType, size);
        return 0;
    });
}

MRK_ERROR MRK_Draw_SetShapeVertexNum(MRK_HANDLE handle, int shapeType, int count, int index)
{
    // Here the window's own answer reaches the caller, unlike the count and size limits above,
    // which end in a plain 0.
    return OnWindow(handle, index, kView, [&](Window& window) { return window.SetShapeVertexNum(shapeType, count); });
}

MRK_ERROR MRK_Draw_SetSingleShapeInfo(MRK_HANDLE handle, int frameNo, int shapeId, MRK_SHAPE_INFO* info, int index)
{
    return OnWindow(handle, index, kView,
                    [&](Window& window) { return window.SetSingleShapeInfo(frameNo, shapeId, info); });
}

MRK_ERROR MRK_Draw_Set_DrawSelectOnly(MRK_HANDLE handle, int on, int index)
{
    return OnWindow(handle, index, kEdit, [&](Window& window) {
        // Passed on as an int, not reduced to a yes or no as in MRK_Draw_SetDragImage, so a value
        // such as 2 reaches the window as 2.
        window.SetDrawSelectOnly(on);
        return 0;
    });
}

MRK_ERROR MRK_Draw_Set_EnableCross(MRK_HANDLE handle, MRK_CROSS_INFO cross, int insideOnly, int index)
{
    return OnWindow(handle, index, kEdit, [&](Window& window) {
        // The window gets the address of a local copy that ends with this lambda, so the pointer
        // is good for this one call only.
        const MRK_CROSS_INFO copy = cross;
        window.SetEnableCross(&copy, insideOnly);
        return 0;
    });
}

MRK_ERROR MRK_Draw_Set_EnableShapeOP(MRK_HANDLE handle, int operation, int allow, int index)
{
    return OnWindow(handle, index, kView,
                    [&](Window& window) { return window.SetEnableShapeOP(operation, allow != 0); });
}

MRK_ERROR MRK_Draw_Set_EnableVertexID(MRK_HANDLE handle, int on, int index)
{
    return OnWindow(handle, index, kView, [&](Window& window) {
        window.SetEnableVertexID(on != 0);
        return 0;
    });
}

MRK_ERROR MRK_Draw_Set_FillColor(MRK_HANDLE handle, QColor color, int index)
{
    // Fill colour, pen colour, selection pen colour and opacity are set through the handle, while
    // the colour of a single shape goes straight to the window.
    return OnHandle(handle, [&](CSDKHandle& object) { return object.SetFillColor(index, color); });
}

MRK_ERROR MRK_Draw_Set_ImageSlice(MRK_HANDLE handle, MRK_SLICE_PARAM param, int index)
{
    // The address is that of this export's own by-value parameter, which is gone once the call
    // returns.
    return OnWindow(handle, index, kEdit, [&](Window& window) { return window.SetImageSlice(&param); });
}

MRK_ERROR MRK_Draw_Set_Label(MRK_HANDLE handle, int frameNo, int shapeId, const MRK_LABEL_INFO* label, int index)
{
    return OnWindow(handle, index, kEdit, [&](Window& window) { return window.SetLabel(frameNo, shapeId, label); });
}

MRK_ERROR MRK_Draw_Set_Layer(MRK_HANDLE handle, int operation, int index)
{
    return OnWindow(handle, index, kEdit, [&](Window& window) {
        // 0 raises the selected shape, 1 lowers it, 2 brings it to the top and 3 sends it to the
        // bottom. Any other value, such as 4 or -1, answers MRK_ERR_PARAM and moves nothing.
        switch (operation) {
        case 0:
            window.RaiseSelectShape();
            return 0;
        case 1:
            window.LowerSelectShape();
            return 0;
        case 2:
            window.SelectShapeToTop();
            return 0;
        case 3:
            window.SelectShapeToBottom();
            return 0;
        default:
            return MRK_ERR_PARAM;
        }
    });
}

MRK_ERROR MRK_Draw_Set_MagnifySelectShape(MRK_HANDLE handle, int mode, int index)
{
    return OnWindow(handle, index, kView, [&](Window& window) { return window.SetMagnifySelectShape(mode); });
}

MRK_ERROR MRK_Draw_Set_NearPointSearch(MRK_HANDLE handle, int on, int radius, int index)
{
    return OnWindow(handle, index, kView, [&](Window& window) {
        // The radius is handed on as given, even when the search is being switched off.
        window.SetNearPointSearch(on != 0, radius);
        return 0;
    });
}

MRK_ERROR MRK_Draw_Set_Opacity(MRK_HANDLE handle, double opacity, int index)
{
    return OnHandle(handle, [&](CSDKHandle& object) { return object.SetOpacity(index, opacity); });
}

MRK_ERROR MRK_Draw_Set_PenColor(MRK_HANDLE handle, QColor color, int index)
{
    return OnHandle(handle, [&](CSDKHandle& object) { return object.SetPenColor(index, color); });
}

MRK_ERROR MRK_Draw_Set_RenderHint(MRK_HANDLE handle, const int* hints, int index)
{
    return OnWindow(handle, index, kEdit, [&](Window& window) {
        // No count travels with the array, so how many hints are read is settled by SetRenderHint
        // alone.
        window.SetRenderHint(hints);
        return 0;
    });
}

MRK_ERROR MRK_Draw_Set_SelectPenColor(MRK_HANDLE handle, QColor color, int index)
{
    return OnHandle(handle, [&](CSDKHandle& object) { return object.SetSelectPenColor(index, color); });
}

MRK_ERROR MRK_Draw_Set_ShapePenColor(MRK_HANDLE handle, int frameNo, int shapeId, QColor color, int index)
{
    return OnWindow(handle, index, kEdit,
                    [&](Window& window) { return window.SetShapePenColor(frameNo, shapeId, &color); });
}

MRK_ERROR MRK_Draw_Set_ShapeType(MRK_HANDLE handle, int shapeType, int index)
{
    return OnHandle(handle, [&](CSDKHandle& object) { return object.SetShapeType(index, shapeType); });
}

MRK_ERROR MRK_Draw_Set_Shape_Index_In_List(MRK_HANDLE handle, int frameNo, int shapeId, int newIndex, int index)
{
    return OnWindow(handle, index, kEdit, [&](Window& window) {
        // The new position is not checked here, and the 0 does not tell whether the shape was
        // found or moved.
        window.SetShapeIndexInList(frameNo, shapeId, newIndex);
        return 0;
    });
}

MRK_ERROR MRK_Draw_WheelEvent(MRK_HANDLE handle, QWheelEvent* event, int index)
{
    // Unlike the three mouse events, the wheel goes through RunOnWindow with kView.
    return OnWindow(handle, index, kView, [&](Window& window) {
        window.WheelEvent(event);
        return 0;
    });
}
