/*
 * Carries out the clip, merge and slice jobs of one handle in two phases. A job setter checks and
 * stores the parameters in the caller's thread, then Run does the work on the worker. Clip and
 * merge inspect a source, let the clip step split it into a head file, a range of the source and a
 * tail file, and have the merger join these pieces; slicing goes from inspection straight to the
 * slicer. Inspection results arrive through OnMediaInfo in m_mediaInfo and the index slots, which
 * the steps share. Init must succeed first, since it makes the helpers, and GetPercent follows the
 * job from outside.
 */
#include "CFileEditProcessM.h"

#include "CFileInspect.h"
#include "CMRKClipProcess.h"
#include "CMRKMergerProcess.h"
#include "CMRKSliceClipProcess.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <thread>

namespace {

// The last of the kIndexSlots slots. It holds a clip source's table and also receives the table an
// inspection has just built, so RunMerge falls back on it for inputs that came without one.
constexpr int kSlotOfSource = 10;

bool IsJobFailure(int answer)
{
    return answer == MRK_ERR_RUN;
}

} // namespace

CFileEditProcessM::CFileEditProcessM(const char* workDirectory) : m_workDirectory(workDirectory) {}

CFileEditProcessM::~CFileEditProcessM()
{
    // A running job is asked to end; nothing it uses goes before it has.
    if (m_slicer)
        m_slicer->RequestStop();
    StopAndWait();
    Reset();
}

// Makes all four helpers or none: if one allocation fails, Reset drops the others before the error
// is answered.
int CFileEditProcessM::Init()
{
    Reset();
    m_clip.reset(new (std::nothrow) CMRKClipProcess(m_workDirectory));
    m_merger.reset(new (std::nothrow) CMRKMergerProcess(m_workDirectory));
    m_inspector.reset(new (std::nothrow) CFileInspect());
    m_slicer.reset(new (std::nothrow) CMRKSliceClipProcess(m_workDirectory));
    if (!m_clip || !m_merger || !m_inspector || !m_slicer) {
        Reset();
        return MRK_ERR_RESOURCE;
    }
    m_inspectStage = m_clipStage = m_mergeStage = 0.0f;
    return 0;
}

int CFileEditProcessM::Reset()
{
    m_clip.reset();
    m_merger.reset();
    m_slicer.reset();
    // The inspection is ended while m_inspector still points at it: unique_ptr::reset clears the
    // pointer before it runs the destructor, and OnMediaInfo reads through that pointer.
    if (m_inspector)
        m_inspector->Reset();
    m_inspector.reset();
    for (IndexSlot& slot : m_index)
        slot.table.clear();
    m_mediaInfo = MRK_MEDIA_INFO{};
    m_param = MRK_EDIT_PARAM{};
    m_descriptor = ClipDescriptor{};
    m_items = MergeItems{};
    m_list = MRK_MERGE_LIST{};
    return 0;
}

int CFileEditProcessM::SetCallback(void* callback, void* user)
{
    m_callback = callback;
    m_callbackUser = user;
    return 0;
}

bool CFileEditProcessM::KeepIndex(int slot, const void* table, unsigned length)
{
    try {
        const unsigned char* bytes = static_cast<const unsigned char*>(table);
        m_index[slot].table.assign(bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The pointer set here stays valid until the slot is next assigned or cleared. An empty table is
// handed on as null with length 0, because data() of an empty vector need not be null.
void CFileEditProcessM::PointAtIndex(int slot)
{
    const std::vector<unsigned char>& table = m_index[slot].table;
    m_mediaInfo.indexTable = table.empty() ? nullptr : table.data();
    m_mediaInfo.indexLength = unsigned(table.size());
}

// ---------------------------------------------------------------------------
// Hand-over, in the caller's thread while no job runs

int CFileEditProcessM::SetClipJob(const MRK_CLIP_PARAM* clip, const MRK_EDIT_PARAM* param, const char* outputPath,
                                  const MRK_SOURCE_ENCODE_INFO* encoding)
{
    // Paths of 512 characters or more are refused, and so is a null one, before a member is
    // changed.
    if (!clip || !param || !outputPath || !clip->srcPath || !Fits(outputPath) || !Fits(clip->srcPath))
        return MRK_ERR_PARAM;
    m_param = *param;
    m_descriptor = ClipDescriptor{};
    m_outputPath = outputPath;
    m_sourcePath = clip->srcPath;
    m_descriptor.sourcePath = m_sourcePath.c_str();
    // The descriptor refers to the member itself, so the clip step sees whatever the inspection
    // writes there later.
    m_descriptor.mediaInfo = &m_mediaInfo;
    m_descriptor.mode = clip->mode;
    m_descriptor.start = clip->start;
    m_descriptor.end = clip->end;
    m_index[kSlotOfSource].table.clear();
    const MRK_MEDIA_INFO* given = clip->mediaInfo;
    // A table handed over by the caller is copied, which spares RunClip the inspection that reads
    // every packet.
    if (given && given->indexTable && given->indexLength != 0) {
        m_mediaInfo = *given;
        if (!KeepIndex(kSlotOfSource, given->indexTable, given->indexLength))
            return MRK_ERR_RESOURCE;
    }
    if (encoding) {
        m_encodingGiven = true;
        m_encoding = *encoding;
    }
    m_kind = kClipJob;
    // Without clearing these two, GetPercent would go on reporting the end of the previous job.
    m_jobEnded = false;
    m_result = 0;
    m_soundJob = false;
    return 0;
}

// Inspects the inputs right here, so the caller waits for that. The inputs must agree in their
// video count: counts of 1, 1 and 0 are refused at the third file. The count then selects the WAV
// merge (0) or the worker's RunMerge.
int CFileEditProcessM::SetMergeJob(const MRK_MERGE_LIST* list, const MRK_EDIT_PARAM* param, const char* outputPath)
{
    if (!list || !param || !outputPath || list->count > kMaxMergeItems || !list->items[0].path || !Fits(outputPath))
        return MRK_ERR_PARAM;
    for (unsigned i = 0; i < list->count; ++i)
        if (!Fits(list->items[i].path))
            return MRK_ERR_PARAM;
    m_outputPath = outputPath;
    m_param = *param;
    // The mediaInfo pointers in this copy still refer to the caller's data, which is why the index
    // tables are copied separately below.
    m_list = *list;
    m_items = MergeItems{};
    m_items.count = list->count;
    m_inputCount = list->count;
    m_currentInput = 0;
    m_jobEnded = false;
    m_result = 0;
    unsigned videoCount = 0;
    for (unsigned i = 0; i < list->count; ++i) {
        if (!InspectSource(list->items[i].path, 0))
            return MRK_ERR_NOT_SUPPORTED;
        if (i == 0)
            videoCount = m_mediaInfo.videoCount;
        else if (m_mediaInfo.videoCount != videoCount)
            return MRK_ERR_NOT_SUPPORTED;
    }
    if (list->count == 0)
        videoCount = m_mediaInfo.videoCount;
    m_videoCount = videoCount;
    if (videoCount == 0) {
        // Sound only: the WAV merge runs on its own worker from here on.
        for (unsigned i = 0; i < list->count; ++i) {
            MergeItem& item = m_items.items[i];
            // strcpy checks no length; the Fits loop above is what limits the path, to 511
            // characters and the terminator.
            std::strcpy(item.path, list->items[i].path);
            // Here flag carries the entry's mode, whereas in pieces made by AppendPiece it marks a
            // file to delete after the merge.
            item.flag = list->items[i].mode;
            item.start = list->items[i].start;
            item.end = list->items[i].end;
        }
        // With no job kind, Run has nothing to do and GetPercent takes its last branch, which asks
        // the merger directly.
        m_kind = kNoJob;
        m_soundJob = true;
        const int answer = m_merger->Run(1, &m_mediaInfo, &m_items, &m_param, m_outputPath.c_str());
        return answer == 0 ? 0 : int(MRK_ERR_RESOURCE);
    }
    m_soundJob = false;
    for (unsigned i = 0; i < kMaxMergeItems; ++i) {
        const MRK_MEDIA_INFO* given = list->items[i].mediaInfo;
        m_index[i].table.clear();
        if (i < list->count && given && given->indexTable && given->indexLength != 0
            && !KeepIndex(int(i), given->indexTable, given->indexLength))
            return MRK_ERR_RESOURCE;
    }
    m_kind = kMergeJob;
    return 0;
}

int CFileEditProcessM::SetSliceClipJob(const char* sourcePath, const char* outputDirectory,
                                       const MRK_SLICE_CLIP_PARAM* slice)
{
    if (!sourcePath || !outputDirectory || !slice || !Fits(outputDirectory) || !Fits(sourcePath))
        return MRK_ERR_PARAM;
    m_outputPath = outputDirectory;
    m_sourcePath = sourcePath;
    m_slice = *slice;
    // A value outside 500 to 16000 is replaced by 2000, not moved to the nearer limit: 499 and
    // 16001 both become 2000, while 500 stays.
    if (m_slice.initValue3 < 500 || m_slice.initValue3 > 16000)
        m_slice.initValue3 = 2000;
    m_kind = kSliceJob;
    m_jobEnded = false;
    m_result = 0;
    m_soundJob = false;
    return 0;
}

// ---------------------------------------------------------------------------
// Inspection, in either thread

// True when the file was recognised; its information is then the job's.
// `wait` 1 also reads every packet for the index table.
bool CFileEditProcessM::InspectSource(const char* path, int wait)
{
    if (!m_inspector)
        return false;
    // Reset comes first because it forgets the callback and reopens the inspector; the callback
    // must then be set before Open, since an opened inspector refuses it.
    m_inspector->Reset();
    m_infoReady = false;
    if (m_inspector->SetResultCallback(&CFileEditProcessM::OnMediaInfo, this) != 0)
        return false;
    // Cleared before Open, not after it, because the result callback may already have run by the
    // time Open returns.
    m_mediaInfo.videoCount = 0;
    if (m_inspector->Open(path, wait, 0, nullptr) != 0)
        return false;
    // Polls until the inspector reports both full progress and its end. A stop request leaves the
    // loop early, and the answer then depends on whether OnMediaInfo had already delivered.
    while (!(m_inspector->GetProgress() == 1.0f && m_inspector->Finished()) && !IsStopRequested()) {
        m_inspectStage = m_inspector->GetProgress();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_inspectStage = m_inspector->GetProgress();
    return m_infoReady;
}

// Runs inside Open for a picture, otherwise when the media inspection reports its result.
// m_infoReady is set last, so whoever sees it true finds m_mediaInfo and the table complete; a
// failed copy leaves it false and the file counts as not recognised. An inspection without a table
// leaves the slot alone, so one given to SetClipJob survives.
void CFileEditProcessM::OnMediaInfo(void* self)
{
    CFileEditProcessM* job = static_cast<CFileEditProcessM*>(self);
    MRK_MEDIA_INFO info{};
    if (job->m_inspector->GetMediaInfo(&info) != 0)
        return;
    job->m_mediaInfo = info;
    if (info.indexTable && info.indexLength && !job->KeepIndex(kSlotOfSource, info.indexTable, info.indexLength))
        return;
    job->m_infoReady = true;
}

// ---------------------------------------------------------------------------
// The worker

int CFileEditProcessM::Run()
{
    int answer = 0;
    switch (m_kind.load()) {
    case kClipJob:
        answer = RunClip();
        break;
    case kMergeJob:
        answer = RunMerge();
        break;
    case kSliceJob:
        answer = RunSliceClip();
        break;
    default:
        break;
    }
    // The result is stored before the end flag because GetPercent tests the flag first; the other
    // way round it could take a failed job for a successful one.
    m_result = answer;
    m_jobEnded = true;
    return answer;
}

// Copies the path, so the clip step's strings are not needed afterwards. A start of 0 with an end
// of -1 is used for head and tail files, which are taken whole.
void CFileEditProcessM::AppendPiece(MergeItems& items, const char* path, int deleteAfter, std::int64_t start,
                                    std::int64_t end)
{
    if (items.count >= kMaxMergeItems)
        return;
    MergeItem& item = items.items[items.count++];
    std::snprintf(item.path, sizeof item.path, "%s", path);
    item.flag = deleteAfter;
    item.start = start;
    item.end = end;
}

int CFileEditProcessM::RunClip()
{
    const bool haveIndex = !m_index[kSlotOfSource].table.empty();
    if (!InspectSource(m_sourcePath.c_str(), haveIndex ? 0 : 1)) {
        m_inspectStage = 1.0f;
        if (!m_encodingGiven)
            return MRK_ERR_OPEN;
        // An unrecognised source can still be clipped when the caller described its encoding. The
        // emptied information has a video count of 0, so the code below takes the sound route.
        m_clip->SetEncodeInfo(&m_encoding);
        m_mediaInfo = MRK_MEDIA_INFO{};
    }
    m_videoCount = m_mediaInfo.videoCount;
    // Must follow the inspection, which overwrites m_mediaInfo together with its table pointer.
    PointAtIndex(kSlotOfSource);
    const bool sound = m_mediaInfo.videoCount == 0;
    if (m_clip->Run(sound ? 1 : 0, &m_descriptor, m_outputPath.c_str(), 1, m_param.precise) != 0)
        return MRK_ERR_OPEN;
    if (sound) {
        // Progress follows the WAV worker only once it runs: before, the
        // clip stage has nothing (or an earlier job's end) to report.
        m_soundJob = true;
        // This 0 means that the sound clip has started, not that it is finished. m_soundJob is
        // already set when Run marks the job ended, so GetPercent does not jump to 1.
        return 0;
    }
    char* head = nullptr;
    char* tail = nullptr;
    std::int64_t middleOffset = 0;
    std::int64_t middleLength = 0;
    if (m_clip->GetResult(&head, &middleOffset, &middleLength, &tail) != 0)
        return MRK_ERR_OPEN;
    m_items = MergeItems{};
    if (head)
        AppendPiece(m_items, head, 1, 0, -1);
    // Flag 0 keeps the source out of the removal loop below. Offset 4096 with length 1000 gives
    // the end 5096; length 0 gives -1.
    AppendPiece(m_items, m_sourcePath.c_str(), 0, middleOffset, middleLength == 0 ? -1 : middleOffset + middleLength);
    if (tail)
        AppendPiece(m_items, tail, 1, 0, -1);
    // A merge that fails keeps the pieces, so no data is lost with it.
    if (m_merger->Run(0, &m_mediaInfo, &m_items, &m_param, m_outputPath.c_str()) != 0)
        return MRK_ERR_OPEN;
    if (m_param.precise) {
        for (unsigned i = 0; i < m_items.count; ++i)
            if (m_items.items[i].flag)
                std::remove(m_items.items[i].path);
    }
    return 0;
}

int CFileEditProcessM::RunMerge()
{
    MergeItems pieces;
    MRK_MEDIA_INFO first{};
    for (unsigned i = 0; i < m_inputCount && !IsStopRequested(); ++i) {
        // Counted from 1, as GetPercent uses it as the share of inputs reached.
        m_currentInput = i + 1;
        const char* path = m_list.items[i].path;
        const bool haveIndex = !m_index[i].table.empty();
        // A clip cut at key frames reads the index only up to its end (a
        // whole piece: up to its first key frame); the copy that follows is
        // then the one full read of the piece.
        if (!haveIndex && !m_param.precise && m_inspector)
            m_inspector->SetIndexReach(m_list.items[i].mode, m_list.items[i].start, m_list.items[i].end);
        // An input that is not recognised is left out and the merge goes on with the next one.
        if (!InspectSource(path, haveIndex ? 0 : 1)) {
            m_inspectStage = 1.0f;
            continue;
        }
        if (i == 0)
            first = m_mediaInfo;
        PointAtIndex(haveIndex ? int(i) : kSlotOfSource);
        m_descriptor = ClipDescriptor{};
        m_descriptor.sourcePath = path;
        m_descriptor.mediaInfo = &m_mediaInfo;
        m_descriptor.mode = m_list.items[i].mode;
        m_descriptor.start = m_list.items[i].start;
        m_descriptor.end = m_list.items[i].end;
        // The number passed rises by three per input (1, 4, 7), so no two inputs get the same one.
        if (m_clip->Run(0, &m_descriptor, m_outputPath.c_str(), int(3 * i + 1), m_param.precise) != 0)
            break;
        char* head = nullptr;
        char* tail = nullptr;
        std::int64_t middleOffset = 0;
        std::int64_t middleLength = 0;
        if (m_clip->GetResult(&head, &middleOffset, &middleLength, &tail) != 0)
            break;
        if (head)
            AppendPiece(pieces, head, 1, 0, -1);
        if (middleLength != 0)
            AppendPiece(pieces, path, 0, middleOffset, middleOffset + middleLength);
        else
            AppendPiece(pieces, path, 0, middleOffset, -1);
        if (tail)
            AppendPiece(pieces, tail, 1, 0, -1);
    }
    m_items = pieces;
    if (pieces.count == 0 || IsStopRequested())
        return MRK_ERR_OPEN;
    if (m_merger->Run(0, &first, &m_items, &m_param, m_outputPath.c_str()) != 0)
        return MRK_ERR_OPEN;
    // Reached only after a successful merge; removes the head and tail files, while the inputs
    // carry flag 0 and stay.
    for (unsigned i = 0; i < m_items.count; ++i)
        if (m_items.items[i].flag)
            std::remove(m_items.items[i].path);
    return 0;
}

int CFileEditProcessM::RunSliceClip()
{
    if (!InspectSource(m_sourcePath.c_str(), 0)) {
        m_inspectStage = 1.0f;
        return MRK_ERR_RUN;
    }
    std::uint8_t header[40] = {};
    std::memcpy(header, "QVZM", 4);
    header[4] = 0x01;
    header[5] = 0x01;
    // Low byte first whatever the machine's byte order: 0x1234 is stored as 34 12. put32 does the
    // same with four bytes, so 8000 (0x1F40) becomes 40 1F 00 00. Bytes not written stay zero.
    auto put16 = [&](int at, std::uint32_t value) {
        header[at] = std::uint8_t(value);
        header[at + 1] = std::uint8_t(value >> 8);
    };
    auto put32 = [&](int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = std::uint8_t(value >> (8 * i));
    };
    put16(8, std::uint32_t(m_mediaInfo.systemFormat));
    put16(10, std::uint32_t(m_mediaInfo.video[0].codec));
    put16(12, std::uint32_t(m_mediaInfo.audio[0].codec));
    header[14] = std::uint8_t(m_mediaInfo.audio[0].channels);
    header[15] = std::uint8_t(m_mediaInfo.audio[0].bitsPerSample);
    put32(16, std::uint32_t(m_mediaInfo.audio[0].sampleRate));
    put32(20, std::uint32_t(m_mediaInfo.audio[0].bitRate));
    return m_slicer->Run(header, m_sourcePath.c_str(), m_outputPath.c_str(), &m_slice) == 0 ? 0 : int(MRK_ERR_OPEN);
}

// ---------------------------------------------------------------------------
// Progress, in the caller's thread

int CFileEditProcessM::GetPercent(int, float* percent)
{
    if (!percent)
        return MRK_ERR_PARAM;
    if (m_jobEnded && m_result != 0) {
        *percent = 1.0f;
        return MRK_ERR_RUN;
    }
    float value = 0.0f;
    bool failed = false;
    const bool video = m_videoCount.load() > 0;
    if (m_kind == kSliceJob) {
        m_slicer->GetPercent(&value);
    } else if (m_kind == kClipJob) {
        float clip = 1.0f;
        failed = IsJobFailure(m_clip->GetPercent(&clip));
        m_clipStage = clip;
        // A sound clip has no merge, so that stage counts as done: inspection 1, clip 0.5 and
        // merge 1 give 2.5 / 3, about 0.83.
        float merge = 1.0f;
        if (video && m_merger->HasImplementation())
            m_merger->GetPercent(&merge);
        m_mergeStage = merge;
        value = (m_inspectStage + m_clipStage + m_mergeStage) / 3.0f;
    } else if (video) {
        // Clipping makes up the first half and merging the second. On input 2 of 4 the ratio is
        // 0.25, so a half-finished clip adds 0.125. With the last clip and the merge both at 1 the
        // sum is 1.
        const double ratio = m_inputCount == 0 ? 0.0 : double(m_currentInput) / m_inputCount * 0.5;
        float clip = 0.0f;
        m_clip->GetPercent(&clip);
        float merge = 0.0f;
        m_merger->GetPercent(&merge);
        m_clipStage = float(clip * ratio);
        m_mergeStage = merge;
        value = m_clipStage + m_mergeStage * 0.5f;
    } else {
        failed = IsJobFailure(m_merger->GetPercent(&value));
    }
    // A WAV worker outlives Run, so its failure never reaches m_result and shows only in the
    // stage's own answer.
    if (failed) {
        *percent = 1.0f;
        return MRK_ERR_RUN;
    }
    // Only an ended job is done, whatever the stages add up to.
    if (!m_soundJob && m_kind != kNoJob)
        value = m_jobEnded ? 1.0f : (value >= 1.0f ? 0.99f : value);
    *percent = value;
    return 0;
}
