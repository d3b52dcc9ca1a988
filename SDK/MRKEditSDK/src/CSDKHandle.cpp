/*
 * Joins drawing windows, media inspection, playback and file jobs behind one handle. Setup creates
 * the helpers and Release takes them down. Play inspects the source, picks a player kind, clears
 * the old player, rebuilds window 0 and starts; FrameRelay then carries frames to that window and
 * to the caller's callback. Drawing edits need m_still, which a successful Pause sets, while
 * m_stopped silences painting and mouse input. Window settings are cached here, so that a window
 * made later starts with them.
 */
#include "CSDKHandle.h"

#include "CFileEditProcessM.h"
#include "CFileInspect.h"
#include "CMRKPlayProcess.h"
#include "CShapeManager.h"
#include "CTransFormat.h"
#include "Orvalis.h"
#include "DataCallbackKinds.h"

#include <QImage>

#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// The folder of the running program, from which run-time libraries load.
std::string ProgramFolder()
{
    char path[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    std::string folder(path, std::size_t(length));
    // "/opt/app/bin/tool" gives "/opt/app/bin".
    return folder.substr(0, folder.rfind('/'));
}

const int kDefaultComplexOp = 5;
// How long a play waits for its first frame before it pauses wherever the
// player is: 201 periods of 5 ms.
const std::chrono::milliseconds kFirstFrameWait(201 * 5);

bool IsPictureFormat(int systemFormat)
{
    return systemFormat == 0x2001 || systemFormat == 0x2002 || systemFormat == 0x2003;
}

bool EndsWith(const char* text, const char* suffix)
{
    const std::size_t length = std::strlen(text);
    const std::size_t tail = std::strlen(suffix);
    // The length test comes first, as a text shorter than the suffix would make the pointer start
    // before the text. The comparison is case-sensitive.
    return length >= tail && std::memcmp(text + length - tail, suffix, tail) == 0;
}

} // namespace

// No window exists yet; these values reach one when PrepareWindow creates it.
CSDKHandle::CSDKHandle()
{
    for (int i = 0; i < kWindowCount; ++i) {
        m_complexOps[i] = kDefaultComplexOp;
        m_opacities[i] = 0.0;
        m_penColors[i] = QColor(255, 0, 0);
        m_selectPenColors[i] = QColor(0, 255, 0);
        m_fillColors[i] = QColor(255, 255, 0);
        m_shapeTypes[i] = 0;
    }
}

CSDKHandle::~CSDKHandle()
{
    Release();
}

int CSDKHandle::Setup(int slot, int reserved, const char* workFolder)
{
    (void)reserved;
    m_slot = slot;
    // The folder must fit the buffer with its terminator.
    const std::size_t folderLength = workFolder ? std::strlen(workFolder) : 0;
    // The longest folder accepted has kWorkFolderBytes - 1 characters. A null folder counts as
    // empty.
    if (folderLength >= kWorkFolderBytes)
        return MRK_ERR_RESOURCE;
    m_playProcess.reset(new (std::nothrow) CMRKPlayProcess(slot));
    m_mediaInspector.reset(new (std::nothrow) CFileInspect);
    m_sourceInspector.reset(new (std::nothrow) CFileInspect);
    m_mediaInfo.reset(new (std::nothrow) MRK_MEDIA_INFO{});
    m_sourceInfo.reset(new (std::nothrow) MRK_MEDIA_INFO{});
    m_workFolder = static_cast<char*>(QZV_Aligned_Malloc(kWorkFolderBytes, 64));
    // The allocations do not throw, so they are checked together; Release copes with a handle that
    // is only partly built.
    if (!m_playProcess || !m_mediaInspector || !m_sourceInspector || !m_mediaInfo || !m_sourceInfo || !m_workFolder
        || m_mediaInspector->SetResultCallback(&CSDKHandle::MediaInfoRelay, this) != 0) {
        Release();
        return MRK_ERR_RESOURCE;
    }
    // The copy below leaves out the terminator, so the zeroed buffer has to supply it.
    QZV_ZeroMemory(m_workFolder, kWorkFolderBytes);
    QZV_MemoryCopy(m_workFolder, workFolder, folderLength);
    // Built after the folder is filled in, and dropped by Release before the folder is freed.
    m_editJob.reset(new (std::nothrow) CFileEditProcessM(m_workFolder));
    m_transFormat.reset(new (std::nothrow) CTransFormat(ProgramFolder()));
    if (!m_editJob || !m_transFormat || m_editJob->Init() != 0) {
        Release();
        return MRK_ERR_RESOURCE;
    }
    return 0;
}

// Setup calls this when it fails and the destructor calls it again, so the folder and window
// pointers are nulled once freed and a second run finds nothing to do.
void CSDKHandle::Release()
{
    // Running jobs are stopped, not waited for to their ends.
    m_editJob.reset();
    m_transFormat.reset();
    // The player goes before the windows, because its frames reach window 0 through FrameRelay.
    m_playProcess.reset();
    if (m_mediaInspector)
        m_mediaInspector->Reset();
    m_mediaInspector.reset();
    if (m_sourceInspector)
        m_sourceInspector->Reset();
    m_sourceInspector.reset();
    // Memory from QZV_Aligned_Malloc has to go back through its own counterpart, not through free
    // or delete.
    if (m_workFolder)
        QZV_Aligned_Free(m_workFolder);
    m_workFolder = nullptr;
    for (int i = 0; i < kWindowCount; ++i) {
        std::lock_guard<std::mutex> lock(m_windowLocks[i]);
        delete m_windows[i];
        m_windows[i] = nullptr;
    }
}

int CSDKHandle::SetRunTimeInfoCB(MRK_RunTimeInfoCallback callback, void* user)
{
    // Helpers that do not exist yet are passed over, so the callback reaches them when it is set
    // after Setup.
    m_runTimeCallback = callback;
    m_runTimeUser = user;
    if (m_transFormat)
        m_transFormat->SetCallback(callback, user);
    if (m_playProcess)
        m_playProcess->SetInfoCallBack(callback, user);
    return 0;
}

// ---------------------------------------------------------------------------
// Drawing windows

int CSDKHandle::PrepareWindow(int index, bool forEditing, bool recreate)
{
    // Makes sure that the slot holds a window: an existing one is kept unless recreate is set, and
    // a new one is configured completely before it enters the slot. Edits are refused while the
    // picture moves.
    if (forEditing && !m_still.load())
        return MRK_ERR_ORDER;
    if (m_windows[index] && !recreate)
        return 0;
    // FrameRelay may be handing window 0 a frame on another thread, so the deletion takes the
    // lock. If a later step fails, the slot stays null and the next call tries again.
    if (m_windows[index]) {
        std::lock_guard<std::mutex> lock(m_windowLocks[index]);
        delete m_windows[index];
        m_windows[index] = nullptr;
        // A new window starts with every compound mode off.
        m_complexOps[index] = kDefaultComplexOp;
    }
    CShapeManager* window = new (std::nothrow) CShapeManager;
    if (!window)
        return MRK_ERR_RESOURCE;
    if (!m_widgets[index] || window->Init(m_widgets[index]) != 0) {
        delete window;
        return MRK_ERR_RESOURCE;
    }
    // The settings cached by the setters are replayed here, including those given before the
    // window existed.
    if (m_shapeCallbacks[index])
        window->SetNotifyShapeChangeCb(m_shapeCallbacks[index], m_shapeUsers[index]);
    if (m_layerCallbacks[index])
        window->SetNotifyShapeLayerChangeCb(m_layerCallbacks[index], m_layerUsers[index]);
    window->SetPenColor(&m_penColors[index]);
    window->SetSelectPenColor(&m_selectPenColors[index]);
    window->SetFillColor(&m_fillColors[index]);
    window->SetShapeType(m_shapeTypes[index]);
    window->SetOpacity(m_opacities[index]);
    window->ResizeEvent();
    // No other thread can see the new window until now, so the lock is needed just for storing the
    // pointer.
    std::lock_guard<std::mutex> lock(m_windowLocks[index]);
    m_windows[index] = window;
    return 0;
}

int CSDKHandle::SetWidget(int count, QWidget** widgets)
{
    if (count <= 0 || count > kWindowCount || !widgets)
        return MRK_ERR_PARAM;
    // Widgets and a decode callback exclude each other in this order: the callback has to be
    // cleared before widgets are accepted.
    if (m_decodeCallback.load())
        return MRK_ERR_ORDER;
    // Slots beyond count keep the widgets they had. Windows 1 and up are created on first use by
    // RunOnWindow.
    for (int i = 0; i < count; ++i)
        m_widgets[i] = widgets[i];
    // Without a widget for window 0 the call succeeds, but m_widgetsSet is not raised here, so it
    // does not switch widget mode on.
    if (!m_widgets[0])
        return 0;
    const int result = PrepareWindow(0, false, false);
    if (result != 0)
        return result;
    m_widgetsSet = true;
    return 0;
}

int CSDKHandle::RunOnWindow(int index, DrawUse use, const std::function<int(CShapeManager&)>& operation)
{
    // The common gate of the window calls: a valid index, widgets set, a still picture for edits,
    // then a window made on demand. The operation runs without the window's lock; Paint takes it
    // itself.
    if (!ValidIndex(index))
        return MRK_ERR_PARAM;
    if (!m_widgetsSet.load())
        return MRK_ERR_ORDER;
    if (use == kEdit && !m_still.load())
        return MRK_ERR_ORDER;
    const int prepared = PrepareWindow(index, use == kEdit, false);
    if (prepared != 0)
        return prepared;
    return operation(*m_windows[index]);
}

int CSDKHandle::Paint(int index)
{
    // Painting counts as viewing, so it also works while a video plays. After Stop it answers 0
    // without drawing.
    return RunOnWindow(index, kView, [this, index](CShapeManager& window) {
        if (m_stopped.load())
            return 0;
        // Keeps FrameRelay from giving window 0 a new picture in the middle of the painting.
        std::lock_guard<std::mutex> lock(m_windowLocks[index]);
        window.Paint();
        return 0;
    });
}

int CSDKHandle::MouseEvent(int index, const std::function<void(CShapeManager&)>& forward)
{
    return RunOnWindow(index, kEdit, [this, &forward](CShapeManager& window) {
        // After Stop the event is dropped, yet the call still answers 0.
        if (!m_stopped.load())
            forward(window);
        return 0;
    });
}

int CSDKHandle::SetPenColor(int index, const QColor& color)
{
    if (!ValidIndex(index))
        return MRK_ERR_PARAM;
    // Stored before the window is asked. During play the call answers MRK_ERR_ORDER, but the next
    // window that PrepareWindow builds still gets the colour.
    m_penColors[index] = color;
    return RunOnWindow(index, kEdit, [&color](CShapeManager& window) {
        window.SetPenColor(&color);
        return 0;
    });
}

int CSDKHandle::SetSelectPenColor(int index, const QColor& color)
{
    if (!ValidIndex(index))
        return MRK_ERR_PARAM;
    m_selectPenColors[index] = color;
    return RunOnWindow(index, kEdit, [&color](CShapeManager& window) {
        window.SetSelectPenColor(&color);
        return 0;
    });
}

int CSDKHandle::SetFillColor(int index, const QColor& color)
{
    if (!ValidIndex(index))
        return MRK_ERR_PARAM;
    m_fillColors[index] = color;
    return RunOnWindow(index, kEdit, [&color](CShapeManager& window) {
        window.SetFillColor(&color);
        return 0;
    });
}

int CSDKHandle::SetOpacity(int index, double opacity)
{
    if (!ValidIndex(index))
        return MRK_ERR_PARAM;
    // As with the pen colour, the value is kept even when the call is refused because the picture
    // is moving.
    m_opacities[index] = opacity;
    return RunOnWindow(index, kEdit, [opacity](CShapeManager& window) {
        window.SetOpacity(opacity);
        return 0;
    });
}

int CSDKHandle::SetShapeType(int index, int type)
{
    // Checked before it is cached, as PrepareWindow would otherwise replay a bad type into each
    // new window.
    if (type < 0 || type > 9 || !ValidIndex(index))
        return MRK_ERR_PARAM;
    m_shapeTypes[index] = type;
    return RunOnWindow(index, kEdit, [type](CShapeManager& window) {
        window.SetShapeType(type);
        return 0;
    });
}

int CSDKHandle::SetShapeChangeCallback(int index, MRK_ShapeChangeCallback callback, unsigned long long user)
{
    if (!ValidIndex(index))
        return MRK_ERR_PARAM;
    // Kept for windows built later, since a recreated window 0 would otherwise lose its callback.
    // Viewing use lets it be set during play as well.
    m_shapeCallbacks[index] = callback;
    m_shapeUsers[index] = user;
    return RunOnWindow(index, kView, [callback, user](CShapeManager& window) {
        window.SetNotifyShapeChangeCb(callback, user);
        return 0;
    });
}

int CSDKHandle::SetLayerChangeCallback(int index, MRK_ShapeLayerChangeCallback callback, unsigned long long user)
{
    if (!ValidIndex(index))
        return MRK_ERR_PARAM;
    m_layerCallbacks[index] = callback;
    m_layerUsers[index] = user;
    return RunOnWindow(index, kView, [callback, user](CShapeManager& window) {
        window.SetNotifyShapeLayerChangeCb(callback, user);
        return 0;
    });
}

int CSDKHandle::SetShapeComplexOp(int index, int code)
{
    if (!ValidIndex(index))
        return MRK_ERR_PARAM;
    if (!m_widgetsSet.load() || !m_still.load())
        return MRK_ERR_ORDER;
    // A cached code was in range when it was stored, so comparing before the range check lets no
    // bad code through.
    if (code == m_complexOps[index])
        return 0;
    // Checked before it is cached: a refused code is refused every time.
    if (code < 0 || code > 9)
        return MRK_ERR_PARAM;
    const int prepared = PrepareWindow(index, true, false);
    if (prepared != 0)
        return prepared;
    // Cached once a window is there. Unlike the colours, the code is not replayed into a recreated
    // window: PrepareWindow sets the cache back to the default instead.
    m_complexOps[index] = code;
    m_windows[index]->SetShapeComplexOp(code);
    return 0;
}

int CSDKHandle::GetPixelAnnotationMask(int index, QImage* mask)
{
    if (!mask)
        return MRK_ERR_PARAM;
    // Counts as viewing, so the mask can be fetched during play too.
    return RunOnWindow(index, kView, [mask](CShapeManager& window) {
        *mask = window.GetPixelAnnotationMask();
        return 0;
    });
}

// ---------------------------------------------------------------------------
// Frames and media information

void CSDKHandle::FrameRelay(const MRK_FRAME_DATA* frame, void* user)
{
    // The handle registers itself as the user pointer, since the player calls a static function.
    CSDKHandle* self = static_cast<CSDKHandle*>(user);
    if (!frame || !self)
        return;
    if (self->m_widgetsSet.load()) {
        if (!self->m_firstFrame.load()) {
            {
                // The flag is atomic but still set under the mutex. Otherwise it could change
                // between the waiter's test and its sleep, and the notification would be lost.
                std::lock_guard<std::mutex> lock(self->m_firstFrameMutex);
                self->m_firstFrame = true;
            }
            self->m_firstFrameArrived.notify_all();
        }
        if (frame->kind == 1 && frame->displayData) {
            // Held so that window 0 is never replaced while it takes a frame.
            std::lock_guard<std::mutex> lock(self->m_windowLocks[0]);
            if (self->m_windows[0])
                self->m_windows[0]->SetRGBData(frame->displayData, frame->width, frame->height,
                                               static_cast<unsigned int>(frame->frameNo));
        }
    }
    // Frames that carry the marker in both fields may reach window 0 above but are kept from the
    // caller's callbacks.
    if (frame->dataLength == MRK_PATH_FRAME_MARKER && frame->frameValue == MRK_PATH_FRAME_MARKER)
        return;
    // Loaded once into a local, so that a callback cleared on another thread cannot turn null
    // between the test and the call.
    if (MRK_DataCallback display = self->m_displayCallback.load())
        display(frame, self->m_displayUser.load());
    if (MRK_DataCallback decoded = self->m_decodeCallback.load())
        decoded(frame, self->m_decodeUser.load());
}

void CSDKHandle::MediaInfoRelay(void* user)
{
    CSDKHandle* self = static_cast<CSDKHandle*>(user);
    if (!self || !self->m_mediaInspector)
        return;
    *self->m_mediaInfo = MRK_MEDIA_INFO{};
    // The caller's callback gets a pointer to the handle's own record, which the next inspection
    // overwrites. If the copy fails, the callback does not run.
    const int answer = self->m_mediaInspector->GetMediaInfo(self->m_mediaInfo.get());
    if (answer == 0 && self->m_mediaCallback)
        self->m_mediaCallback(self->m_mediaInfo.get(), self->m_mediaUser);
}

int CSDKHandle::SetDataCallBack(int type, MRK_DataCallback callback, void* user)
{
    // The two callback kinds replace each other. The player is given FrameRelay rather than the
    // caller's function, so window 0 gets its frames too. The other route is cleared before the
    // new one is set, because a player such as CPureSound keeps both in one slot and would lose
    // the new callback in the reverse order.
    if (type == kDataTypeDisplay) {
        m_displayCallback = callback;
        m_displayUser = user;
        if (m_playProcess) {
            m_playProcess->SetDecodeCallBack(kDataTypeDisplay, nullptr, nullptr);
            m_decodeCallback = nullptr;
            m_decodeUser = nullptr;
            m_playProcess->SetDisplayCallBack(kDataTypeDisplay, &CSDKHandle::FrameRelay, this);
        }
        return 0;
    }
    if (type == kDataTypeDecoded) {
        m_decodeCallback = callback;
        m_decodeUser = user;
        if (m_playProcess) {
            m_playProcess->SetDisplayCallBack(kDataTypeDecoded, nullptr, nullptr);
            m_displayCallback = nullptr;
            m_displayUser = nullptr;
            m_playProcess->SetDecodeCallBack(kDataTypeDecoded, &CSDKHandle::FrameRelay, this);
        }
        return 0;
    }
    return MRK_ERR_PARAM;
}

int CSDKHandle::GetSourceMediaInfor(MRK_MEDIA_INFO_REQ* request)
{
    if (!request)
        return MRK_ERR_PARAM;
    if (!m_mediaInspector)
        return MRK_ERR_ORDER;
    // The former inspection ends before the callback pair changes, so its result cannot reach the
    // new caller.
    m_mediaInspector->Reset();
    m_mediaCallback = request->callback;
    m_mediaUser = request->user;
    if (m_mediaInspector->SetResultCallback(&CSDKHandle::MediaInfoRelay, this) != 0)
        return MRK_ERR_RESOURCE;
    int answer = m_mediaInspector->Open(request->path, request->mode, 1, nullptr);
    // A file without a recognisable format gets a second try as raw sound, provided
    // SetSourceEncodeInfor has described it.
    if (m_encodeInfoSet && answer == CFileInspect::kNotRecognised) {
        // This layout is handed over as a raw block: 4 + 2 + 2 + 4 = 12 bytes with no padding, as
        // the assertion below checks.
        struct
        {
            int sampleRate;
            unsigned short channels;
            unsigned short bitsPerSample;
            int zero;
        } extra = {int(m_encodeInfo.sampleRate), m_encodeInfo.channels, m_encodeInfo.bitsPerSample, 0};
        static_assert(sizeof(extra) == 12, "extra block layout");
        if (m_mediaInspector->SetResultCallback(&CSDKHandle::MediaInfoRelay, this) != 0)
            return MRK_ERR_RESOURCE;
        answer = m_mediaInspector->Open(request->path, request->mode, 1, &extra);
    }
    if (answer == 0 && request->mode == 1) {
        // Mode 1 waits for the whole inspection: the callback has run when
        // the call returns.
        while (!m_mediaInspector->Finished())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Not ready means that the inspection is still running, which is a success here: the callback
    // delivers the record later.
    if (answer == 0 || answer == CFileInspect::kNotReady)
        return 0;
    if (answer == CFileInspect::kAlreadyOpen)
        return MRK_ERR_BUSY;
    return MRK_ERR_RESOURCE;
}

int CSDKHandle::GetPercent(int jobKind, float* percent)
{
    if (!percent)
        return MRK_ERR_PARAM;
    // Kinds 2 and 3 share one edit job and pass their number on; kind 4 reads the inspector of
    // GetSourceMediaInfor, not the one Play uses.
    switch (jobKind) {
    case 1:
        return TransFormatPercent(percent);
    case 2:
    case 3:
        return EditPercent(jobKind, percent);
    case 4:
        if (!m_mediaInspector)
            return MRK_ERR_ORDER;
        *percent = m_mediaInspector->GetProgress();
        return 0;
    default:
        return MRK_ERR_PARAM;
    }
}

// ---------------------------------------------------------------------------
// Playback

int CSDKHandle::CheckSource(const char* path)
{
    if (!m_sourceInspector)
        return MRK_ERR_PARAM;
    // Only a progress of exactly 1.0 lets a new check begin; with anything else the inspector
    // counts as busy.
    if (m_sourceInspector->GetProgress() != 1.0f)
        return MRK_ERR_BUSY;
    m_sourceInspector->Reset();
    if (m_sourceInspector->Open(path, 0, 0, nullptr) != 0)
        return MRK_ERR_OPEN;
    *m_sourceInfo = MRK_MEDIA_INFO{};
    // Blocks the caller of Play, polling every millisecond. The file is opened in mode 0, so the
    // wait does not include a full packet scan.
    while (m_sourceInspector->GetProgress() != 1.0f)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int answer = m_sourceInspector->GetMediaInfo(m_sourceInfo.get());
    m_sourceInspector->Reset();
    return answer == 0 ? 0 : MRK_ERR_RESOURCE;
}

int CSDKHandle::ChooseMediaKind(const char* path) const
{
    // No path means stream input, which is handled as video. Otherwise the choice rests on
    // m_sourceInfo, which CheckSource fills in beforehand.
    if (!path)
        return CMRKPlayProcess::kVideo;
    if (m_sourceInfo->videoCount == 0)
        return CMRKPlayProcess::kSound;
    if (IsPictureFormat(m_sourceInfo->systemFormat))
        return CMRKPlayProcess::kPicture;
    // With no system format the file name decides. The endings are matched exactly: "scan.jpg" and
    // "scan.JPG" are pictures, while "scan.Jpg" goes on as video.
    if (m_sourceInfo->systemFormat == 0) {
        for (const char* suffix : {".bmp", ".BMP", ".png", ".PNG", "jpg", "JPG", "jpeg", "JPEG"}) {
            if (EndsWith(path, suffix))
                return CMRKPlayProcess::kPicture;
        }
    }
    return CMRKPlayProcess::kVideo;
}

int CSDKHandle::Play(const char* path, void* window)
{
    // Without a path there is no file to inspect; the data arrives through InputData, which stream
    // mode permits.
    if (!path) {
        m_streamMode = true;
        m_still = false;
    } else {
        if (!m_mediaInspector)
            return MRK_ERR_ORDER;
        const int checked = CheckSource(path);
        m_lastInspection = checked == 0;
        // A failed inspection is tolerated only when the caller has described a raw format to fall
        // back on.
        if (checked != 0 && !m_encodeInfoSet)
            return checked;
    }
    const int kind = ChooseMediaKind(path);
    if (!m_playProcess)
        return MRK_ERR_ORDER;
    // Cuts frames off from window 0 before the player is reset; the relay is registered again
    // further down.
    if (m_windows[0])
        m_playProcess->SetDisplayCallBack(kDataTypeDisplay, nullptr, nullptr);
    // The old player goes first, so that none of its frames can reach the
    // window 0 that is about to be replaced.
    m_playProcess->Reset();
    if (kind != CMRKPlayProcess::kSound && m_widgets[0]) {
        const int prepared = PrepareWindow(0, false, true);
        if (prepared != 0)
            return prepared;
    }
    // The caller's raw format counts only when the inspection failed; a file that describes itself
    // is played by its own data.
    const MRK_SOURCE_ENCODE_INFO* encode = !m_lastInspection && m_encodeInfoSet ? &m_encodeInfo : nullptr;
    int result = 0;
    if (m_widgetsSet.load()) {
        {
            // Lowered before the player starts, or ShowFirstVideoFrame would take a frame of the
            // previous play for the new one.
            std::lock_guard<std::mutex> lock(m_firstFrameMutex);
            m_firstFrame = false;
        }
        m_playProcess->SetDisplayCallBack(kDataTypeDisplay, &CSDKHandle::FrameRelay, this);
        // A picture's path travels in place of the pixels, with MRK_PATH_FRAME_MARKER as both
        // width and height so that the window can tell the two apart.
        if (kind == CMRKPlayProcess::kPicture && m_windows[0]) {
            // No player runs now, so nothing else hands window 0 a frame.
            result = m_windows[0]->SetRGBData(reinterpret_cast<unsigned char*>(const_cast<char*>(path)),
                                              MRK_PATH_FRAME_MARKER, MRK_PATH_FRAME_MARKER, 0);
        } else {
            result = m_playProcess->Play(kind, path, nullptr, m_lastInspection ? 1 : 0, encode);
        }
    } else {
        result = m_playProcess->Play(kind, path, window, m_lastInspection ? 1 : 0, encode);
    }
    // Has to precede ShowFirstVideoFrame: its Pause sets m_still again, and clearing the flag
    // afterwards would leave edits refused on a paused picture.
    if (result == 0 && kind == CMRKPlayProcess::kVideo)
        m_still = false;
    if (result == 0 && kind == CMRKPlayProcess::kVideo && m_widgetsSet.load() && !m_streamMode)
        ShowFirstVideoFrame();
    if (result == 0)
        m_stopped = false;
    return result;
}

void CSDKHandle::ShowFirstVideoFrame()
{
    {
        std::unique_lock<std::mutex> lock(m_firstFrameMutex);
        // The predicate sees a frame that arrived before the wait began, so that one is not
        // missed. Without a frame the wait ends after 1005 ms and the play is paused all the same.
        m_firstFrameArrived.wait_for(lock, kFirstFrameWait, [this] { return m_firstFrame.load(); });
    }
    Pause(1);
    MRK_PLAY_POSITION position{};
    // The player may run on before the pause takes hold. If it stands at frame 3, say, it is sent
    // back to frame 0; at 0 no seek is made.
    if (m_playProcess->GetPlayPosition(&position) == 0 && position.frameNo != 0) {
        position.frameNo = 0;
        // -1 makes SetPlayPosition leave the frame number shown in window 0 alone.
        position.window0FrameNo = -1;
        position.type = 2;
        SetPlayPosition(position);
    }
}

int CSDKHandle::Stop()
{
    if (!m_playProcess)
        return MRK_ERR_ORDER;
    // Pictures are drawn without a player, so a refusal to stop is no error for them. m_stopped is
    // set whatever the answer.
    int answer = m_playProcess->Stop();
    if (answer != 0 && IsPictureFormat(m_sourceInfo->systemFormat))
        answer = 0;
    m_stopped = true;
    return answer;
}

int CSDKHandle::Pause(int pause)
{
    if (!m_playProcess)
        return MRK_ERR_ORDER;
    const int answer = m_playProcess->Pause(pause);
    // Follows the player only when it obeyed, so a failed pause does not open the windows for
    // editing.
    if (answer == 0)
        m_still = pause != 0;
    return answer;
}

int CSDKHandle::InputData(const void* data, int length, int kind)
{
    if (!data || length == 0)
        return MRK_ERR_PARAM;
    // Data is accepted only once Play has been called with a null path.
    if (!m_streamMode)
        return MRK_ERR_NOT_SUPPORTED;
    if (!m_playProcess)
        return MRK_ERR_ORDER;
    return m_playProcess->InputData(data, length, kind);
}

int CSDKHandle::SetDisplayRegion(int region, MRK_DISPLAY_RECT* rect, void* window, int enable)
{
    // With widgets set the picture belongs to the drawing windows, so regions are for plays that
    // draw in a caller's window.
    if (m_widgetsSet.load())
        return MRK_ERR_NOT_SUPPORTED;
    if (!m_playProcess)
        return MRK_ERR_ORDER;
    return m_playProcess->SetDisplayRegion(region, rect, window, enable);
}

int CSDKHandle::SetPlayPosition(const MRK_PLAY_POSITION& position)
{
    if (!m_playProcess)
        return MRK_ERR_ORDER;
    // The lock is shared with FrameRelay, which hands frame numbers to the same window.
    if (position.window0FrameNo != -1) {
        std::lock_guard<std::mutex> lock(m_windowLocks[0]);
        if (m_windows[0])
            m_windows[0]->SetShownFrameNo(static_cast<unsigned int>(position.window0FrameNo));
    }
    return m_playProcess->SetPlayPosition(position);
}

int CSDKHandle::SetSourceEncodeInfor(const MRK_SOURCE_ENCODE_INFO& info)
{
    if (info.encoding != 0x7001)
        return MRK_ERR_NOT_SUPPORTED;
    // Accepts 8000 or 16000 Hz, 16 bits and a channels code of 0 or 1. A refused format leaves the
    // stored one in place. Set it before Play or GetSourceMediaInfor, which read it when they are
    // called.
    if ((info.sampleRate != 8000 && info.sampleRate != 16000) || info.bitsPerSample != 16 || info.channels > 1)
        return MRK_ERR_PARAM;
    m_encodeInfo = info;
    m_encodeInfoSet = true;
    return 0;
}
