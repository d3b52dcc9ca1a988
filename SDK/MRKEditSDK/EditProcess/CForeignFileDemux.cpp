/*
 * Drives a player library loaded at run time and turns its callbacks into ThirdCommFrame calls.
 * Init must succeed first, since it resolves the entry points; SetDataCallBack comes before Start,
 * which takes a port, registers the static callbacks, opens the file and plays it. From then on
 * frames arrive in OnDemux and the end in OnEnd, both finding the object through the user pointer.
 * Close stops playback and gives the port back.
 */
#include "CForeignFileDemux.h"

#include "CDllLoader.h"

#include <cstring>
#include <new>

namespace {

constexpr int kOpenFailed = int(0x80000010u);

template <typename Function>
bool Find(const CDllLoader& loader, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(loader.Lookup(name));
    return function != nullptr;
}

} // namespace

CForeignFileDemux::CForeignFileDemux(std::string programFolder) : m_programFolder(std::move(programFolder)) {}

CForeignFileDemux::~CForeignFileDemux()
{
    // Members are destroyed after this body, so the library is still loaded while the port is
    // stopped.
    Close();
}

bool CForeignFileDemux::LoadEntryPoints()
{
    if (!m_loader->Load(m_programFolder, "Foreign", kLibraryPath))
        return false;
    const CDllLoader& l = *m_loader;
    // The chain stops at the first missing name and leaves the later pointers as they were, so
    // after a false answer none of them may be relied on.
    return Find(l, "PLAY_GetFreePort", m_getFreePort) && Find(l, "PLAY_ReleasePort", m_releasePort)
        && Find(l, "PLAY_OpenFile", m_openFile) && Find(l, "PLAY_CloseFile", m_closeFile)
        && Find(l, "PLAY_Play", m_play) && Find(l, "PLAY_Stop", m_stop) && Find(l, "PLAY_Fast", m_fast)
        && Find(l, "PLAY_GetFileTime", m_getFileTime) && Find(l, "PLAY_GetFileTotalFrames", m_getFileTotalFrames)
        && Find(l, "PLAY_GetPictureSize", m_getPictureSize) && Find(l, "PLAY_SetDemuxCallBack", m_setDemuxCallBack)
        && Find(l, "PLAY_SetFileEndCallBack", m_setFileEndCallBack)
        && Find(l, "PLAY_SetAnalyzePositionCallback", m_setAnalyzePositionCallback)
        && Find(l, "PLAY_SetFileInfoFrameCallback", m_setFileInfoFrameCallback)
        && Find(l, "PLAY_SetFileTimeDoneCallBack", m_setFileTimeDoneCallBack)
        && Find(l, "PLAY_SetFileRefCallBackEx", m_setFileRefCallBackEx)
        && Find(l, "PLAY_GetLastError", m_getLastError) && Find(l, "PLAY_GetPlayPos", m_getPlayPos);
}

int CForeignFileDemux::Init(const char*)
{
    // A port still held is released through the old pointers, before Load unloads the library they
    // point into.
    Reset();
    if (!m_loader)
        m_loader.reset(new (std::nothrow) CDllLoader());
    if (!m_loader || !LoadEntryPoints()) {
        Reset();
        if (m_loader)
            m_loader->Unload();
        // OpenFile and Reset test these two before using them, so clearing them blocks both after
        // a failed Init.
        m_getFreePort = nullptr;
        m_releasePort = nullptr;
        return MRK_ERR_RESOURCE;
    }
    return 0;
}

int CForeignFileDemux::Reset()
{
    if (m_port != -1 && m_port != 0 && m_releasePort)
        m_releasePort(m_port);
    m_port = -1;
    return 0;
}

int CForeignFileDemux::GetFileInfo(const char*, MRK_MEDIA_INFO*)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CForeignFileDemux::SetDataCallBack(ThirdCommDataCallback callback, void* user)
{
    m_callback = callback;
    m_user = user;
    return 0;
}

int CForeignFileDemux::OpenFile(const char* path, bool withIndex)
{
    Reset();
    int port = -1;
    // The player's calls answer 0 for failure, the reverse of this class's own methods.
    if (!m_getFreePort || m_getFreePort(&port) == 0 || port == -1)
        return kOpenFailed;
    m_port = port;
    if (withIndex) {
        m_indexBuilt = false;
        if (m_setFileRefCallBackEx(m_port, &CForeignFileDemux::OnIndex, this) == 0)
            return kOpenFailed;
    }
    // Callbacks are registered before the file is opened, so none of those raised during opening
    // is missed.
    if (m_setFileEndCallBack(m_port, &CForeignFileDemux::OnEnd, this) == 0)
        return kOpenFailed;
    m_setFileTimeDoneCallBack(m_port, &CForeignFileDemux::OnTime, this);
    m_setAnalyzePositionCallback(m_port, &CForeignFileDemux::OnNothing, this);
    m_setDemuxCallBack(m_port, &CForeignFileDemux::OnDemux, this);
    return m_openFile(m_port, path) == 0 ? kOpenFailed : 0;
}

int CForeignFileDemux::Start(const char* sourcePath, const char* targetPath, const MRK_MEDIA_INFO* info)
{
    if (!sourcePath || !targetPath || !info)
        return 0;
    m_info = *info;
    // The counters are reset before the port opens, because OnDemux changes them once playback
    // runs.
    m_delivered = 0;
    m_expected = -1;
    m_codecSeen = -1;
    const int opened = OpenFile(sourcePath, true);
    if (opened != 0)
        return opened;
    if (m_play(m_port, nullptr) == 0) {
        m_getLastError(m_port);
        return kOpenFailed;
    }
    m_fast(m_port);
    m_fast(m_port);
    return 0;
}

int CForeignFileDemux::Close()
{
    if (m_port != -1 && m_port != 0 && m_stop) {
        // Stop, close, release: each step needs the port, which is no longer ours after the last.
        // Setting it to -1 makes a second Close do nothing.
        m_stop(m_port);
        m_closeFile(m_port);
        m_releasePort(m_port);
    }
    m_port = -1;
    return 0;
}

void CForeignFileDemux::OnIndex(int port, void* self)
{
    CForeignFileDemux* demux = static_cast<CForeignFileDemux*>(self);
    demux->m_indexBuilt = true;
    const int total = demux->m_getFileTotalFrames(port);
    // An unknown total becomes 0, which sends OnDemux to its estimate from the file time.
    demux->m_totalFrames = total == -1 ? 0 : total;
}

void CForeignFileDemux::OnTime(int, unsigned start, unsigned end, void* self)
{
    CForeignFileDemux* demux = static_cast<CForeignFileDemux*>(self);
    demux->m_startTime = start;
    demux->m_endTime = end;
}

void CForeignFileDemux::OnEnd(int, void* self)
{
    CForeignFileDemux* demux = static_cast<CForeignFileDemux*>(self);
    if (!demux->m_callback)
        return;
    const int codec = demux->m_codecSeen;
    // Null data with length -1 is the end mark that CStreamRepacker::Input understands; it carries
    // the codec last seen, -1 if there was none.
    const ThirdCommFrame end{codec, 0, nullptr, -1, 1.0f};
    demux->m_callback(&end, demux->m_user);
}

void CForeignFileDemux::OnNothing(int, void*) {}

// Reads both player structures by byte offset, with memcpy so that alignment does not matter.
// Blocks whose type is not 1 are skipped; codec 4 is handed on as 256, and another codec is
// refused.
int CForeignFileDemux::OnDemux(int, const unsigned char*, int, const void* first, void* second, void* self)
{
    CForeignFileDemux* demux = static_cast<CForeignFileDemux*>(self);
    if (!first || !second)
        return MRK_ERR_PARAM;
    const int one = 1;
    std::memcpy(static_cast<unsigned char*>(second) + 28, &one, 4);
    int type = 0;
    int codec = 0;
    int interval = 0;
    std::memcpy(&type, first, 4);
    std::memcpy(&codec, static_cast<const unsigned char*>(first) + 8, 4);
    std::memcpy(&interval, static_cast<const unsigned char*>(first) + 24, 4);
    if (type != 1)
        return 0;
    if (codec != 4) {
        demux->m_codecSeen = 0;
        return MRK_ERR_NOT_SUPPORTED;
    }
    demux->m_codecSeen = 256;
    if (!demux->m_callback)
        return 0;
    ++demux->m_delivered;
    float progress = 0.5f;
    const int total = demux->m_totalFrames;
    const int fileTimeMs = demux->m_info.fileTime;
    // The index total comes first, then the estimate. With a file time of 60000 ms and an interval
    // of 40, the first frame sets m_expected to 1500 and reports 0.001; frame 750 then reports
    // 0.5. With neither source, progress stays at 0.5.
    if (total > 0) {
        progress = 0.1f * float(demux->m_delivered) / float(total);
    } else if (demux->m_expected > 0) {
        progress = float(double(demux->m_delivered) / double(demux->m_expected));
    } else if (interval != 0 && fileTimeMs != 0) {
        demux->m_expected = fileTimeMs / interval;
        progress = 0.001f;
    }
    const unsigned char* data = nullptr;
    int length = 0;
    // With 8-byte pointers the data pointer fills offsets 16 to 23 and the length follows at 24.
    std::memcpy(&data, static_cast<const unsigned char*>(second) + 16, sizeof data);
    std::memcpy(&length, static_cast<const unsigned char*>(second) + 24, 4);
    const ThirdCommFrame frame{256, 0, data, length, progress};
    demux->m_callback(&frame, demux->m_user);
    return 0;
}
