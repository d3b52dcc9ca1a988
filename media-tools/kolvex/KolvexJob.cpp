#include "KolvexJob.h"

#include "OnDetailData.h"
#include "ProgressWatch.h"
#include "Quenlow.h"
#include "SaveFirstFrameJpeg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include <sys/stat.h>

namespace {

const char kIndexSuffix[] = "-index.txt";
const char kTotalsSuffix[] = "-total.txt";
const char kPictureSuffix[] = "-jpeg.jpeg";

// Largest packet the job hands over at a time.
constexpr uint32_t kPacketBytes = 1500;
// A write call per 256 KiB of stream is a few hundred for a large clip; a
// larger buffer saves no time, its pages cost a first-touch fault each.
constexpr size_t kOutputBufferBytes = size_t(256) << 10;

bool isRegularFile(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Starts the cover of the source's first frame. Decoding it is as much work
// as a good part of the repackaging, so it runs on a thread of its own beside
// the job, on its own reading of the source. A source that is not a regular
// file (a pipe) can be read only once: its cover is made first, as the job
// has always done. The returned thread, when joinable, must be joined before
// the outputs are kept or removed.
std::thread startCover(const std::string &source, const std::string &destination)
{
    if (isRegularFile(source)) {
        try {
            return std::thread([source, destination] { SaveFirstFrameJpeg(source, destination); });
        } catch (const std::system_error &) {
            // No thread to be had: make the cover here.
        }
    }
    SaveFirstFrameJpeg(source, destination);
    return std::thread();
}

bool closeFile(std::FILE *&file)
{
    if (!file)
        return true;
    const bool ok = std::fclose(file) == 0;
    file = nullptr;
    return ok;
}

} // namespace

std::FILE *openStreamOutput(const std::string &path, std::unique_ptr<char[]> &buffer, std::size_t bufferBytes)
{
    std::FILE *file = std::fopen(path.c_str(), "wb+");
    if (!file)
        return nullptr;
    // Packets come at up to 1500 bytes, and a write call on the file costs
    // more than repackaging one. The C library takes the size asked for only
    // with a buffer given: asked without one, it keeps its few KiB.
    buffer.reset(new (std::nothrow) char[bufferBytes]);
    if (buffer)
        std::setvbuf(file, buffer.get(), _IOFBF, bufferBytes);
    return file;
}

KolvexJob::KolvexJob()
    : KolvexJob(Options{})
{
}

KolvexJob::KolvexJob(Options options)
    : m_options(options)
{
}

KolvexJob::~KolvexJob()
{
    closeFiles();
}

int KolvexJob::run(const std::vector<std::string> &args)
{
    if (args.size() != 5)
        return 0;  // nothing is touched
    m_state = RepackState{};
    m_state.mode = std::atoi(args[0].c_str());
    m_destination = args[4];

    m_state.output = openStreamOutput(m_destination, m_outputBuffer, kOutputBufferBytes);
    if (!m_state.output)
        return 0;

    bool ok = true;
    std::thread cover;
    if (kolvexTracksPackets(m_state.mode)) {
        // Side-file names longer than the path bound are skipped (all three
        // suffixes have the same length); the stream is still made.
        const std::string indexPath = m_destination + kIndexSuffix;
        if (indexPath.size() <= kKolvexMaxPath) {
            m_state.index = std::fopen(indexPath.c_str(), "wb+");
            ok = m_state.index != nullptr;
        }
        if (ok)
            cover = startCover(args[3], m_destination);
    }

    ok = ok && repackage(args[1], std::atoi(args[2].c_str()), args[3]);

    // Stop and release on every way out, also when no job was made; no
    // packet arrives after this.
    QUENLOW_Stop(m_handle);
    QUENLOW_Release(m_handle);
    m_handle = 0;
    // The cover belongs to the outputs: it is finished before they are kept
    // or removed, so that a failed run leaves no picture behind.
    if (cover.joinable())
        cover.join();

    if (ok && kolvexTracksPackets(m_state.mode))
        writeTotals();
    const bool closed = closeFile(m_state.output) & closeFile(m_state.index);
    closeFiles();
    if (!ok || !closed || m_state.writeFailed)
        removeOutputs();
    return 0;
}

bool KolvexJob::repackage(const std::string &key, int targetType, const std::string &source)
{
    QUENLOW_CREATE_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.nTargetType = uint32_t(targetType);
    param.nMaxPacketLen = kPacketBytes;

    if (QUENLOW_Create(&m_handle, &param) != 0)
        return false;
    if (QUENLOW_RegisterDetailDataCallBack(m_handle, &OnDetailData, &m_state) != 0)
        return false;
    if (QUENLOW_SetEncryptKey(m_handle, m_state.mode, key.c_str(), int(key.size() * 8)) != 0)
        return false;
    if (QUENLOW_ModifyMediaField(m_handle, QUENLOW_FIELD_FRAME_RATE, 0.0) != 0)
        return false;
    if (QUENLOW_Start(m_handle, source.c_str(), nullptr) != 0)
        return false;
    return waitForCompletion();
}

bool KolvexJob::waitForCompletion()
{
    ProgressWatch watch(m_options.stallLimit, ProgressWatch::Clock::now());
    int percent = 0;
    while (percent != 100) {
        if (QUENLOW_GetTransPercent(m_handle, &percent) != 0)
            return false;
        if (percent == 100)
            break;
        if (watch.stalled(percent, ProgressWatch::Clock::now()))
            return false;
        std::this_thread::sleep_for(m_options.pollInterval);
    }
    return true;
}

void KolvexJob::writeTotals()
{
    const std::string totalsPath = m_destination + kTotalsSuffix;
    if (totalsPath.size() > kKolvexMaxPath)
        return;
    m_state.totals = std::fopen(totalsPath.c_str(), "wb+");
    if (!m_state.totals)
        return;
    const bool written = std::fprintf(m_state.totals, "%u %u %u %u %u %u\n", m_state.lastFrameNumber,
                                      m_state.timeOffset, m_state.byteCount, m_state.streamValues[0],
                                      m_state.streamValues[1], m_state.streamValues[2])
        > 0;
    // A cut-off totals line would be read as wrong numbers: better none.
    if (!closeFile(m_state.totals) || !written)
        std::remove(totalsPath.c_str());
}

void KolvexJob::closeFiles()
{
    closeFile(m_state.output);
    closeFile(m_state.index);
    closeFile(m_state.totals);
}

void KolvexJob::removeOutputs()
{
    std::remove(m_destination.c_str());
    for (const char *suffix : {kIndexSuffix, kTotalsSuffix, kPictureSuffix}) {
        const std::string path = m_destination + suffix;
        if (path.size() <= kKolvexMaxPath)
            std::remove(path.c_str());
    }
}
