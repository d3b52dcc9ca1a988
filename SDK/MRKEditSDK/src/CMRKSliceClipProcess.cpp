/*
 * Feeds a source file block by block to a QUENLOW handle and writes the packets handed to its
 * callback into piece files. Run takes the settings, Init creates and starts the handle, Packet
 * ends and starts pieces at key frames, and FinishPiece closes and renames them. After the last
 * block Run waits for the handle to report 100 percent before it releases it and closes the last
 * piece. A failed write does not end the run; it sets m_writeFailed, which Run reports at the end.
 */
#include "CMRKSliceClipProcess.h"

#include "CEditFile.h"
#include "MRKEditSDK.h"
#include "Quenlow.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kFeedBytes = 1024 * 1024;
constexpr std::size_t kMaxNameBytes = 512;
// Far more pieces than one wall-clock second can hold.
constexpr int kMaxNameTries = 10000;

// Gives `from` the name `to` unless a file of that name exists; false with
// errno EEXIST when it does.
bool RenameNoReplace(const char* from, const char* to)
{
    // The check for an existing file and the rename are one step, so a file that appears in
    // between cannot be overwritten.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    // Other errors, EEXIST among them, stay in errno for MoveToFreeName to read.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link fails on an
    // existing name just the same.
    if (::link(from, to) != 0)
        return false;
    ::unlink(from);
    return true;
}

// Opens a new piece file, failing on an existing one.
std::FILE* CreateNew(const char* path)
{
    // O_EXCL checks and creates in one step; the EEXIST it leaves in errno makes StartPiece try
    // the next number.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file)
        ::close(fd);
    return file;
}

std::string BaseName(const char* path)
{
    // "/rec/cam.01.ps" gives "cam.01": only the last extension goes. A dot in first place is kept,
    // so ".ps" stays ".ps" and the name does not become empty.
    std::string name(path);
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

} // namespace

CMRKSliceClipProcess::CMRKSliceClipProcess(const char* workDirectory) : m_workDirectory(workDirectory) {}

CMRKSliceClipProcess::~CMRKSliceClipProcess()
{
    // The handle goes before the file that its callback writes to.
    Reset();
    FinishPiece();
}

int CMRKSliceClipProcess::Init()
{
    Reset();
    // The buffer outlives Reset and is used again by later runs.
    if (!m_readBuffer)
        m_readBuffer.reset(new (std::nothrow) std::uint8_t[kFeedBytes]);
    QUENLOW_CREATE_PARAM create{};
    create.pMediaHeader = m_mediaHeader;
    create.nHeaderLen = sizeof m_mediaHeader;
    create.nTargetType = QUENLOW_TARGET_STREAM;
    QUENLOW_INIT_PARAM init{1, 0, 1, 0, m_initValue3};
    if (!m_readBuffer || QUENLOW_Create(&m_handle, &create) != QUENLOW_OK) {
        m_handle = 0;
        return MRK_ERR_RESOURCE;
    }
    // The callback is registered before Start, so it is in place when packets begin to come. Any
    // failure here gives back the handle just created.
    if (QUENLOW_SetInitParam(m_handle, &init) != QUENLOW_OK
        || QUENLOW_RegisterDetailDataCallBack(m_handle, &CMRKSliceClipProcess::OnPacket, this) != QUENLOW_OK
        || QUENLOW_Start(m_handle, nullptr, nullptr) != QUENLOW_OK) {
        Reset();
        return MRK_ERR_RESOURCE;
    }
    return 0;
}

int CMRKSliceClipProcess::Reset()
{
    if (m_handle != 0) {
        QUENLOW_Stop(m_handle);
        QUENLOW_Release(m_handle);
    }
    // Zero means no handle, which makes a second Reset do nothing.
    m_handle = 0;
    return 0;
}

int CMRKSliceClipProcess::GetPercent(float* percent) const
{
    if (!percent)
        return MRK_ERR_PARAM;
    *percent = m_progress;
    return 0;
}

int CMRKSliceClipProcess::Run(const std::uint8_t header[40], const char* sourcePath, const char* outputDirectory,
                              const MRK_SLICE_CLIP_PARAM* param)
{
    if (!header || !sourcePath || !outputDirectory || !param)
        return MRK_ERR_PARAM;
    if ((param->mode != 1 && param->mode != 2) || param->length <= 0)
        return MRK_ERR_PARAM;
    std::memcpy(m_mediaHeader, header, sizeof m_mediaHeader);
    // A run owes nothing to the one before it on the same edit job.
    m_writeFailed = false;
    m_finalNames.clear();
    // A length of 5 becomes 300000 in mode 1 and 5242880 in mode 2. It is widened to 64 bits
    // before the multiplication, so a large length does not overflow.
    m_meter = SlicePieceMeter(param->mode,
                              std::uint64_t(param->length) * (param->mode == 1 ? 60000u : 1048576u));
    m_initValue3 = param->initValue3;
    m_outputDirectory = outputDirectory;
    // "/out/" and "/out" give the same piece names, since StartPiece adds the slash itself.
    if (!m_outputDirectory.empty() && m_outputDirectory.back() == '/')
        m_outputDirectory.pop_back();
    m_baseName = BaseName(sourcePath);
    m_haveStreamHeader = false;
    m_progress = 0.0f;
    // Opened before Init, so a source that cannot be read costs no handle.
    CEditFile source;
    if (source.Open(sourcePath, CEditFile::kRead) != 0)
        return MRK_ERR_NOT_SUPPORTED;
    const std::uint64_t size = source.GetSize();
    if (size == 0xFFFFFFFFu)
        return MRK_ERR_NOT_SUPPORTED;
    if (Init() != 0)
        return MRK_ERR_RESOURCE;
    std::uint64_t handed = 0;
    bool fed = true;
    while (fed && !m_stop) {
        std::uint32_t done = 0;
        // A read error and the end of the file both end the feeding. An empty source stops here
        // too, before its size is used as a divisor.
        if (source.Read(m_readBuffer.get(), kFeedBytes, &done) != 0 || done == 0)
            break;
        int answer;
        int percent = 0;
        // While the library is full, the same block is offered again every 2 ms. If the percent
        // query fails, the answer is still QUENLOW_E_FULL, so fed becomes false and the outer loop
        // ends.
        while ((answer = QUENLOW_InputData(m_handle, 0, m_readBuffer.get(), done)) == QUENLOW_E_FULL && !m_stop) {
            if (QUENLOW_GetTransPercent(m_handle, &percent) != QUENLOW_OK)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        fed = answer == QUENLOW_OK;
        if (fed) {
            handed += done;
            // Feeding fills at most 0.99 of the progress: half the file gives 0.495. The value 1
            // is set only after the last piece has been closed.
            m_progress = float(double(handed) / double(size)) * 0.99f;
        }
    }
    source.Close();
    // Every packet must have arrived before the last piece is closed.
    QUENLOW_InputData(m_handle, 0, nullptr, 0);
    int percent = 0;
    // A stop request or a failing query also ends this wait, so it does not depend on 100 being
    // reached.
    while (!m_stop && QUENLOW_GetTransPercent(m_handle, &percent) == QUENLOW_OK && percent < 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Reset();
    FinishPiece();
    m_progress = 1.0f;
    return m_writeFailed ? MRK_ERR_RUN : 0;
}

// Plain function for the library's callback; self is the object that Init registered.
void CMRKSliceClipProcess::OnPacket(QUENLOW_DETAIL_DATA* packet, void* self)
{
    if (packet)
        static_cast<CMRKSliceClipProcess*>(self)->Packet(*packet);
}

void CMRKSliceClipProcess::Packet(const QUENLOW_DETAIL_DATA& packet)
{
    // The stream header is kept, not written at once, because StartPiece puts it at the front of
    // each piece. One shorter than 40 bytes is ignored.
    if (packet.nDataType == QUENLOW_DATA_HEADER) {
        if (packet.nDataLen >= sizeof m_streamHeader) {
            std::memcpy(m_streamHeader, packet.pData, sizeof m_streamHeader);
            m_haveStreamHeader = true;
        }
        return;
    }
    // Pieces change only at key frames. Packets before the first key frame find no open piece and
    // are dropped.
    if (packet.nFrameType == QUENLOW_FRAME_VIDEO_KEY) {
        // Each piece is measured from its own start, so every piece gets the
        // asked length, not only the first.
        const bool full = m_piece && m_meter.Passed(packet.nTimeStamp);
        const int time[3] = {int(packet.nWallHour), int(packet.nWallMinute), int(packet.nWallSecond)};
        if (!m_piece || full) {
            // Set before FinishPiece, which uses it as the end time; StartPiece then uses it as
            // the start time. A key frame at 10:05:00 thus ends one name with _100500 and begins
            // the next stem with the same time.
            std::memcpy(m_pieceTime, time, sizeof time);
            FinishPiece();
            m_meter.StartPiece(packet.nTimeStamp);
            // After a failure no piece is open, so packets are dropped until the next key frame
            // tries again.
            if (!StartPiece())
                return;
        }
        // Moves the end time along with each key frame, so the last piece, closed by Run, is named
        // after the last key frame it holds.
        std::memcpy(m_pieceTime, time, sizeof time);
    }
    if (m_piece) {
        Write(packet.pData, packet.nDataLen);
        // Only packets are counted; the stream header written by StartPiece is not.
        m_meter.Count(packet.nDataLen);
    }
}

bool CMRKSliceClipProcess::StartPiece()
{
    char name[kMaxNameBytes];
    const int length = std::snprintf(name, sizeof name, "%s/%s_%02d%02d%02d", m_outputDirectory.c_str(),
                                      m_baseName.c_str(), m_pieceTime[0], m_pieceTime[1], m_pieceTime[2]);
    // The 12 bytes leave room for "_HHMMSS" (7), ".mp4" (4) and the end mark, so a stem may have
    // at most 499 characters.
    if (length < 0 || std::size_t(length) + 12 >= sizeof name) {
        m_writeFailed = true;
        return false;
    }
    m_pieceStem.assign(name, std::size_t(length));
    // The open piece takes its stem as name, or a numbered one when a file
    // of that name is already there.
    m_pieceName = m_pieceStem;
    m_piece = CreateNew(m_pieceName.c_str());
    // Only a taken name leads to another try: after "cam_100500" comes "cam_100500_2". Other
    // errors, such as a missing folder, end the loop at once.
    for (int number = 2; !m_piece && errno == EEXIST && number < kMaxNameTries; ++number) {
        m_pieceName = m_pieceStem + "_" + std::to_string(number);
        m_piece = CreateNew(m_pieceName.c_str());
    }
    if (!m_piece) {
        m_writeFailed = true;
        return false;
    }
    if (m_haveStreamHeader)
        Write(m_streamHeader, sizeof m_streamHeader);
    return true;
}

void CMRKSliceClipProcess::Write(const std::uint8_t* data, std::uint32_t length)
{
    if (std::fwrite(data, 1, length, m_piece) != length)
        m_writeFailed = true;
}

// Closes the open piece and gives it its final name.
void CMRKSliceClipProcess::FinishPiece()
{
    if (!m_piece)
        return;
    // Closing writes out buffered data, so a full disk may show only here.
    if (std::fclose(m_piece) != 0)
        m_writeFailed = true;
    // Cleared before the rename, so a second FinishPiece does nothing. If the rename fails, the
    // closed file keeps its working name.
    m_piece = nullptr;
    char end[16];
    std::snprintf(end, sizeof end, "_%02d%02d%02d", m_pieceTime[0], m_pieceTime[1], m_pieceTime[2]);
    if (!MoveToFreeName(m_pieceStem + end))
        m_writeFailed = true;
}

// Moves the closed piece to "<stem>.mp4", or to "<stem>_2.mp4", "_3" ... when
// the name was given earlier in this run or a file already has it.
bool CMRKSliceClipProcess::MoveToFreeName(const std::string& stem)
{
    for (int number = 1; number < kMaxNameTries; ++number) {
        const std::string name = number == 1 ? stem + ".mp4" : stem + "_" + std::to_string(number) + ".mp4";
        // A name given earlier in this run stays taken even if its file has since been moved away.
        if (m_finalNames.count(name) != 0)
            continue;
        if (RenameNoReplace(m_pieceName.c_str(), name.c_str())) {
            m_finalNames.insert(name);
            return true;
        }
        // errno still comes from RenameNoReplace; anything but a taken name would fail for the
        // next number too, so the search ends.
        if (errno != EEXIST)
            return false;
    }
    return false;
}
