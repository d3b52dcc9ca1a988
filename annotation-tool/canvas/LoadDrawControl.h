#pragma once

#include "MRKEditSDK.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QWheelEvent;
class QWidget;

// The callbacks a canvas hands to the SDK, and the user value the SDK gives
// back to each of them.
struct CallBackInfo
{
    MRK_DataCallback pDataCallBack = nullptr;
    MRK_PlayEndCallback pPlayEndCallBack = nullptr;
    MRK_RunTimeInfoCallback pRunTimeInfoCallBack = nullptr;
    MRK_ShapeChangeCallback pShapeChangeCallBack = nullptr;
    MRK_ShapeLayerChangeCallback pShapeLayerChangeCallBack = nullptr;
    void *pUser = nullptr;
};

// The one part of the annotation tool that talks to the drawing and media
// SDK. A canvas owns one: through it one SDK handle, one drawing window (the
// canvas itself) and the player that feeds it. It opens, plays, pauses and
// seeks media, forwards the canvas's mouse, paint, wheel and resize events to
// the drawing engine, hands shapes to the engine and reads them back, and
// keeps a copy of the opened file's media information. Every failing SDK
// call is logged as a warning "<function> failed: <code>".
//
// Used on the GUI thread only.
class LoadDrawControl : public QObject
{
public:
    // Play states.
    enum PlayState
    {
        StateNone = 0,    // nothing open, or the black picture shown
        StatePlaying = 1,
        StatePaused = 2,  // a file shows its current picture; mouse events reach the engine
        StateStopped = 3
    };

    static constexpr int MaxWidgets = 50;

    LoadDrawControl();
    ~LoadDrawControl() override;

    // ---- Set-up ---------------------------------------------------------------
    // One drawing window (index 0), decoded pictures with a window. Argument
    // faults and an SDK handle that cannot be made end the process.
    bool Initialize(QWidget *widget, CallBackInfo *callBackInfo);
    // 1..50 drawing windows; dataType 2 plays without a window.
    bool Initialize(const std::vector<QWidget *> &widgets, CallBackInfo *callBackInfo, int dataType);
    void Uninitialize();
    bool IsInitialized() const { return m_bInit; }
    MRK_HANDLE GetHandle() const { return m_hHandle; }

    // ---- Media ------------------------------------------------------------------
    bool Play(const QString &path);
    bool ShowBlack();
    bool Replay();
    bool Pause(int pause);
    bool Stop();
    bool SetPlayPosition(int frame);
    bool GetPlayPositionRecord(MRK_PLAY_POSITION *position);
    int GetPlayedTime();
    int GetPlayPosition();
    bool GetAbsoluteTime(int *time);
    int GetPlayState() const { return m_nPlayState; }
    int GetFrameCount() const;
    int GetDuration() const;
    int GetPictureWidth() const;
    int GetPictureHeight() const;
    // The frame shown at an absolute time of the file; -1 outside the file or
    // without a usable duration and frame count.
    int FrameOfTime(const QDateTime &time) const;
    QString GetFilePath() const { return m_strFilePath; }
    const MRK_MEDIA_INFO *GetMediaInfo() const { return m_pMediaInfo; }

    // ---- Events (true when swallowed outside their play states) -----------------
    bool mousePressEvent(QMouseEvent *pEvent);
    bool mouseMoveEvent(QMouseEvent *pEvent);
    bool mouseReleaseEvent(QMouseEvent *pEvent);
    bool paintEvent(QPaintEvent *pEvent);
    bool wheelEvent(QWheelEvent *pEvent);
    bool resizeEvent(QResizeEvent *pEvent);

    // ---- Shapes and drawing -----------------------------------------------------
    bool SetOpacity(double opacity);
    bool SetShapeType(int shapeType);
    bool SetFrameShapesInfo(int frame, QList<MRK_SHAPE_INFO *> *shapes);
    bool SetSingleShapeInfo(int frame, int shapeId, MRK_SHAPE_INFO *shape);
    bool DeleteSingleShape(int frame, int shapeId);
    // 1 after an ordinary delete, 0 after one with Alt held, -1 on failure.
    int DeleteShapes();
    bool GetShapes(QList<MRK_SHAPE_INFO *> *shapes);
    void RememberShape(int frame, int shapeId);
    bool DeleteRememberedShapes();
    bool SetDragImage(int on);
    bool SetShapeComplexOp(int operation);
    bool SetShapeIndexInList(int frame, int shapeId, int newIndex);
    bool SetEnableVertexID(int on);
    bool SetPolygonVertexNum(int count);
    bool SetCorrection(int width, int height);
    bool CorrectionReturn();
    bool SetEnableShapeOP(int operation, int on);
    bool SetMagnifySelectShape(int mode);
    // With skipSame a setting equal to the last accepted one is not sent.
    bool SetEnableCross(const MRK_CROSS_INFO &cross, bool skipSame);
    bool SetNearPointSearch(int on, int radius);
    bool SetShapeMinSize(int shapeType, int width, int height);
    bool SetRenderHint(int hint);
    // The picture point under a point of the canvas.
    bool GetImageCoordinate(const QPointF &widgetPoint, QPointF &picturePoint);

    // ---- Callbacks ----------------------------------------------------------------
    bool SetDataCallback();
    bool SetPlayEndCallback();
    bool SetRunTimeInfoCallback();
    bool SetShapeChangeCallback();
    bool SetShapeLayerChangeCallback();
    bool RegisterCallbacks();

    // The shapes put on each frame (shape ID -> frame), for checks.
    QMap<int, int> RememberedShapes() const { return m_mapShapeFrame; }

private:
    static void MediaInfoCallBack(const MRK_MEDIA_INFO *info, unsigned long long user);
    bool createHandle();
    bool logged(const char *function, MRK_ERROR result);
    // An event handed to the engine in its play states (paused only, or
    // playing and paused), a null event refused, a failure logged.
    bool forward(const void *event, const char *nullText, const char *failureText, bool pausedOnly,
                 const std::function<MRK_ERROR()> &call);
    static bool registered(MRK_ERROR result, const char *failureText);
    QWidget *currentWidget() const;

    bool m_bInit = false;
    MRK_HANDLE m_hHandle = nullptr;
    CallBackInfo *m_pCallBackInfo = nullptr;
    MRK_MEDIA_INFO *m_pMediaInfo = nullptr;
    MRK_MEDIA_INFO_REQ m_stMediaInfoReq{};
    MRK_CROSS_INFO m_stCross{0, 0, 0};
    QWidget *m_arrWidget[MaxWidgets] = {};
    QString m_strFilePath;
    QMap<int, int> m_mapShapeFrame;
    int m_nWidgetCount = 0;
    int m_nWndIndex = -1;
    int m_nDataType = 1;
    int m_nPlayState = StateNone;
    bool m_bCallbackRegistered = false;
};
