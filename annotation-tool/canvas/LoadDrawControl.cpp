/*
 * Wraps one handle of the MRK drawing and playback engine for up to MaxWidgets widgets. Initialize
 * creates the handle and must come first; Play then registers the callbacks, opens the file and
 * fetches its media information, which the size, duration and frame getters read. Qt events are
 * passed on to the engine depending on the play state, and the drawing calls go to the window in
 * m_nWndIndex. m_mapShapeFrame records which frame each shape was sent to, so that the shapes can
 * be deleted later.
 */
#include "LoadDrawControl.h"

#include "KeyStateTracker.h"
#include "RunEnvironment.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QResource>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <cstring>
#include <mutex>

namespace {

// The variable-length block of the last media-information report, shared by
// every wrapper; it only grows.
unsigned char *g_extraData = nullptr;
unsigned int g_extraCapacity = 0;

// The drawing engine's cursor pictures sit beside the program; the engine
// itself looks for them in the working folder, which the tool keeps as it
// was started.
void registerCursorResources()
{
    // One registration serves the whole process, however many wrappers create handles. If the file
    // is absent at that first call, it is not looked for again.
    static std::once_flag once;
    std::call_once(once, [] {
        const QString rcc = RunEnvironment::ProgramFolder() + QStringLiteral("/DrawProcess.rcc");
        if (QFile::exists(rcc))
            QResource::registerResource(rcc);
    });
}

QByteArray localPath(const QString &path)
{
    return QDir::toNativeSeparators(path).toLocal8Bit();
}

} // namespace

LoadDrawControl::LoadDrawControl() = default;

// The media information outlives Uninitialize and is freed only here; in between, the getters that
// test m_bInit return 0.
LoadDrawControl::~LoadDrawControl()
{
    Uninitialize();
    delete m_pMediaInfo;
}

bool LoadDrawControl::logged(const char *function, MRK_ERROR result)
{
    if (result == MRK_OK)
        return true;
    qWarning().noquote() << QStringLiteral("%1 failed: %2").arg(QLatin1String(function)).arg(result);
    return false;
}

// Null when the index names no widget, as after Uninitialize, which sets it to -1.
QWidget *LoadDrawControl::currentWidget() const
{
    if (m_nWndIndex < 0 || m_nWndIndex >= m_nWidgetCount)
        return nullptr;
    return m_arrWidget[m_nWndIndex];
}

// Shared path of the event handlers. False means a null event or a failed engine call. True means
// that the call succeeded or that the event was swallowed, so a caller with more to do must test
// the state again, as mouseReleaseEvent does. With pausedOnly set, events during playback are
// swallowed too.
bool LoadDrawControl::forward(const void *event, const char *nullText, const char *failureText, bool pausedOnly,
                              const std::function<MRK_ERROR()> &call)
{
    if (!event) {
        qWarning("%s", nullText);
        return false;
    }
    // Outside its play states an event is swallowed.
    const bool open = pausedOnly ? m_nPlayState == StatePaused
                                 : (m_nPlayState == StatePlaying || m_nPlayState == StatePaused);
    if (!m_bInit || !open)
        return true;
    if (call() != MRK_OK) {
        qWarning("%s", failureText);
        return false;
    }
    return true;
}

bool LoadDrawControl::registered(MRK_ERROR result, const char *failureText)
{
    if (result == MRK_OK)
        return true;
    qWarning("%s", failureText);
    return false;
}

// Replaces any earlier handle with a new one and binds the widgets to it, so m_arrWidget and
// m_nWidgetCount must be filled in before the call. Failures go to qFatal, which by default ends
// the program.
bool LoadDrawControl::createHandle()
{
    const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
    if (m_hHandle) {
        if (MRK_Syst_DestroyHandle(m_hHandle) != MRK_OK) {
            qFatal("MRK_Syst_DestroyHandle failed");
            return false;
        }
        m_hHandle = nullptr;
    }
    registerCursorResources();
    m_hHandle = MRK_Syst_CreateHandle(folder.toUtf8().constData(), 0);
    if (!m_hHandle) {
        qFatal("MRK_Syst_Handle creating failed");
        return false;
    }
    if (MRK_Draw_Set_Widget(m_hHandle, m_nWidgetCount, m_arrWidget) != MRK_OK) {
        qFatal("MRK_Draw_Set_Widget setting failed");
        return false;
    }
    return true;
}

// Sets up a single window with data type 1. A second call without Uninitialize in between returns
// false and changes nothing. The callback record is copied, so the caller's need not outlive the
// call, while the widget is kept as a pointer.
bool LoadDrawControl::Initialize(QWidget *widget, CallBackInfo *callBackInfo)
{
    if (m_bInit)
        return false;
    if (!callBackInfo) {
        qFatal("Initialize: CallBackInfo is NULL");
        return false;
    }
    if (!m_pCallBackInfo)
        m_pCallBackInfo = new CallBackInfo;
    if (!widget) {
        qFatal("Initialize: QWidget is NULL");
        return false;
    }
    m_arrWidget[0] = widget;
    m_nWidgetCount = 1;
    if (!createHandle())
        return false;
    m_nWndIndex = 0;
    m_nDataType = 1;
    m_stMediaInfoReq.callback = &LoadDrawControl::MediaInfoCallBack;
    // MediaInfoCallBack is static and finds its object again through this value.
    m_stMediaInfoReq.user = reinterpret_cast<unsigned long long>(this);
    *m_pCallBackInfo = *callBackInfo;
    // Set last, so a failed createHandle leaves the object uninitialized and the methods that test
    // the flag refuse to work.
    m_bInit = true;
    return true;
}

bool LoadDrawControl::Initialize(const std::vector<QWidget *> &widgets, CallBackInfo *callBackInfo, int dataType)
{
    if (m_bInit)
        return false;
    if (widgets.empty()) {
        qFatal("Initialize: QWidget Count is empty");
        return false;
    }
    // The widgets are copied into the fixed array m_arrWidget, and a longer list would run past
    // its end.
    if (widgets.size() > MaxWidgets) {
        qFatal("Initialize: QWidget Count is over");
        return false;
    }
    if (!callBackInfo) {
        qFatal("Initialize: CallBackInfo is NULL");
        return false;
    }
    if (!m_pCallBackInfo)
        m_pCallBackInfo = new CallBackInfo;
    std::fill(std::begin(m_arrWidget), std::end(m_arrWidget), nullptr);
    std::copy(widgets.begin(), widgets.end(), m_arrWidget);
    m_nWidgetCount = static_cast<int>(widgets.size());
    if (!createHandle())
        return false;
    // A window index that still fits is kept: index 2 stays with four widgets but becomes 0 with
    // two. After Uninitialize it is -1 and so becomes 0.
    if (m_nWndIndex < 0 || m_nWndIndex >= m_nWidgetCount)
        m_nWndIndex = 0;
    m_nDataType = dataType;
    m_stMediaInfoReq.callback = &LoadDrawControl::MediaInfoCallBack;
    m_stMediaInfoReq.user = reinterpret_cast<unsigned long long>(this);
    *m_pCallBackInfo = *callBackInfo;
    m_bInit = true;
    return true;
}

// The stop and the switch to the black picture need the handle, so they come before it is
// destroyed. A second call finds no handle and no callback record, and only resets the fields
// again.
void LoadDrawControl::Uninitialize()
{
    if (m_hHandle && m_nPlayState != StateNone && m_nPlayState != StateStopped) {
        MRK_View_Stop(m_hHandle);
        m_strFilePath.clear();
        MRK_View_Play(m_hHandle, localPath(RunEnvironment::ProgramFolder() + QStringLiteral("/black.jpg")).constData(),
                      nullptr);
        m_nPlayState = StateNone;
    }
    if (m_hHandle) {
        MRK_Syst_DestroyHandle(m_hHandle);
        m_hHandle = nullptr;
    }
    delete m_pCallBackInfo;
    m_pCallBackInfo = nullptr;
    std::fill(std::begin(m_arrWidget), std::end(m_arrWidget), nullptr);
    m_nWidgetCount = 0;
    m_nWndIndex = -1;
    m_nDataType = 1;
    // Registrations belong to the destroyed handle; clearing the flag makes the next Play register
    // them on the new one.
    m_bCallbackRegistered = false;
    m_bInit = false;
}

// ---- Media ----------------------------------------------------------------------

bool LoadDrawControl::Play(const QString &path)
{
    if (!m_bInit) {
        qWarning("LoadDrawControl is not initialized.");
        return false;
    }
    m_strFilePath = path;
    // Kept so that a failed start can put the previous state back.
    const int savedState = m_nPlayState;
    // Set before the engine is called, because paintEvent forwards only while playing or paused: a
    // paint that arrives during the opening still reaches the engine.
    m_nPlayState = StatePaused;
    // Done once for each handle. A failed registration is logged but does not stop the file from
    // opening.
    if (!m_bCallbackRegistered) {
        RegisterCallbacks();
        m_bCallbackRegistered = true;
    }
    const QByteArray local = localPath(path);
    MRK_ERROR result = MRK_OK;
    // Data type 2 opens the file without a window handle. Other types draw into the current widget
    // and fail when there is none.
    if (m_nDataType == 2) {
        result = MRK_View_Play(m_hHandle, local.constData(), nullptr);
    } else {
        QWidget *widget = currentWidget();
        if (!widget) {
            m_nPlayState = savedState;
            return false;
        }
        result = MRK_View_Play(m_hHandle, local.constData(), reinterpret_cast<void *>(widget->winId()));
    }
    if (result != MRK_OK) {
        m_nPlayState = savedState;
        qWarning("MRK_View_Play Play failed.");
        return false;
    }
    // The remembered shape IDs belong to the file shown before.
    m_mapShapeFrame.clear();
    m_nPlayState = StatePaused;

    // The SDK reads the path during the call only.
    QByteArray buffer = local;
    // The array must live until the request returns; the pointer is cleared afterwards because the
    // array ends with this method.
    m_stMediaInfoReq.path = buffer.constData();
    m_stMediaInfoReq.mode = 1;
    // The answer comes through MediaInfoCallBack, which fills m_pMediaInfo for GetFrameCount,
    // GetDuration and the picture size.
    MRK_Edit_GetSourceMediaInfor(m_hHandle, &m_stMediaInfoReq);
    m_stMediaInfoReq.path = nullptr;

    SetOpacity(0.0);
    // The cross is the one already remembered, so skipSame must be false: with true the comparison
    // would find no change and the engine would not be told.
    SetEnableCross(m_stCross, false);
    int rotateMode = 0;
    int sideMode = 0;
    {
        // The block ends the access to the settings before the engine calls below.
        LockedSettingValues settings;
        rotateMode = settings->stCalibOpt.RotateMode;
        sideMode = settings->stCalibOpt.SideMode;
    }
    // Any mode other than 0 is passed as 1, so a RotateMode of 2 switches the operation on just as
    // 1 does.
    SetEnableShapeOP(4, rotateMode != 0 ? 1 : 0);
    SetEnableShapeOP(3, sideMode != 0 ? 1 : 0);
    SetRenderHint(RenderHintValue.load());
    return true;
}

// Copies the engine's report into the object, so the getters do not depend on the engine's record.
// A null report leaves the earlier information in place.
void LoadDrawControl::MediaInfoCallBack(const MRK_MEDIA_INFO *info, unsigned long long user)
{
    auto *self = reinterpret_cast<LoadDrawControl *>(user);
    if (!info || !self)
        return;
    if (!self->m_pMediaInfo)
        self->m_pMediaInfo = new MRK_MEDIA_INFO;
    std::memcpy(self->m_pMediaInfo, info, sizeof(MRK_MEDIA_INFO));
    if (info->indexLength > 0 && info->indexTable) {
        if (!g_extraData || g_extraCapacity < info->indexLength) {
            delete[] g_extraData;
            g_extraData = new unsigned char[info->indexLength];
            g_extraCapacity = info->indexLength;
        }
        // Clears the whole block, not just the new length, so nothing of a longer earlier table
        // remains behind a shorter one.
        std::memset(g_extraData, 0, g_extraCapacity);
        std::memcpy(g_extraData, info->indexTable, info->indexLength);
    }
    self->m_pMediaInfo->indexTable = g_extraData;
}

// Stops the file and shows the black picture in its place. The path is cleared and the state
// becomes StateNone, so Replay then returns false and a second call has nothing to do. A black
// picture that fails to open is only logged.
bool LoadDrawControl::ShowBlack()
{
    if (!m_bInit)
        return false;
    if (m_nPlayState != StateNone && m_nPlayState != StateStopped) {
        MRK_View_Stop(m_hHandle);
        m_strFilePath.clear();
        logged("MRK_View_Play",
               MRK_View_Play(m_hHandle,
                             localPath(RunEnvironment::ProgramFolder() + QStringLiteral("/black.jpg")).constData(),
                             currentWidget() ? reinterpret_cast<void *>(currentWidget()->winId()) : nullptr));
        m_nPlayState = StateNone;
    }
    return true;
}

// A playing file is left alone, a paused one resumes, and a stopped one is opened again by Play,
// which leaves it paused. In other states, or without a path, the result is false.
bool LoadDrawControl::Replay()
{
    if (!m_bInit) {
        qWarning("LoadDrawControl is not initialized.");
        return false;
    }
    if (m_strFilePath.isEmpty())
        return false;
    switch (m_nPlayState) {
    case StatePlaying:
        return true;
    case StatePaused:
        Pause(0);
        return true;
    case StateStopped:
        return Play(m_strFilePath);
    default:
        return false;
    }
}

// 0 resumes and any other value pauses. The state follows only after the engine has accepted, so
// it stays in step when the call fails.
bool LoadDrawControl::Pause(int pause)
{
    if (!m_bInit) {
        qWarning("LoadDrawControl is not initialized.");
        return false;
    }
    if (!logged("MRK_View_Pause", MRK_View_Pause(m_hHandle, pause)))
        return false;
    m_nPlayState = pause == 0 ? StatePlaying : StatePaused;
    return true;
}

// Keeps m_strFilePath, which lets Replay open the file again.
bool LoadDrawControl::Stop()
{
    if (!m_bInit) {
        qWarning("LoadDrawControl is not initialized.");
        return false;
    }
    if (!logged("MRK_View_Stop", MRK_View_Stop(m_hHandle)))
        return false;
    m_nPlayState = StateStopped;
    return true;
}

// A successful jump forgets the remembered shapes, as they were recorded for the frame shown
// before.
bool LoadDrawControl::SetPlayPosition(int frame)
{
    if (!m_bInit) {
        qWarning("LoadDrawControl is not initialized.");
        return false;
    }
    MRK_PLAY_POSITION position{};
    position.type = 2;
    position.frameNo = frame;
    position.window0FrameNo = -1;
    if (!logged("MRK_View_SetPlayPosition", MRK_View_SetPlayPosition(m_hHandle, position)))
        return false;
    m_mapShapeFrame.clear();
    return true;
}

// Common source of the position getters. The record is usable only when the result is true.
bool LoadDrawControl::GetPlayPositionRecord(MRK_PLAY_POSITION *position)
{
    if (!m_bInit || !position)
        return false;
    return logged("MRK_View_GetPlayPosition", MRK_View_GetPlayPosition(m_hHandle, position));
}

int LoadDrawControl::GetPlayedTime()
{
    MRK_PLAY_POSITION position{};
    return GetPlayPositionRecord(&position) ? position.playedTime : 0;
}

// 0 is also the answer on failure, so it does not prove that the first frame is showing.
int LoadDrawControl::GetPlayPosition()
{
    MRK_PLAY_POSITION position{};
    return GetPlayPositionRecord(&position) ? position.frameNo : 0;
}

// The caller's array must have room for the whole of frameTime. On failure it is left untouched.
bool LoadDrawControl::GetAbsoluteTime(int *time)
{
    MRK_PLAY_POSITION position{};
    if (!time || !GetPlayPositionRecord(&position))
        return false;
    std::memcpy(time, position.frameTime, sizeof(position.frameTime));
    return true;
}

// 0 until a media report has arrived and whenever the wrapper is not initialized.
int LoadDrawControl::GetFrameCount() const
{
    return m_bInit && m_pMediaInfo ? m_pMediaInfo->frameCount : 0;
}

int LoadDrawControl::GetDuration() const
{
    return m_bInit && m_pMediaInfo ? m_pMediaInfo->fileTime : 0;
}

// Width of the first video entry in the report; GetPictureHeight reads the same entry.
int LoadDrawControl::GetPictureWidth() const
{
    return m_bInit && m_pMediaInfo ? m_pMediaInfo->video[0].width : 0;
}

int LoadDrawControl::GetPictureHeight() const
{
    return m_bInit && m_pMediaInfo ? m_pMediaInfo->video[0].height : 0;
}

// Maps a clock time to a frame by its share of the duration, assuming evenly spaced frames. Times
// outside the file's start and end give -1.
int LoadDrawControl::FrameOfTime(const QDateTime &time) const
{
    if (!m_pMediaInfo)
        return -1;
    // A file without duration or frames has no frame at any time: the
    // division below would not give a number.
    if (m_pMediaInfo->fileTime <= 0 || m_pMediaInfo->frameCount <= 0)
        return -1;
    const int *s = m_pMediaInfo->startTime;
    const int *e = m_pMediaInfo->endTime;
    // The seven numbers are year, month, day, hour, minute, second and millisecond.
    const QDateTime start(QDate(s[0], s[1], s[2]), QTime(s[3], s[4], s[5], s[6]));
    const QDateTime end(QDate(e[0], e[1], e[2]), QTime(e[3], e[4], e[5], e[6]));
    if (!start.isValid() || !end.isValid() || time < start || time > end)
        return -1;
    // Whole seconds only. With a fileTime of 100 and 2500 frames, a time 25 seconds after the
    // start gives 25 / 100 * 2500 = frame 625.
    const double seconds = static_cast<double>(start.secsTo(time));
    return static_cast<int>(seconds / m_pMediaInfo->fileTime * m_pMediaInfo->frameCount);
}

// ---- Events ---------------------------------------------------------------------

bool LoadDrawControl::mousePressEvent(QMouseEvent *pEvent)
{
    if (!pEvent) {
        qWarning("mousePressEvent: pEvent is NULL");
        return false;
    }
    // Drawing by mouse works only on a paused picture; a press in any other state is swallowed and
    // counts as handled.
    if (!m_bInit || m_nPlayState != StatePaused)
        return true;
    KeyStateTracker *keys = KeyStateTracker::Instance();
    // Space takes precedence: the press drags the picture and neither the modifiers nor the
    // match-point key are looked at. The mode must be set before the event is passed on, since the
    // engine gets only the event and the window index.
    if (keys->IsKeyDown(Qt::Key_Space)) {
        SetDragImage(1);
    } else {
        SetDragImage(0);
        const bool shift = keys->IsKeyDown(Qt::Key_Shift);
        const bool alt = keys->IsKeyDown(Qt::Key_Alt);
        const bool ctrl = keys->IsKeyDown(Qt::Key_Control);
        const int matchPointKey = GetMatchPointHotKey();
        // Only Shift, Alt, Ctrl and Ctrl+Shift choose an operation, each with the other modifiers
        // up. Any other combination, Shift+Alt for example, falls through to the match-point key,
        // where 0 means that no key is set.
        if (shift && !alt && !ctrl)
            SetShapeComplexOp(0);
        else if (alt && !shift && !ctrl)
            SetShapeComplexOp(2);
        else if (ctrl && !shift && !alt)
            SetShapeComplexOp(4);
        else if (ctrl && shift && !alt)
            SetShapeComplexOp(6);
        else if (matchPointKey != 0 && keys->IsKeyDown(matchPointKey))
            SetNearPointSearch(1, GetSearchRadius());
    }
    if (MRK_Draw_MousePressEvent(m_hHandle, pEvent, m_nWndIndex) != MRK_OK) {
        qWarning("MRK_Draw_MousePressEvent execution failure");
        return false;
    }
    return true;
}

// Forwarded only while paused, like the press and the release.
bool LoadDrawControl::mouseMoveEvent(QMouseEvent *pEvent)
{
    return forward(pEvent, "mouseMoveEvent: pEvent is NULL", "MRK_Draw_MouseMoveEvent execution failure", true,
                   [&] { return MRK_Draw_MouseMoveEvent(m_hHandle, pEvent, m_nWndIndex); });
}

bool LoadDrawControl::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (!forward(pEvent, "mouseReleaseEvent: pEvent is NULL", "MRK_Draw_MouseReleaseEvent execution failure", true,
                 [&] { return MRK_Draw_MouseReleaseEvent(m_hHandle, pEvent, m_nWndIndex); }))
        return false;
    // forward also returns true for a swallowed event, so the state is tested again before the
    // modes are reset.
    if (!m_bInit || m_nPlayState != StatePaused)
        return true;
    SetDragImage(0);
    // The press turned on one of operations 0, 2, 4 and 6; 1, 3, 5 and 7 are their counterparts.
    // All four are sent because the press keeps no record of its choice and the keys may have
    // changed since.
    SetShapeComplexOp(1);
    SetShapeComplexOp(3);
    SetShapeComplexOp(5);
    SetShapeComplexOp(7);
    SetNearPointSearch(0, GetSearchRadius());
    return true;
}

// Painting goes on during playback as well as in pause. The event is only tested for null; the
// engine gets the window index alone.
bool LoadDrawControl::paintEvent(QPaintEvent *pEvent)
{
    return forward(pEvent, "paintEvent: pEvent is NULL", "MRK_Draw_Paint execution failure", false,
                   [&] { return MRK_Draw_Paint(m_hHandle, m_nWndIndex); });
}

bool LoadDrawControl::wheelEvent(QWheelEvent *pEvent)
{
    return forward(pEvent, "wheelEvent: pEvent is NULL", "MRK_Draw_WheelEvent execution failure", false,
                   [&] { return MRK_Draw_WheelEvent(m_hHandle, pEvent, m_nWndIndex); });
}

bool LoadDrawControl::resizeEvent(QResizeEvent *pEvent)
{
    return forward(pEvent, "resizeEvent: pEvent is NULL", "MRK_Draw_ResizeEvent execution failure", false,
                   [&] { return MRK_Draw_ResizeEvent(m_hHandle, pEvent, m_nWndIndex); });
}

// ---- Shapes and drawing ---------------------------------------------------------

bool LoadDrawControl::SetOpacity(double opacity)
{
    // m_bInit is tested first, so without initialization the engine is not called and the result
    // is false. The other setters written this way behave alike.
    return m_bInit && logged("MRK_Draw_Set_Opacity", MRK_Draw_Set_Opacity(m_hHandle, opacity, m_nWndIndex));
}

bool LoadDrawControl::SetShapeType(int shapeType)
{
    return m_bInit && logged("MRK_Draw_Set_ShapeType", MRK_Draw_Set_ShapeType(m_hHandle, shapeType, m_nWndIndex));
}

// Sends the whole shape list of one frame. Frame -1 stands for no frame and is refused.
bool LoadDrawControl::SetFrameShapesInfo(int frame, QList<MRK_SHAPE_INFO *> *shapes)
{
    if (!m_bInit || !shapes || frame == -1)
        return false;
    if (!logged("MRK_Draw_SetFrameShapesInfo", MRK_Draw_SetFrameShapesInfo(m_hHandle, frame, shapes, m_nWndIndex)))
        return false;
    // The map is rebuilt only after the engine has accepted the list, so a failed call keeps the
    // earlier entries. Null shapes are skipped, and a repeated ID is entered once.
    m_mapShapeFrame.clear();
    for (const MRK_SHAPE_INFO *shape : *shapes) {
        if (shape && !m_mapShapeFrame.contains(shape->shapeId))
            m_mapShapeFrame.insert(shape->shapeId, frame);
    }
    return true;
}

// Leaves m_mapShapeFrame alone; recording a shape sent this way is a separate step through
// RememberShape.
bool LoadDrawControl::SetSingleShapeInfo(int frame, int shapeId, MRK_SHAPE_INFO *shape)
{
    if (!m_bInit || !shape || frame == -1)
        return false;
    return logged("MRK_Draw_SetSingleShapeInfo",
                  MRK_Draw_SetSingleShapeInfo(m_hHandle, frame, shapeId, shape, m_nWndIndex));
}

// Does not remove the ID from m_mapShapeFrame, which lets DeleteRememberedShapes call it while
// walking through that map.
bool LoadDrawControl::DeleteSingleShape(int frame, int shapeId)
{
    if (!m_bInit || frame == -1)
        return false;
    return logged("MRK_Draw_Delete_SingleShape", MRK_Draw_Delete_SingleShape(m_hHandle, frame, shapeId, m_nWndIndex));
}

// Deletes through the engine with no shape IDs given. Returns -1 when nothing could be deleted, 0
// when Alt was held and the engine accepted operation 8, and 1 for a plain delete.
int LoadDrawControl::DeleteShapes()
{
    if (!m_bInit)
        return -1;
    bool altDelete = false;
    // Operation 8 must be set before the delete to affect it; 9 follows a successful delete
    // whether or not Alt was held.
    if (KeyStateTracker::IsAltDown())
        altDelete = SetShapeComplexOp(8);
    if (!logged("MRK_Draw_Delete", MRK_Draw_Delete(m_hHandle, m_nWndIndex)))
        return -1;
    SetShapeComplexOp(9);
    return altDelete ? 0 : 1;
}

// The engine also reports the frame number, which is dropped here.
bool LoadDrawControl::GetShapes(QList<MRK_SHAPE_INFO *> *shapes)
{
    if (!shapes)
        return false;
    int frame = 0;
    return logged("MRK_Draw_Get_Shape", MRK_Draw_Get_Shape(m_hHandle, &frame, shapes, m_nWndIndex));
}

// The first frame recorded for an ID stays; a later call with another frame changes nothing.
void LoadDrawControl::RememberShape(int frame, int shapeId)
{
    if (frame == -1 || m_mapShapeFrame.contains(shapeId))
        return;
    m_mapShapeFrame.insert(shapeId, frame);
}

bool LoadDrawControl::DeleteRememberedShapes()
{
    if (!m_bInit)
        return false;
    bool all = true;
    for (auto it = m_mapShapeFrame.cbegin(); it != m_mapShapeFrame.cend(); ++it)
        all = DeleteSingleShape(it.value(), it.key()) && all;
    return all;
}

bool LoadDrawControl::SetDragImage(int on)
{
    return m_bInit && logged("MRK_Draw_SetDragImage", MRK_Draw_SetDragImage(m_hHandle, on, m_nWndIndex));
}

bool LoadDrawControl::SetShapeComplexOp(int operation)
{
    return m_bInit
           && logged("MRK_Draw_SetShapeComplexOp", MRK_Draw_SetShapeComplexOp(m_hHandle, operation, m_nWndIndex));
}

bool LoadDrawControl::SetShapeIndexInList(int frame, int shapeId, int newIndex)
{
    if (!m_bInit || frame == -1)
        return false;
    return logged("MRK_Draw_Set_Shape_Index_In_List",
                  MRK_Draw_Set_Shape_Index_In_List(m_hHandle, frame, shapeId, newIndex, m_nWndIndex));
}

bool LoadDrawControl::SetEnableVertexID(int on)
{
    return m_bInit && logged("MRK_Draw_Set_EnableVertexID", MRK_Draw_Set_EnableVertexID(m_hHandle, on, m_nWndIndex));
}

// Applies to polygons only; the shape type is fixed in the call.
bool LoadDrawControl::SetPolygonVertexNum(int count)
{
    return m_bInit
           && logged("MRK_Draw_SetShapeVertexNum",
                     MRK_Draw_SetShapeVertexNum(m_hHandle, MRK_SHAPE_POLYGON, count, m_nWndIndex));
}

bool LoadDrawControl::SetCorrection(int width, int height)
{
    return logged("MRK_Draw_SetCorrection", MRK_Draw_SetCorrection(m_hHandle, QSize(width, height), m_nWndIndex));
}

bool LoadDrawControl::CorrectionReturn()
{
    return m_bInit && logged("MRK_Draw_CorrectionReturn", MRK_Draw_CorrectionReturn(m_hHandle, m_nWndIndex));
}

bool LoadDrawControl::SetEnableShapeOP(int operation, int on)
{
    return m_bInit
           && logged("MRK_Draw_Set_EnableShapeOP", MRK_Draw_Set_EnableShapeOP(m_hHandle, operation, on, m_nWndIndex));
}

bool LoadDrawControl::SetMagnifySelectShape(int mode)
{
    return m_bInit
           && logged("MRK_Draw_Set_MagnifySelectShape", MRK_Draw_Set_MagnifySelectShape(m_hHandle, mode, m_nWndIndex));
}

// With skipSame set, a cross equal in mode, tick spacing and tick count is not sent again and
// counts as success.
bool LoadDrawControl::SetEnableCross(const MRK_CROSS_INFO &cross, bool skipSame)
{
    if (!m_bInit)
        return false;
    if (skipSame && cross.mode == m_stCross.mode && cross.tickSpacing == m_stCross.tickSpacing
        && cross.tickCount == m_stCross.tickCount)
        return true;
    if (!logged("MRK_Draw_Set_EnableCross", MRK_Draw_Set_EnableCross(m_hHandle, cross, 1, m_nWndIndex)))
        return false;
    // Remembered only after the engine has accepted it, so a failed setting is not taken for the
    // current one and a repeated call tries again.
    m_stCross = cross;
    return true;
}

bool LoadDrawControl::SetNearPointSearch(int on, int radius)
{
    return m_bInit
           && logged("MRK_Draw_Set_NearPointSearch", MRK_Draw_Set_NearPointSearch(m_hHandle, on, radius, m_nWndIndex));
}

bool LoadDrawControl::SetShapeMinSize(int shapeType, int width, int height)
{
    return m_bInit
           && logged("MRK_Draw_SetShapeMinSize",
                     MRK_Draw_SetShapeMinSize(m_hHandle, shapeType, QSize(width, height), m_nWndIndex));
}

bool LoadDrawControl::SetRenderHint(int hint)
{
    return m_bInit && logged("MRK_Draw_Set_RenderHint", MRK_Draw_Set_RenderHint(m_hHandle, &hint, m_nWndIndex));
}

// picturePoint is meaningful only when the result is true.
bool LoadDrawControl::GetImageCoordinate(const QPointF &widgetPoint, QPointF &picturePoint)
{
    return m_bInit
           && logged("MRK_Draw_Get_ImageCoordinate",
                     MRK_Draw_Get_ImageCoordinate(m_hHandle, &widgetPoint, &picturePoint, m_nWndIndex));
}

// ---- Callbacks ------------------------------------------------------------------

bool LoadDrawControl::SetDataCallback()
{
    // Tests the handle and the callback record, the two things it uses, instead of m_bInit.
    // m_nDataType comes from Initialize and is fixed before Play registers.
    return m_hHandle && m_pCallBackInfo
           && registered(MRK_View_SetDataCallBack(m_hHandle, m_nDataType, m_pCallBackInfo->pDataCallBack,
                                                  m_pCallBackInfo->pUser),
                         "MRK_View_SetDataCallBack Register failed.");
}

bool LoadDrawControl::SetPlayEndCallback()
{
    return m_hHandle && m_pCallBackInfo
           && registered(MRK_View_SetPlayEndCallBack(m_hHandle, m_pCallBackInfo->pPlayEndCallBack, m_pCallBackInfo->pUser),
                         "MRK_View_SetPlayEndCallBack Register failed.");
}

bool LoadDrawControl::SetRunTimeInfoCallback()
{
    return m_hHandle && m_pCallBackInfo
           && registered(MRK_Syst_SetRunTimeInfoCB(m_hHandle, m_pCallBackInfo->pRunTimeInfoCallBack, m_pCallBackInfo->pUser),
                         "MRK_Syst_SetRunTimeInfoCB Register failed.");
}

// The drawing callbacks take the user pointer as an integer and are registered for one window, the
// one in m_nWndIndex at the time of the call.
bool LoadDrawControl::SetShapeChangeCallback()
{
    return m_hHandle && m_pCallBackInfo
           && registered(MRK_Draw_SetNotifyShapeChangeCbFunc(m_hHandle, m_pCallBackInfo->pShapeChangeCallBack,
                                                             reinterpret_cast<unsigned long long>(m_pCallBackInfo->pUser),
                                                             m_nWndIndex),
                         "MRK_Draw_SetNotifyShapeChangeCbFunc Register failed.");
}

bool LoadDrawControl::SetShapeLayerChangeCallback()
{
    return m_hHandle && m_pCallBackInfo
           && registered(MRK_Draw_SetNotifyShapeLayerChangeCbFunc(
                             m_hHandle, m_pCallBackInfo->pShapeLayerChangeCallBack,
                             reinterpret_cast<unsigned long long>(m_pCallBackInfo->pUser), m_nWndIndex),
                         "MRK_Draw_SetNotifyShapeLayerChangeCbFunc Register failed.");
}

bool LoadDrawControl::RegisterCallbacks()
{
    // Each registration is tried, whatever became of the one before.
    bool all = SetDataCallback();
    // The call comes before && all; the other way round, one failure would keep the following
    // registrations from being made.
    all = SetPlayEndCallback() && all;
    all = SetRunTimeInfoCallback() && all;
    all = SetShapeChangeCallback() && all;
    all = SetShapeLayerChangeCallback() && all;
    return all;
}
