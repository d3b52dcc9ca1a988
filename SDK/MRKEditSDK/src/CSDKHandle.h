#pragma once

#include "MRKEditSDK.h"

#include <QColor>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class CFileEditProcessM;
class CTransFormat;
class CFileInspect;
class CMRKPlayProcess;
class CShapeManager;
class QWidget;

// Everything one user of the SDK owns behind a handle: the play process, two
// media inspectors, the working folder and up to 50 drawing windows on the
// caller's widgets, with the per-window settings each window gets again
// whenever it is created. Every export ends in one of its methods, under the
// locks of the handle table.
class CSDKHandle
{
public:
    static constexpr int kWindowCount = 50;
    static constexpr std::size_t kWorkFolderBytes = 1024;

    // How a Draw call treats the windows: read-only, or an edit refused
    // while a video runs.
    enum DrawUse
    {
        kView,
        kEdit
    };

    CSDKHandle();
    ~CSDKHandle();
    CSDKHandle(const CSDKHandle&) = delete;
    CSDKHandle& operator=(const CSDKHandle&) = delete;

    // 0, or MRK_ERR_RESOURCE with everything made so far released.
    int Setup(int slot, int reserved, const char* workFolder);

    int SetRunTimeInfoCB(MRK_RunTimeInfoCallback callback, void* user);

    // Draw family.
    int SetWidget(int count, QWidget** widgets);
    // The windows, still and window checks, then `operation` on window
    // `index`; its answer is returned.
    int RunOnWindow(int index, DrawUse use, const std::function<int(CShapeManager&)>& operation);
    int Paint(int index);
    int MouseEvent(int index, const std::function<void(CShapeManager&)>& forward);
    int SetPenColor(int index, const QColor& color);
    int SetSelectPenColor(int index, const QColor& color);
    int SetFillColor(int index, const QColor& color);
    int SetOpacity(int index, double opacity);
    int SetShapeType(int index, int type);
    int SetShapeChangeCallback(int index, MRK_ShapeChangeCallback callback, unsigned long long user);
    int SetLayerChangeCallback(int index, MRK_ShapeLayerChangeCallback callback, unsigned long long user);
    int SetShapeComplexOp(int index, int code);
    int GetPixelAnnotationMask(int index, QImage* mask);

    // View family.
    int Play(const char* path, void* window);
    int Stop();
    int Pause(int pause);
    int InputData(const void* data, int length, int kind);
    int SetDataCallBack(int type, MRK_DataCallback callback, void* user);
    int SetDisplayRegion(int region, MRK_DISPLAY_RECT* rect, void* window, int enable);
    int SetPlayPosition(const MRK_PLAY_POSITION& position);
    int SetSourceEncodeInfor(const MRK_SOURCE_ENCODE_INFO& info);
    // The play process for the calls that go straight to it; null before set-up.
    CMRKPlayProcess* PlayProcess() const { return m_playProcess.get(); }

    // Edit family.
    int GetSourceMediaInfor(MRK_MEDIA_INFO_REQ* request);
    int GetPercent(int jobKind, float* percent);
    int EditClip(const MRK_CLIP_PARAM* clip, const MRK_EDIT_PARAM* edit, const char* outPath);
    int EditMerger(const MRK_MERGE_LIST* list, const MRK_EDIT_PARAM* edit, const char* outPath);
    int EditFastClipSlice(const char* srcPath, const char* outFolder, const MRK_SLICE_CLIP_PARAM* slice);
    int TransFormat(MRK_TRANS_SOURCE* source, const MRK_EDIT_PARAM* edit, int targetKind, const char* outPath);

    // Read by tests and the caller's thread.
    bool IsStopped() const { return m_stopped.load(); }
    bool IsStill() const { return m_still.load(); }
    const char* WorkFolder() const { return m_workFolder; }

private:
    void Release();
    bool ValidIndex(int index) const { return index >= 0 && index < kWindowCount; }
    int PrepareWindow(int index, bool forEditing, bool recreate);
    int CheckSource(const char* path);
    // The source check of the edit jobs: a stream or WAV file.
    int CheckEditSource(const char* path);
    int EditPercent(int jobKind, float* percent);
    int TransFormatPercent(float* percent);
    int ChooseMediaKind(const char* path) const;
    void ShowFirstVideoFrame();
    static void FrameRelay(const MRK_FRAME_DATA* frame, void* user);
    static void MediaInfoRelay(void* user);

    std::atomic<bool> m_stopped{true};
    int m_slot = -1;
    std::unique_ptr<CMRKPlayProcess> m_playProcess;
    std::unique_ptr<CFileInspect> m_mediaInspector;
    std::unique_ptr<CFileInspect> m_sourceInspector;
    std::unique_ptr<CFileEditProcessM> m_editJob;
    std::unique_ptr<CTransFormat> m_transFormat;
    std::unique_ptr<MRK_MEDIA_INFO> m_mediaInfo;
    std::unique_ptr<MRK_MEDIA_INFO> m_sourceInfo;
    bool m_encodeInfoSet = false;
    bool m_lastInspection = false;
    // Set by the first frame a play delivers; Play waits on it.
    std::atomic<bool> m_firstFrame{false};
    std::mutex m_firstFrameMutex;
    std::condition_variable m_firstFrameArrived;
    MRK_SOURCE_ENCODE_INFO m_encodeInfo{};
    char* m_workFolder = nullptr;
    MRK_MediaInfoCallback m_mediaCallback = nullptr;
    unsigned long long m_mediaUser = 0;
    std::atomic<MRK_DataCallback> m_decodeCallback{nullptr};
    std::atomic<void*> m_decodeUser{nullptr};
    std::atomic<MRK_DataCallback> m_displayCallback{nullptr};
    std::atomic<void*> m_displayUser{nullptr};
    MRK_RunTimeInfoCallback m_runTimeCallback = nullptr;
    void* m_runTimeUser = nullptr;
    CShapeManager* m_windows[kWindowCount] = {};
    QWidget* m_widgets[kWindowCount] = {};
    int m_complexOps[kWindowCount];
    std::atomic<bool> m_widgetsSet{false};
    std::atomic<bool> m_still{true};
    bool m_streamMode = false;
    MRK_ShapeChangeCallback m_shapeCallbacks[kWindowCount] = {};
    unsigned long long m_shapeUsers[kWindowCount] = {};
    MRK_ShapeLayerChangeCallback m_layerCallbacks[kWindowCount] = {};
    unsigned long long m_layerUsers[kWindowCount] = {};
    double m_opacities[kWindowCount];
    QColor m_penColors[kWindowCount];
    QColor m_selectPenColors[kWindowCount];
    QColor m_fillColors[kWindowCount];
    int m_shapeTypes[kWindowCount];
    std::mutex m_windowLocks[kWindowCount];
};
