// The SDK's MRK_ functions over the fake's state. Each records its call,
// answers the code a test set for it, and otherwise checks and acts as the
// SDK does for what a caller can observe: handles, windows, the frame
// records and their notifications, the player's position and the media
// information. Setters of looks and modes (colours, cross, hints ...) only
// record their call.

#include "FakeMRK.h"

#include "FakeMRKState.h"
#include "ShapeRecordRules.h"

#include <QImage>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

namespace FakeMRK::detail {

namespace {

// What a function needs before its own checks run.
enum class Needs
{
    Nothing,       // no handle (the SDK version)
    Handle,        // a live handle
    WindowIndex,   // and a window index 0..49 (callback registration)
    Window         // and a window that MRK_Draw_Set_Widget made
};

// Handed to a body while Run holds the state's mutex. Its references point at Run's locals, so
// nothing a body stores for later may keep them.
struct Scope
{
    // Null only for Needs::Nothing; otherwise Run has already found it by its token.
    Handle* handle;
    // Null unless the function asked for WindowIndex or Window, so handle-wide bodies must reach
    // their windows through the handle instead.
    Window* window;
    // Client callbacks are queued here rather than called, because the mutex is held and is not
    // recursive: a callback that called an MRK_ function at once would deadlock.
    Pending& pending;
    // A body sets this to have Run call StopFramesFor once the mutex is free.
    bool& stopFrames;
};

QString Num(long long value)
{
    return QString::number(value);
}

// QString::number keeps six significant digits by default, so an opacity of 0.12345678 is recorded
// as 0.123457.
QString Real(double value)
{
    return QString::number(value);
}

// A null pointer is recorded as the word null, which keeps it apart from an empty string in the
// call list.
QString Text(const char* text)
{
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("null");
}

// Records only whether a callback was given, since a function's address is of no use in a
// comparison.
template <typename Callback>
QString Set(Callback callback)
{
    return callback ? QStringLiteral("set") : QStringLiteral("null");
}

// Alpha comes first in this format: opaque red is recorded as #ffff0000.
QString Colour(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

QString SizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Takes a QPointF so that mouse positions with fractions survive; a QPoint converts to it
// implicitly. The point (12.5, 3) becomes "12.5,3".
QString PointText(const QPointF& point)
{
    return QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
}

// The frame around nearly every exported function. Under the mutex it records the call, settles
// the answer and runs the body; with the mutex free it then stops frames if asked, delivers the
// queued callbacks and runs the test's action, in that order. The body runs only if no answer was
// set by a test and the checks named by needs have passed.
template <typename Body>
MRK_ERROR Run(const char* function, MRK_HANDLE handle, int window, QStringList args, Needs needs, Body body)
{
    State& s = state();
    const QString name = QString::fromLatin1(function);
    // These locals outlive the locked block on purpose: they carry out of it the work that must
    // wait until the mutex is released.
    Pending pending;
    bool stopFrames = false;
    std::function<void()> action;
    MRK_ERROR answer = MRK_OK;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Recorded before any check, so calls that are refused show up in the list too.
        s.calls.append(Call{name, std::move(args), window, handle});
        // Looked up by function name, so a set answer applies to every handle and window alike.
        const auto set = s.results.constFind(name);
        Handle* object = needs == Needs::Nothing ? nullptr : s.find(handle);
        const bool indexed = needs == Needs::WindowIndex || needs == Needs::Window;
        // A set answer wins over all checks, even for a dead handle, and the body is skipped.
        // Setting MRK_OK therefore makes a call succeed without changing state or filling its
        // output arguments. The other branches go from handle to index range to window order: with
        // two widgets set, index 2 answers MRK_ERR_ORDER while index -1 answers MRK_ERR_PARAM.
        if (set != s.results.cend())
            answer = set.value();
        else if (needs != Needs::Nothing && !object)
            answer = MRK_ERR_HANDLE;
        else if (indexed && (window < 0 || window >= kWindowCount))
            answer = MRK_ERR_PARAM;
        else if (needs == Needs::Window && window >= object->widgetCount)
            answer = MRK_ERR_ORDER;
        else {
            // The index is known to be in range here, so taking the window's address is valid; a
            // function without an index gets null.
            Scope scope{object, indexed ? &object->windows[window] : nullptr, pending, stopFrames};
            answer = body(scope);
        }
        // The action belongs to a successful call, whether the success came from the body or was
        // set by the test. It is copied out under the mutex because the map may change once that
        // is released; without an entry the copy is an empty function.
        if (answer == MRK_OK)
            action = s.actions.value(name);
    }
    // Done without the mutex, and before the callbacks and the action, so those run after the
    // frames have been told to stop.
    if (stopFrames)
        StopFramesFor(handle);
    // Delivered in the order the body queued them, on the calling thread and before the function
    // returns.
    for (auto& callback : pending)
        callback();
    // Runs last, so the action sees the state after the call and may itself call MRK_ functions.
    if (action)
        action();
    return answer;
}

// A call that changes nothing the fake keeps.
MRK_ERROR Record(const char* function, MRK_HANDLE handle, int window, QStringList args, Needs needs = Needs::Window)
{
    // The handle and window checks still apply, so a recorded setter can answer an error. Playback
    // setters pass Needs::Handle with window -1, as the default would refuse that index.
    return Run(function, handle, window, std::move(args), needs, [](Scope&) { return MRK_OK; });
}

// Updates the position from a frame number or a play time, whichever the
// request names, with the media information converting between the two.
MRK_ERROR Seek(Player& player, const MRK_PLAY_POSITION& position, const MRK_MEDIA_INFO& info)
{
    // Widened before multiplying, and kept as long long so that the products below are 64-bit too.
    // A fileTime of 10 gives 10000 ms.
    const long long durationMs = static_cast<long long>(info.fileTime) * 1000;
    // Type 2 goes by frame number. There is no upper limit, so a frame past the end of the media
    // is accepted.
    if (position.type == 2) {
        if (position.frameNo < 0)
            return MRK_ERR_PARAM;
        player.frameNo = position.frameNo;
        // With a fileTime of 10 and 250 frames, frame 50 gives 50 * 10000 / 250 = 2000 ms. Media
        // without frames would divide by zero, so its time is 0.
        player.playedMs = info.frameCount > 0 ? int(position.frameNo * durationMs / info.frameCount) : 0;
    } else if (position.type == 1) {
        // Type 1 goes by play time in milliseconds; as with frames, only negative values are
        // refused.
        if (position.playedTime < 0)
            return MRK_ERR_PARAM;
        player.playedMs = position.playedTime;
        // The reverse conversion rounds down: with 250 frames in 10000 ms, 2039 ms gives 509750 /
        // 10000 = frame 50. The play time itself stays at 2039 as requested.
        player.frameNo = durationMs > 0 ? int(position.playedTime * static_cast<long long>(info.frameCount) / durationMs) : 0;
    } else {
        // Every refusal returns before the first assignment of its branch, so a failed seek leaves
        // the player where it was.
        return MRK_ERR_PARAM;
    }
    // Derived from the play time just set, which keeps frameTime in step with playedMs for both
    // kinds of request.
    TimeAfterStart(info, player.playedMs, player.frameTime);
    return MRK_OK;
}

} // namespace

} // namespace FakeMRK::detail

using namespace FakeMRK;
using namespace FakeMRK::detail;

// ---------------------------------------------------------------------------
// Handles

MRK_HANDLE MRK_Syst_CreateHandle(const char* workFolder, int reserved)
{
    // Does by hand what Run does for the others, because it answers a token rather than an error
    // code and has no handle to look up.
    State& s = state();
    MRK_HANDLE token = nullptr;
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        const QString name = QStringLiteral("MRK_Syst_CreateHandle");
        // The handle is not known yet, so null is recorded and replaced below if one is made.
        s.calls.append(Call{name, {Text(workFolder), Num(reserved)}, -1, nullptr});
        // There is no error code to return, so any set result, even MRK_OK, makes the creation
        // fail with null. A null work folder fails as well; an empty one is accepted.
        if (!s.results.contains(name) && workFolder) {
            auto object = std::make_unique<Handle>();
            // The token is a counter turned into a pointer. This code compares it and never
            // dereferences it, and raising the counter on each creation gives handles made one
            // after the other different tokens.
            s.nextToken += 0x10;
            object->token = reinterpret_cast<MRK_HANDLE>(s.nextToken);
            token = object->token;
            // The last call is still this one, since the mutex has been held from the moment it
            // was appended.
            s.calls.last().handle = token;
            s.handles.push_back(std::move(object));
            // Fetched only when a handle was made, so a failed creation runs no action.
            action = s.actions.value(name);
        }
    }
    if (action)
        action();
    return token;
}

MRK_ERROR MRK_Syst_DestroyHandle(MRK_HANDLE handle)
{
    // The player goes before the handle, as the SDK joins its decoding thread.
    std::unique_ptr<Handle> gone;
    // Run checks the handle, stops its frames and runs the action while the handle is still in the
    // list, so the action can still use it.
    const MRK_ERROR answer = Run("MRK_Syst_DestroyHandle", handle, -1, {}, Needs::Handle, [&](Scope& scope) {
        scope.stopFrames = true;
        return MRK_OK;
    });
    // Removal hangs on the final answer: an error set by a test leaves the handle alive.
    if (answer == MRK_OK) {
        // Run has released the mutex by now, so it has to be taken again to change the list.
        std::lock_guard<std::mutex> lock(state().mutex);
        auto& list = state().handles;
        const auto found = std::find_if(list.begin(), list.end(), [handle](const auto& object) {
            return object->token == handle;
        });
        // The search can come up empty even after a successful Run, because the mutex was free in
        // between and the action or another thread may have destroyed the handle.
        if (found != list.end()) {
            // Moved out instead of destroyed in place: gone is declared outside the locked block,
            // so the handle's destructor runs after the mutex is released.
            gone = std::move(*found);
            list.erase(found);
        }
    }
    return answer;
}

MRK_ERROR MRK_Syst_GetSDKVersion(MRK_SDK_VERSION* version)
{
    // With Needs::Nothing the body gets a null handle and window and must use neither.
    return Run("MRK_Syst_GetSDKVersion", nullptr, -1, {}, Needs::Nothing, [&](Scope&) {
        if (!version)
            return MRK_ERR_PARAM;
        version->version = 0x01000000;
        std::fill(version->zero, version->zero + 3, 0u);
        return MRK_OK;
    });
}

// The callback and its user pointer are replaced together; passing null for the callback is
// accepted and unregisters it.
MRK_ERROR MRK_Syst_SetRunTimeInfoCB(MRK_HANDLE handle, MRK_RunTimeInfoCallback callback, void* user)
{
    return Run("MRK_Syst_SetRunTimeInfoCB", handle, -1, {Set(callback)}, Needs::Handle,
               [&](Scope& scope) {
                   scope.handle->runTimeCallback = callback;
                   scope.handle->runTimeUser = user;
                   return MRK_OK;
               });
}

// ---------------------------------------------------------------------------
// Drawing windows

MRK_ERROR MRK_Draw_Set_Widget(MRK_HANDLE handle, int count, QWidget** widgets)
{
    return Run("MRK_Draw_Set_Widget", handle, -1, {Num(count)}, Needs::Handle, [&](Scope& scope) {
        // The count becomes the limit that Run tests window indexes against, so it has to stay
        // within the windows the handle owns.
        if (count < 1 || count > kWindowCount || !widgets)
            return MRK_ERR_PARAM;
        // Every widget is checked before any is stored, so a refused call leaves the earlier set
        // whole.
        if (std::any_of(widgets, widgets + count, [](QWidget* widget) { return widget == nullptr; }))
            return MRK_ERR_PARAM;
        // Goes over all windows, not just the first count, so that a smaller set clears the
        // widgets of the larger one before it. Going from 4 to 2 empties windows 2 and 3, which
        // then answer MRK_ERR_ORDER. Their records and callbacks are not touched.
        for (int i = 0; i < kWindowCount; ++i)
            scope.handle->windows[i].widget = i < count ? widgets[i] : nullptr;
        scope.handle->widgetCount = count;
        return MRK_OK;
    });
}

// Maps every shape of the window through the transform.
static void MapWindowShapes(Window& w, const QTransform& transform)
{
    // as_const keeps Qt from detaching the list for the loop; the records are still changed
    // through their pointers.
    for (MRK_SHAPE_INFO* record : std::as_const(w.records)) {
        for (MRK_NORM_POINT& point : record->points) {
            const QPointF mapped = transform.map(QPointF(point.x, point.y));
            // Mapped in double but stored as float, so going there and back through a transform
            // may differ in the last digits.
            point = {static_cast<float>(mapped.x()), static_cast<float>(mapped.y())};
        }
    }
}

MRK_ERROR MRK_Draw_CorrectionReturn(MRK_HANDLE handle, int index)
{
    return Run("MRK_Draw_CorrectionReturn", handle, index, {}, Needs::Window, [&](Scope& scope) {
        Window& w = *scope.window;
        // Points are mapped back only if they were straightened, so calling this on an uncorrected
        // window succeeds and moves nothing. The window does not keep the transform it was mapped
        // with, so a test must not change correctionTransform between the two calls.
        if (w.corrected)
            MapWindowShapes(w, state().correctionTransform.inverted());
        w.corrected = false;
        return MRK_OK;
    });
}

MRK_ERROR MRK_Draw_Delete(MRK_HANDLE handle, int index)
{
    return Run("MRK_Draw_Delete", handle, index, {}, Needs::Window, [&](Scope& scope) {
        Window& w = *scope.window;
        MRK_SHAPE_INFO* selected = w.lastSelected();
        // Having nothing selected is not an error.
        if (!selected)
            return MRK_OK;
        // This mode is switched by codes 8 and 9 of MRK_Draw_SetShapeComplexOp.
        if (w.vertexDeletion) {
            // The selected vertex goes; the fake takes the last one, as long
            // as the shape keeps enough to stay a shape.
            if (HasValidPointCount(selected->shapeType, selected->points.size() - 1)) {
                // The vertex is removed before notify is called, so the notification is made from
                // the shortened shape. If too few points would remain, nothing changes and the
                // answer is still MRK_OK.
                selected->points.removeLast();
                w.notify(selected, MRK_STATE_VERTEX_DELETED, scope.pending);
            }
            return MRK_OK;
        }
        // Has to precede releaseRecord, because notify is handed the record that the next line
        // takes from the window.
        w.notify(selected, MRK_STATE_DELETED, scope.pending);
        w.releaseRecord(selected);
        // Passing true lets the newly selected shape be notified as well, unlike in
        // MRK_Draw_Delete_SingleShape.
        w.reselect(true, scope.pending);
        return MRK_OK;
    });
}

MRK_ERROR MRK_Draw_Delete_SingleShape(MRK_HANDLE handle, int frameNo, int shapeId, int index)
{
    return Run("MRK_Draw_Delete_SingleShape", handle, index, {Num(frameNo), Num(shapeId)}, Needs::Window,
               [&](Scope& scope) {
                   Window& w = *scope.window;
                   // A window holds the shapes of its shown frame only, so a request for another
                   // frame finds nothing and is refused. The cast matches the unsigned shownFrame;
                   // a negative frame number turns into a very large one.
                   MRK_SHAPE_INFO* record = static_cast<unsigned int>(frameNo) == w.shownFrame ? w.find(shapeId)
                                                                                             : nullptr;
                   if (!record)
                       return MRK_ERR_PARAM;
                   w.releaseRecord(record);
                   // The caller asked for it: no notification, not even for the
                   // shape that becomes selected.
                   w.reselect(false, scope.pending);
                   return MRK_OK;
               });
}

MRK_ERROR MRK_Draw_GetPixelAnnotationMask(MRK_HANDLE handle, QImage* mask, int index)
{
    // The fake keeps no pixel mask, so a valid call succeeds with a null image.
    return Run("MRK_Draw_GetPixelAnnotationMask", handle, index, {}, Needs::Window, [&](Scope&) {
        if (!mask)
            return MRK_ERR_PARAM;
        *mask = QImage();
        return MRK_OK;
    });
}

MRK_ERROR MRK_Draw_GetSelectShapes(MRK_HANDLE handle, QVector<MRK_SHAPE_INFO>* shapes, int index)
{
    return Run("MRK_Draw_GetSelectShapes", handle, index, {}, Needs::Window, [&](Scope& scope) {
        if (!shapes)
            return MRK_ERR_PARAM;
        // Appends copies in list order and does not clear the vector first, so entries the caller
        // already had stay in front.
        for (const MRK_SHAPE_INFO* record : scope.window->records) {
            if (record->selected)
                shapes->append(*record);
        }
        return MRK_OK;
    });
}

MRK_ERROR MRK_Draw_Get_ImageCoordinate(MRK_HANDLE handle, const QPointF* widgetPoint, QPointF* picturePoint,
                                       int index)
{
    // One imageTransform from the state serves all windows. The call records the widget point that
    // came in, not the mapped result.
    return Run("MRK_Draw_Get_ImageCoordinate", handle, index,
               {widgetPoint ? PointText(*widgetPoint) : QStringLiteral("null")}, Needs::Window, [&](Scope&) {
                   if (!widgetPoint || !picturePoint)
                       return MRK_ERR_PARAM;
                   *picturePoint = state().imageTransform.map(*widgetPoint);
                   return MRK_OK;
               });
}

MRK_ERROR MRK_Draw_Get_Shape(MRK_HANDLE handle, int* frameNo, QList<MRK_SHAPE_INFO*>* shapes, int index)
{
    return Run("MRK_Draw_Get_Shape", handle, index, {}, Needs::Window, [&](Scope& scope) {
        if (!shapes)
            return MRK_ERR_PARAM;
        const Window& w = *scope.window;
        // An empty window succeeds without writing the frame number, so the caller has to preset
        // it to tell the cases apart.
        if (w.records.isEmpty())
            return MRK_OK;
        if (frameNo)
            *frameNo = static_cast<int>(w.shownFrame);
        // Appends the window's own record pointers, not copies. They stay the window's property,
        // and a later deletion or MRK_Draw_SetFrameShapesInfo releases them, so callers must
        // neither free them nor keep them past such a call.
        shapes->append(w.records);
        return MRK_OK;
    });
}

MRK_ERROR MRK_Draw_MouseMoveEvent(MRK_HANDLE handle, QMouseEvent* event, int index)
{
    // Built before Run because a null event must still be recorded. A move records the buttons
    // held down, since Qt reports no single button as the cause of a move.
    const QStringList args = event ? QStringList{PointText(event->localPos()), Num(int(event->buttons()))}
                                   : QStringList{QStringLiteral("null")};
    return Run("MRK_Draw_MouseMoveEvent", handle, index, args, Needs::Window,
               [&](Scope&) { return event ? MRK_OK : MRK_ERR_PARAM; });
}

MRK_ERROR MRK_Draw_MousePressEvent(MRK_HANDLE handle, QMouseEvent* event, int index)
{
    // A press records the one button that caused it, 1 for the left, not the set of buttons held.
    const QStringList args = event ? QStringList{PointText(event->localPos()), Num(int(event->button()))}
                                   : QStringList{QStringLiteral("null")};
    return Run("MRK_Draw_MousePressEvent", handle, index, args, Needs::Window,
               [&](Scope&) { return event ? MRK_OK : MRK_ERR_PARAM; });
}

MRK_ERROR MRK_Draw_MouseReleaseEvent(MRK_HANDLE handle, QMouseEvent* event, int index)
{
    // On release Qt's buttons() no longer contains the released button, so button() is the one
    // that tells which it was.
    const QStringList args = event ? QStringList{PointText(event->localPos()), Num(int(event->button()))}
                                   : QStringList{QStringLiteral("null")};
    return Run("MRK_Draw_MouseReleaseEvent", handle, index, args, Needs::Window,
               [&](Scope&) { return event ? MRK_OK : MRK_ERR_PARAM; });
}

MRK_ERROR MRK_Draw_MoveSelectShape(MRK_HANDLE handle, QPoint offset, int index)
{
    // The offset is recorded but the selected shapes keep their points.
    return Record("MRK_Draw_MoveSelectShape", handle, index, {PointText(offset)});
}

MRK_ERROR MRK_Draw_Paint(MRK_HANDLE handle, int index)
{
    return Record("MRK_Draw_Paint", handle, index, {});
}

MRK_ERROR MRK_Draw_ResizeEvent(MRK_HANDLE handle, QResizeEvent* event, int index)
{
    // Only the new size is recorded; the fake keeps no size of its own.
    return Run("MRK_Draw_ResizeEvent", handle, index, {event ? SizeText(event->size()) : QStringLiteral("null")},
               Needs::Window, [&](Scope&) { return event ? MRK_OK : MRK_ERR_PARAM; });
}

MRK_ERROR MRK_Draw_SetCorrection(MRK_HANDLE handle, QSize size, int index)
{
    return Run("MRK_Draw_SetCorrection", handle, index, {SizeText(size)}, Needs::Window, [&](Scope& scope) {
        Window& w = *scope.window;
        // A second straightening starts from the picture again.
        if (w.corrected)
            MapWindowShapes(w, state().correctionTransform.inverted());
        // The mapping comes from the test's transform; the size argument is only recorded.
        MapWindowShapes(w, state().correctionTransform);
        w.corrected = true;
        return MRK_OK;
    });
}

MRK_ERROR MRK_Draw_SetDragImage(MRK_HANDLE handle, int drag, int index)
{
    return Record("MRK_Draw_SetDragImage", handle, index, {Num(drag)});
}

MRK_ERROR MRK_Draw_SetFrameShapesInfo(MRK_HANDLE handle, int frameNo, const QList<MRK_SHAPE_INFO*>* shapes,
                                      int index)
{
    return Run("MRK_Draw_SetFrameShapesInfo", handle, index,
               {Num(frameNo), shapes ? Num(shapes->size()) : QStringLiteral("null")}, Needs::Window,
               [&](Scope& scope) {
                   // Refused before anything is released, so a null list leaves the window as it
                   // was, whereas an empty list clears it.
                   if (!shapes)
                       return MRK_ERR_PARAM;
                   Window& w = *scope.window;
                   // The old records go before the list is read, so the list must hold the
                   // caller's own records and not pointers obtained from MRK_Draw_Get_Shape.
                   w.releaseAll();
                   w.loadedFrame = frameNo;
                   // A record the SDK cannot build is skipped and its error
                   // answered; the others are still loaded.
                   MRK_ERROR answer = MRK_OK;
                   // Of three records with a null in the middle, the first and third are loaded
                   // and the answer is MRK_ERR_PARAM.
                   for (const MRK_SHAPE_INFO* record : *shapes) {
                       if (!record || !BuildsShape(*record)) {
                           if (answer == MRK_OK)
                               answer = MRK_ERR_PARAM;
                           continue;
                       }
                       w.takeRecord(*record);
                       // Keeps the window's last id informed of ids that came from outside rather
                       // than from the window itself.
                       w.raiseLastId(record->shapeId);
                   }
                   return answer;
               });
}

MRK_ERROR MRK_Draw_SetNotifyShapeChangeCbFunc(MRK_HANDLE handle, MRK_ShapeChangeCallback callback,
                                              unsigned long long user, int index)
{
    // Needs only an index in range, so a callback can be registered before MRK_Draw_Set_Widget has
    // made the window.
    return Run("MRK_Draw_SetNotifyShapeChangeCbFunc", handle, index, {Set(callback)},
               Needs::WindowIndex, [&](Scope& scope) {
                   scope.window->shapeCallback = callback;
                   scope.window->shapeUser = user;
                   return MRK_OK;
               });
}

MRK_ERROR MRK_Draw_SetNotifyShapeLayerChangeCbFunc(MRK_HANDLE handle, MRK_ShapeLayerChangeCallback callback,
                                                   unsigned long long user, int index)
{
    return Run("MRK_Draw_SetNotifyShapeLayerChangeCbFunc", handle, index,
               {Set(callback)}, Needs::WindowIndex, [&](Scope& scope) {
                   // Kept apart from the shape callback with its own user value, so either can be
                   // replaced or cleared alone.
                   scope.window->layerCallback = callback;
                   scope.window->layerUser = user;
                   return MRK_OK;
               });
}

MRK_ERROR MRK_Draw_SetPixelAnnotation(MRK_HANDLE handle, MRK_PIXEL_ANNOTATION settings, int index)
{
    return Record("MRK_Draw_SetPixelAnnotation", handle, index, {Num(settings.enabled), Num(settings.mode)});
}

MRK_ERROR MRK_Draw_SetShapeComplexOp(MRK_HANDLE handle, int code, int index)
{
    return Run("MRK_Draw_SetShapeComplexOp", handle, index, {Num(code)}, Needs::Window, [&](Scope& scope) {
        if (code < 0 || code > 9)
            return MRK_ERR_PARAM;
        // Code 8 turns vertex deletion on and 9 turns it off, which decides what MRK_Draw_Delete
        // removes. Codes 0 to 7 are accepted without effect.
        if (code == 8 || code == 9)
            scope.window->vertexDeletion = code == 8;
        return MRK_OK;
    });
}

MRK_ERROR MRK_Draw_SetShapeMaxCount(MRK_HANDLE handle, int shapeType, int count, int index)
{
    return Record("MRK_Draw_SetShapeMaxCount", handle, index, {Num(shapeType), Num(count)});
}

MRK_ERROR MRK_Draw_SetShapeMinSize(MRK_HANDLE handle, int shapeType, QSize size, int index)
{
    return Record("MRK_Draw_SetShapeMinSize", handle, index, {Num(shapeType), SizeText(size)});
}

MRK_ERROR MRK_Draw_SetShapeVertexNum(MRK_HANDLE handle, int shapeType, int count, int index)
{
    return Record("MRK_Draw_SetShapeVertexNum", handle, index, {Num(shapeType), Num(count)});
}

// The state in info chooses the operation: create, delete or replace. No branch queues a
// notification, since the change comes from the caller.
MRK_ERROR MRK_Draw_SetSingleShapeInfo(MRK_HANDLE handle, int frameNo, int shapeId, MRK_SHAPE_INFO* info, int index)
{
    return Run("MRK_Draw_SetSingleShapeInfo", handle, index,
               {Num(frameNo), Num(shapeId), info ? Num(info->state) : QStringLiteral("null")}, Needs::Window,
               [&](Scope& scope) {
                   if (!info)
                       return MRK_ERR_PARAM;
                   Window& w = *scope.window;
                   MRK_SHAPE_INFO* record = static_cast<unsigned int>(frameNo) == w.shownFrame ? w.find(shapeId)
                                                                                             : nullptr;
                   // An unknown shape turns the request into a creation, and the caller sees that
                   // because its own info is changed. It also ensures that record is not null in
                   // the branches below that use it.
                   if (!record)
                       info->state = MRK_STATE_CREATED;
                   // Guards against two shapes with one id: giving shape 3 the id 5 is refused
                   // while the shown frame already has a 5. Keeping the same id passes without
                   // this test.
                   if (info->shapeId != shapeId && static_cast<unsigned int>(frameNo) == w.shownFrame
                       && w.find(info->shapeId))
                       return MRK_ERR_PARAM;
                   switch (info->state) {
                   case MRK_STATE_CREATED:
                       // Checked before takeRecord, so a refused creation adds nothing to the
                       // window.
                       if (!BuildsShape(*info))
                           return MRK_ERR_PARAM;
                       w.takeRecord(*info);
                       w.raiseLastId(info->shapeId);
                       return MRK_OK;
                   case MRK_STATE_DELETED:
                       // The record exists here, since a missing one was turned into a creation
                       // above.
                       w.releaseRecord(record);
                       return MRK_OK;
                   case MRK_STATE_ROTATED:
                       return MRK_ERR_NOT_SUPPORTED;
                   default: {
                       // The states left from 0 to 15 all mean the same here: replace the record's
                       // content.
                       if (info->state < 0 || info->state >= 16)
                           return MRK_ERR_NOT_SUPPORTED;
                       // A record the engine cannot build leaves the shape as it was.
                       if (!IsShapeType(record->shapeType) || !HasValidPointCount(info->shapeType, info->points.size()))
                           return MRK_ERR_PARAM;
                       // The copy below overwrites the whole record, id, label and selection
                       // included. The state in info only names the operation, so the record's own
                       // state is saved and put back.
                       const int kept = record->state;
                       *record = *info;
                       record->state = kept;
                       // The copy may have brought a new id, so the last id has to hear of it here
                       // as well.
                       w.raiseLastId(info->shapeId);
                       return MRK_OK;
                   }
                   }
               });
}

MRK_ERROR MRK_Draw_Set_DrawSelectOnly(MRK_HANDLE handle, int on, int index)
{
    return Record("MRK_Draw_Set_DrawSelectOnly", handle, index, {Num(on)});
}

MRK_ERROR MRK_Draw_Set_EnableCross(MRK_HANDLE handle, MRK_CROSS_INFO cross, int insideOnly, int index)
{
    return Record("MRK_Draw_Set_EnableCross", handle, index,
                  {Num(cross.mode), Num(cross.tickSpacing), Num(cross.tickCount), Num(insideOnly)});
}

MRK_ERROR MRK_Draw_Set_EnableShapeOP(MRK_HANDLE handle, int operation, int allow, int index)
{
    return Record("MRK_Draw_Set_EnableShapeOP", handle, index, {Num(operation), Num(allow)});
}

MRK_ERROR MRK_Draw_Set_EnableVertexID(MRK_HANDLE handle, int on, int index)
{
    return Record("MRK_Draw_Set_EnableVertexID", handle, index, {Num(on)});
}

MRK_ERROR MRK_Draw_Set_FillColor(MRK_HANDLE handle, QColor color, int index)
{
    return Record("MRK_Draw_Set_FillColor", handle, index, {Colour(color)});
}

MRK_ERROR MRK_Draw_Set_ImageSlice(MRK_HANDLE handle, MRK_SLICE_PARAM param, int index)
{
    return Record("MRK_Draw_Set_ImageSlice", handle, index,
                  {Num(param.overlap), Num(param.index), Num(param.columns), Num(param.rows), Num(param.operation)});
}

MRK_ERROR MRK_Draw_Set_Label(MRK_HANDLE handle, int frameNo, int shapeId, const MRK_LABEL_INFO* label, int index)
{
    // Gathered before Run because the arguments must be ready when the call is recorded. Items
    // "car" and "red" are recorded as "car|red".
    QStringList texts;
    if (label) {
        for (const MRK_LABEL_ITEM& item : label->items)
            texts.append(item.text);
    }
    return Run("MRK_Draw_Set_Label", handle, index,
               {Num(frameNo), Num(shapeId), label ? texts.join(QLatin1Char('|')) : QStringLiteral("null")},
               Needs::Window, [&](Scope& scope) {
                   Window& w = *scope.window;
                   MRK_SHAPE_INFO* record = static_cast<unsigned int>(frameNo) == w.shownFrame ? w.find(shapeId)
                                                                                             : nullptr;
                   // A missing label and an unknown shape get the same answer, and neither changes
                   // anything.
                   if (!label || !record)
                       return MRK_ERR_PARAM;
                   record->label = *label;
                   return MRK_OK;
               });
}

MRK_ERROR MRK_Draw_Set_Layer(MRK_HANDLE handle, int operation, int index)
{
    return Record("MRK_Draw_Set_Layer", handle, index, {Num(operation)});
}

MRK_ERROR MRK_Draw_Set_MagnifySelectShape(MRK_HANDLE handle, int mode, int index)
{
    return Run("MRK_Draw_Set_MagnifySelectShape", handle, index, {Num(mode)}, Needs::Window, [&](Scope& scope) {
        // Mode 0 needs no selection. Any other mode requires exactly one selected shape, so none
        // or two answer MRK_ERR_ORDER. No magnification is kept in either case.
        if (mode == 0)
            return MRK_OK;
        const auto& records = scope.window->records;
        const auto selected = std::count_if(records.cbegin(), records.cend(),
                                            [](const MRK_SHAPE_INFO* record) { return record->selected != 0; });
        return selected == 1 ? MRK_OK : MRK_ERR_ORDER;
    });
}

MRK_ERROR MRK_Draw_Set_NearPointSearch(MRK_HANDLE handle, int on, int radius, int index)
{
    return Record("MRK_Draw_Set_NearPointSearch", handle, index, {Num(on), Num(radius)});
}

MRK_ERROR MRK_Draw_Set_Opacity(MRK_HANDLE handle, double opacity, int index)
{
    // Recorded as given, without a range check.
    return Record("MRK_Draw_Set_Opacity", handle, index, {Real(opacity)});
}

MRK_ERROR MRK_Draw_Set_PenColor(MRK_HANDLE handle, QColor color, int index)
{
    return Record("MRK_Draw_Set_PenColor", handle, index, {Colour(color)});
}

MRK_ERROR MRK_Draw_Set_RenderHint(MRK_HANDLE handle, const int* hints, int index)
{
    // Tested for null here as well as in the body, because the value is read for the record before
    // the body runs.
    return Run("MRK_Draw_Set_RenderHint", handle, index, {hints ? Num(*hints) : QStringLiteral("null")},
               Needs::Window, [&](Scope&) { return hints ? MRK_OK : MRK_ERR_PARAM; });
}

MRK_ERROR MRK_Draw_Set_SelectPenColor(MRK_HANDLE handle, QColor color, int index)
{
    return Record("MRK_Draw_Set_SelectPenColor", handle, index, {Colour(color)});
}

MRK_ERROR MRK_Draw_Set_ShapePenColor(MRK_HANDLE handle, int frameNo, int shapeId, QColor color, int index)
{
    return Run("MRK_Draw_Set_ShapePenColor", handle, index, {Num(frameNo), Num(shapeId), Colour(color)},
               Needs::Window, [&](Scope& scope) {
                   Window& w = *scope.window;
                   MRK_SHAPE_INFO* record = static_cast<unsigned int>(frameNo) == w.shownFrame ? w.find(shapeId)
                                                                                             : nullptr;
                   if (!record)
                       return MRK_ERR_PARAM;
                   // Changes this shape's colour alone; the window-wide MRK_Draw_Set_PenColor
                   // touches no record.
                   record->penColor = color;
                   return MRK_OK;
               });
}

MRK_ERROR MRK_Draw_Set_ShapeType(MRK_HANDLE handle, int shapeType, int index)
{
    return Record("MRK_Draw_Set_ShapeType", handle, index, {Num(shapeType)});
}

MRK_ERROR MRK_Draw_Set_Shape_Index_In_List(MRK_HANDLE handle, int frameNo, int shapeId, int newIndex, int index)
{
    return Run("MRK_Draw_Set_Shape_Index_In_List", handle, index, {Num(frameNo), Num(shapeId), Num(newIndex)},
               Needs::Window, [&](Scope& scope) {
                   Window& w = *scope.window;
                   MRK_SHAPE_INFO* record = static_cast<unsigned int>(frameNo) == w.shownFrame ? w.find(shapeId)
                                                                                             : nullptr;
                   if (!record || newIndex < 0 || newIndex >= w.records.size())
                       return MRK_ERR_PARAM;
                   // newIndex is the place after the move: moving A to 2 in A, B, C gives B, C, A.
                   // That is why the list's size itself is already out of range. No layer
                   // notification is queued.
                   w.records.move(w.records.indexOf(record), newIndex);
                   return MRK_OK;
               });
}

MRK_ERROR MRK_Draw_WheelEvent(MRK_HANDLE handle, QWheelEvent* event, int index)
{
    // Only the vertical turn is recorded; Qt reports 120 for one notch of a common mouse wheel.
    const QStringList args = event ? QStringList{PointText(event->position()), Num(event->angleDelta().y())}
                                   : QStringList{QStringLiteral("null")};
    return Run("MRK_Draw_WheelEvent", handle, index, args, Needs::Window,
               [&](Scope&) { return event ? MRK_OK : MRK_ERR_PARAM; });
}

// ---------------------------------------------------------------------------
// Playback in window 0

MRK_ERROR MRK_View_GetPicture(MRK_HANDLE handle, const char* path, unsigned char** buffer, int* length,
                              MRK_PICTURE_CROP* crop, int pictureType)
{
    Q_UNUSED(crop)
    return Run("MRK_View_GetPicture", handle, -1, {Text(path), Num(pictureType)}, Needs::Handle, [&](Scope&) {
        // All three pointers are required before the outputs are written, so a refused call leaves
        // the caller's buffer and length alone.
        if (!path || !buffer || !length)
            return MRK_ERR_PARAM;
        // The fake decodes no pictures; a test that needs an answer sets one.
        *buffer = nullptr;
        *length = 0;
        // An answer set by a test bypasses this body, so the outputs then keep whatever the caller
        // had put there.
        return MRK_ERR_NOT_SUPPORTED;
    });
}

MRK_ERROR MRK_View_GetPlayPosition(MRK_HANDLE handle, MRK_PLAY_POSITION* position)
{
    return Run("MRK_View_GetPlayPosition", handle, -1, {}, Needs::Handle, [&](Scope& scope) {
        if (!position)
            return MRK_ERR_PARAM;
        const Player& player = scope.handle->player;
        // There is no position before the first MRK_View_Play, nor after MRK_View_Stop, although
        // the player still holds its old numbers then.
        if (!player.open)
            return MRK_ERR_ORDER;
        // Time and frame number are both filled in; the type says 2 even if the last seek was by
        // time.
        position->type = 2;
        position->playedTime = player.playedMs;
        position->frameNo = player.frameNo;
        std::copy(player.frameTime, player.frameTime + 7, position->frameTime);
        // The frame shown in window 0 is kept apart from the player's frame number, so the two may
        // differ.
        position->window0FrameNo = static_cast<int>(scope.handle->windows[0].shownFrame);
        return MRK_OK;
    });
}

MRK_ERROR MRK_View_InputData(MRK_HANDLE handle, const void* data, int length, int dataKind)
{
    // The data is checked for presence but not read or kept.
    return Run("MRK_View_InputData", handle, -1, {Num(length), Num(dataKind)}, Needs::Handle,
               [&](Scope&) { return data && length > 0 ? MRK_OK : MRK_ERR_PARAM; });
}

MRK_ERROR MRK_View_Pause(MRK_HANDLE handle, int pause)
{
    return Run("MRK_View_Pause", handle, -1, {Num(pause)}, Needs::Handle, [&](Scope& scope) {
        if (!scope.handle->player.open)
            return MRK_ERR_ORDER;
        // Any value but 0 pauses, and repeating the call is harmless.
        scope.handle->player.paused = pause != 0;
        return MRK_OK;
    });
}

MRK_ERROR MRK_View_Play(MRK_HANDLE handle, const char* path, void* window)
{
    Q_UNUSED(window)
    return Run("MRK_View_Play", handle, -1, {Text(path)}, Needs::Handle, [&](Scope& scope) {
        // The old player's frames stop before the new media opens; a video
        // opens paused on its first frame, a picture shows as frame 0.
        scope.stopFrames = true;
        Player& player = scope.handle->player;
        // A fresh Player drops everything of the old one, including its position, its speed and
        // the stopped flag.
        player = Player();
        player.open = true;
        player.paused = true;
        // Copies the text, so the caller's string need not outlive the call. A null path is
        // accepted and kept as an empty one.
        player.path = path ? QByteArray(path) : QByteArray();
        TimeAfterStart(state().mediaInfo, 0, player.frameTime);
        // Sets window 0's shown frame, so the shape functions accept frame 0 for that window
        // afterwards.
        scope.handle->windows[0].showFrame(0);
        return MRK_OK;
    });
}

MRK_ERROR MRK_View_ReversePlay(MRK_HANDLE handle, int backwards)
{
    // Succeeds without an open player, since only the handle is checked.
    return Record("MRK_View_ReversePlay", handle, -1, {Num(backwards)}, Needs::Handle);
}

MRK_ERROR MRK_View_SetDataCallBack(MRK_HANDLE handle, int dataType, MRK_DataCallback callback, void* user)
{
    return Run("MRK_View_SetDataCallBack", handle, -1, {Num(dataType), Set(callback)},
               Needs::Handle, [&](Scope& scope) {
                   // The handle holds a single data callback, so registering one for type 2
                   // replaces one for type 1. A refused type leaves the earlier registration in
                   // place.
                   if (dataType != 1 && dataType != 2)
                       return MRK_ERR_PARAM;
                   scope.handle->dataType = dataType;
                   scope.handle->dataCallback = callback;
                   scope.handle->dataUser = user;
                   return MRK_OK;
               });
}

MRK_ERROR MRK_View_SetDisplayRegion(MRK_HANDLE handle, int region, MRK_DISPLAY_RECT* rect, void* window, int enable)
{
    Q_UNUSED(rect)
    Q_UNUSED(window)
    return Record("MRK_View_SetDisplayRegion", handle, -1, {Num(region), Num(enable)}, Needs::Handle);
}

MRK_ERROR MRK_View_SetFileRefEndCallBack(MRK_HANDLE handle, MRK_FileRefEndCallback callback, void* user)
{
    return Run("MRK_View_SetFileRefEndCallBack", handle, -1, {Set(callback)},
               Needs::Handle, [&](Scope& scope) {
                   scope.handle->fileRefEndCallback = callback;
                   scope.handle->fileRefEndUser = user;
                   return MRK_OK;
               });
}

MRK_ERROR MRK_View_SetPlayEndCallBack(MRK_HANDLE handle, MRK_PlayEndCallback callback, void* user)
{
    return Run("MRK_View_SetPlayEndCallBack", handle, -1, {Set(callback)}, Needs::Handle,
               [&](Scope& scope) {
                   scope.handle->playEndCallback = callback;
                   scope.handle->playEndUser = user;
                   return MRK_OK;
               });
}

MRK_ERROR MRK_View_SetPlayParam(MRK_HANDLE handle, MRK_PLAY_PARAM param)
{
    return Record("MRK_View_SetPlayParam", handle, -1, {Num(param.volume), Num(param.channel)}, Needs::Handle);
}

MRK_ERROR MRK_View_SetPlayPosition(MRK_HANDLE handle, MRK_PLAY_POSITION position)
{
    return Run("MRK_View_SetPlayPosition", handle, -1,
               {Num(position.type), Num(position.playedTime), Num(position.frameNo), Num(position.window0FrameNo)},
               Needs::Handle, [&](Scope& scope) {
                   // Tested before Seek, which does not look at whether media is open.
                   if (!scope.handle->player.open)
                       return MRK_ERR_ORDER;
                   const MRK_ERROR answer = Seek(scope.handle->player, position, state().mediaInfo);
                   // -1 means that window 0 keeps the frame it shows. Otherwise the frame changes
                   // only after a successful seek, so a refused request moves neither the player
                   // nor the window.
                   if (answer == MRK_OK && position.window0FrameNo != -1)
                       scope.handle->windows[0].showFrame(static_cast<unsigned int>(position.window0FrameNo));
                   return answer;
               });
}

MRK_ERROR MRK_View_SetPlaySpeed(MRK_HANDLE handle, int speed)
{
    return Run("MRK_View_SetPlaySpeed", handle, -1, {Num(speed)}, Needs::Handle, [&](Scope& scope) {
        // Accepted without an open player, but MRK_View_Play replaces the player and the speed
        // with it.
        scope.handle->player.speed = speed;
        return MRK_OK;
    });
}

MRK_ERROR MRK_View_SetSourceEncodeInfor(MRK_HANDLE handle, MRK_SOURCE_ENCODE_INFO info)
{
    return Record("MRK_View_SetSourceEncodeInfor", handle, -1, {Num(info.encoding), Num(info.sampleRate)}, Needs::Handle);
}

MRK_ERROR MRK_View_Stop(MRK_HANDLE handle)
{
    return Run("MRK_View_Stop", handle, -1, {}, Needs::Handle, [&](Scope& scope) {
        // Unlike pausing, stopping asks for no open player, so a second stop succeeds too. The
        // path and position stay in the player; closing it is what makes MRK_View_GetPlayPosition
        // and MRK_View_Pause refuse.
        scope.stopFrames = true;
        Player& player = scope.handle->player;
        player.open = false;
        player.paused = false;
        player.stopped = true;
        return MRK_OK;
    });
}

MRK_ERROR MRK_View_ThrowFrame(MRK_HANDLE handle, int step)
{
    // The step is recorded but the player's frame number does not move.
    return Record("MRK_View_ThrowFrame", handle, -1, {Num(step)}, Needs::Handle);
}

// ---------------------------------------------------------------------------
// Edit jobs and media information

MRK_ERROR MRK_Edit_Clip(MRK_HANDLE handle, MRK_CLIP_PARAM* clip, MRK_EDIT_PARAM* edit, const char* outPath)
{
    Q_UNUSED(edit)
    return Run("MRK_Edit_Clip", handle, -1, {clip ? Text(clip->srcPath) : QStringLiteral("null"), Text(outPath)},
               Needs::Handle, [&](Scope&) { return clip && clip->srcPath && outPath ? MRK_OK : MRK_ERR_PARAM; });
}

MRK_ERROR MRK_Edit_FastClipSlice(MRK_HANDLE handle, const char* srcPath, const char* outFolder,
                                 MRK_SLICE_CLIP_PARAM* slice)
{
    // Checks its arguments only and writes no file; the slice settings are required but not
    // recorded.
    return Run("MRK_Edit_FastClipSlice", handle, -1, {Text(srcPath), Text(outFolder)}, Needs::Handle,
               [&](Scope&) { return srcPath && outFolder && slice ? MRK_OK : MRK_ERR_PARAM; });
}

MRK_ERROR MRK_Edit_GetPercent(MRK_HANDLE handle, int jobKind, float* percent)
{
    // No job really runs, so each job kind is reported as finished at 100 percent.
    return Run("MRK_Edit_GetPercent", handle, -1, {Num(jobKind)}, Needs::Handle, [&](Scope&) {
        if (!percent)
            return MRK_ERR_PARAM;
        *percent = 100.0f;
        return MRK_OK;
    });
}

MRK_ERROR MRK_Edit_GetSourceMediaInfor(MRK_HANDLE handle, MRK_MEDIA_INFO_REQ* request)
{
    const QStringList args = request ? QStringList{Text(request->path), Num(request->mode)}
                                     : QStringList{QStringLiteral("null")};
    return Run("MRK_Edit_GetSourceMediaInfor", handle, -1, args, Needs::Handle, [&](Scope& scope) {
                   if (!request)
                       return MRK_ERR_PARAM;
                   // The report comes during the call, as the SDK's whole
                   // inspection (mode 1) does.
                   if (request->callback) {
                       // The media information is copied while the mutex is held, so a later
                       // change by the test cannot reach a report already queued. The callback
                       // gets a pointer to that copy, which is gone once Run returns, so it must
                       // copy what it wants to keep.
                       scope.pending.push_back([callback = request->callback, user = request->user,
                                                info = state().mediaInfo] { callback(&info, user); });
                   }
                   // A request without a callback succeeds and reports nothing.
                   return MRK_OK;
               });
}

MRK_ERROR MRK_Edit_Merger(MRK_HANDLE handle, MRK_MERGE_LIST* list, MRK_EDIT_PARAM* edit, const char* outPath)
{
    // The edit settings are ignored. The list may name at most 10 sources, so a count of 11
    // answers MRK_ERR_PARAM.
    Q_UNUSED(edit)
    return Run("MRK_Edit_Merger", handle, -1, {list ? Num(list->count) : QStringLiteral("null"), Text(outPath)},
               Needs::Handle, [&](Scope&) { return list && list->count <= 10 && outPath ? MRK_OK : MRK_ERR_PARAM; });
}

MRK_ERROR MRK_Edit_TransFormat(MRK_HANDLE handle, MRK_TRANS_SOURCE* source, MRK_EDIT_PARAM* edit, int targetKind,
                               const char* outPath)
{
    // The edit settings are neither checked nor recorded, and the target kind is recorded without
    // being checked; only the two paths decide the answer.
    Q_UNUSED(edit)
    return Run("MRK_Edit_TransFormat", handle, -1,
               {source ? Text(source->srcPath) : QStringLiteral("null"), Num(targetKind), Text(outPath)},
               Needs::Handle, [&](Scope&) { return source && source->srcPath && outPath ? MRK_OK : MRK_ERR_PARAM; });
}
