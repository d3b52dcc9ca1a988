/*
 * Finds the pieces of a stream file that make up a range of time or frames by searching the file's
 * index table. Start does its work on the calling thread. A fast clip yields just an offset and a
 * length, while a precise clip looks up the entries around both ends, plans the pieces, names them
 * and cuts the tail into a temporary file. GetResult then hands out names and middle range, and
 * GetPercent may be polled meanwhile through the atomics. Init or Reset has to come before each
 * Start, which clears neither m_done nor the piece flags itself.
 */
#include "PsClip.h"

#include "CPsStreamWriter.h"
#include "MRKEditSDK.h"
#include "PsTailCutter.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kEntryBytes = 48;
// Longest temporary piece name, as the name buffers of the format allow.
constexpr std::size_t kMaxNameBytes = 260;

} // namespace

PsClip::PsClip() = default;

PsClip::~PsClip()
{
    Reset();
}

int PsClip::Init(const char* workDirectory)
{
    if (!workDirectory)
        return kBadArgument;
    Reset();
    m_workDirectory = workDirectory;
    return 0;
}

// Restores what a plan starts from: a head counts as needed until PlanPieces finds that start
// falls on an entry. The work folder stays, so Init is not needed again for the next clip.
int PsClip::Reset()
{
    m_headNeeded = true;
    m_singlePiece = m_tailNeeded = false;
    m_progress = 0.0f;
    m_done = 0;
    m_total = m_lastPosition = 0;
    m_sequence = m_precise = 0;
    m_headName.clear();
    m_tailName.clear();
    m_middleOffset = m_middleLength = 0;
    m_writer.reset();
    return 0;
}

int PsClip::GetPercent(float* percent)
{
    if (!percent)
        return kBadArgument;
    float progress = m_progress.load();
    // A stored 1 is final and is not computed again. Before that the share is done over total, so
    // 50 of 200 gives 0.25, a total of 0 gives 0 instead of a division by zero, and a count past
    // the total, such as 210 of 200, shows 0.99.
    if (progress != 1.0f) {
        progress = m_total == 0 ? 0.0f : float(m_done.load()) / float(m_total);
        if (progress > 1.0f)
            progress = 0.99f;
        m_progress = progress;
    }
    *percent = progress;
    return 0;
}

int PsClip::GetResult(char** headName, std::int64_t* middleOffset, std::int64_t* middleLength, char** tailName)
{
    // The names point into this object's own strings: the caller must not free them and should
    // copy them before the next Reset, Init or Start. A head name is null for a fast clip, and
    // also when start falls on an entry, because the name then stays empty.
    if (headName)
        *headName = m_precise && !m_headName.empty() ? &m_headName[0] : nullptr;
    if (middleOffset)
        *middleOffset = m_middleOffset;
    if (middleLength)
        *middleLength = m_middleLength;
    if (tailName)
        *tailName = m_tailNeeded && !m_tailName.empty() ? &m_tailName[0] : nullptr;
    return 0;
}

int PsClip::Start(const ClipDescriptor* clip, const char*, int sequence, int precise)
{
    if (!clip)
        return kBadArgument;
    m_sequence = sequence;
    m_precise = precise;
    const MRK_MEDIA_INFO* info = clip->mediaInfo;
    if (!info || !info->indexTable || info->indexLength < kEntryBytes)
        return kBadArgument;
    // The table is borrowed, not copied, so it must stay alive until Start returns.
    m_table = static_cast<const unsigned char*>(info->indexTable);
    // Rounds down, so an incomplete entry at the end is ignored: 100 bytes give 2 entries.
    m_entryCount = info->indexLength / kEntryBytes;
    m_mode = clip->mode;
    m_start = clip->start;
    m_end = clip->end;
    const int answer = precise ? PreciseClip(*clip) : FastClip(*clip);
    // Set after a failure too, so that a polling caller sees the end; only the answer of Start
    // tells whether it worked.
    m_progress = 1.0f;
    return answer;
}

namespace {

// Copies the fields out with memcpy because the table is a plain byte pointer without a promised
// alignment. The index is not checked, so callers keep it below m_entryCount.
PsClip::Entry EntryAt(const unsigned char* table, std::size_t index)
{
    PsClip::Entry entry;
    const unsigned char* at = table + index * kEntryBytes;
    std::memcpy(&entry.offset, at, 8);
    std::memcpy(&entry.timeStamp, at + 8, 4);
    std::memcpy(&entry.frameNo, at + 12, 4);
    return entry;
}

} // namespace

// Widens the range to whole entries. With keys 0, 40, 80, 120 at offsets 0, 1000, 2000, 3000, a
// range of 50 to 90 starts at key 40 and ends where key 120 begins: offset 1000, length 2000.
int PsClip::FastClip(const ClipDescriptor&)
{
    if (m_end < m_start || (m_mode != 1 && m_mode != 2))
        return kBadArgument;
    bool haveStart = false;
    bool haveEnd = false;
    for (std::size_t i = 0; i < m_entryCount && !haveEnd; ++i) {
        const Entry entry = EntryAt(m_table, i);
        if (!haveStart && Key(entry) >= m_start) {
            // An entry past start would lose the beginning, so the one before it is taken. An
            // exact hit, or the table's first entry, is used as it is.
            const Entry chosen = i > 0 && Key(entry) != m_start ? EntryAt(m_table, i - 1) : entry;
            m_middleOffset = chosen.offset;
            haveStart = true;
        }
        if (haveStart && Key(entry) >= m_end) {
            m_middleLength = entry.offset - m_middleOffset;
            haveEnd = true;
        }
    }
    if (!haveStart && m_entryCount > 0) {
        // Every entry lies before start: the range begins at the last one.
        m_middleOffset = EntryAt(m_table, m_entryCount - 1).offset;
        haveStart = true;
    }
    // No entry reaches end. This still answers 0, with a length of 0.
    if (!haveEnd)
        m_middleLength = 0;
    return haveStart ? 0 : kBadArgument;
}

bool PsClip::FindAtOrBefore(std::uint32_t position, std::size_t* index) const
{
    if (m_mode != 1 && m_mode != 2)
        return false;
    bool found = false;
    // Counts on keys in rising order, since the scan stops at the first one beyond position. Of
    // several equal keys the last wins, and *index is not touched when nothing is found.
    for (std::size_t i = 0; i < m_entryCount && position >= Key(EntryAt(m_table, i)); ++i) {
        *index = i;
        found = true;
    }
    return found;
}

bool PsClip::FindNext(std::size_t index, std::size_t* next) const
{
    const std::uint32_t frame = EntryAt(m_table, index).frameNo;
    // Entries sharing a frame number are passed over: with frames 10, 10, 35, 60, index 0 leads to
    // index 2. From index 2 the answer is false, as the only candidate is the table's last entry.
    for (std::size_t i = index + 1; i < m_entryCount; ++i) {
        if (EntryAt(m_table, i).frameNo > frame) {
            if (i + 1 == m_entryCount)
                return false;
            *next = i;
            return true;
        }
    }
    return false;
}

int PsClip::PreciseClip(const ClipDescriptor& clip)
{
    if (m_end < m_start || (m_mode != 1 && m_mode != 2))
        return kBadArgument;
    std::uint32_t frameInterval = 0;
    if (m_mode == 2) {
        // Both ends belong to the range, so frames 100 to 149 count 50. In milliseconds one frame
        // interval is added for the same reason: at 25 frames a second, 1000 to 3000 counts 2040.
        m_total = m_end - m_start + 1;
    } else {
        // Below one frame a second there is no frame interval to count.
        const float rate = clip.mediaInfo->videoCount > 0 ? clip.mediaInfo->video[0].frameRate : 0.0f;
        // Written as a negation so that a NaN rate is refused as well. A rate of at least 1 also
        // keeps the division below from dividing by zero.
        if (!(rate >= 1.0f))
            return kBadArgument;
        frameInterval = 1000u / std::uint32_t(rate);
        m_total = frameInterval + m_end - m_start;
    }
    if (!FindAtOrBefore(m_start, &m_s) || !FindAtOrBefore(m_end, &m_e))
        return kNoEntry;
    // Planning comes before naming, because the names depend on which pieces are needed and on
    // m_sNext.
    const int planned = PlanPieces(frameInterval);
    if (planned != 0)
        return planned;
    if (!BuildNames(clip.sourcePath))
        return kPlanFailed;
    if (m_headNeeded) {
        m_lastPosition = m_start;
        // No multiplexer exists for the head piece: the writer creates the
        // file and refuses to go on.
        m_writer.reset(new (std::nothrow) CPsStreamWriter());
        unsigned char description[CPsStreamWriter::kDescriptionSize] = {};
        if (!m_writer || m_writer->Open(m_headName.c_str(), description) != 0)
            return kPlanFailed;
        m_writer->Close();
    }
    if (m_tailNeeded) {
        // PlanPieces has already counted the middle up to this entry as done, so the tail goes on
        // from its key.
        m_lastPosition = Key(EntryAt(m_table, m_e));
        const int tail = TailPass(clip.sourcePath);
        if (tail != 0)
            return tail;
    }
    m_progress = 1.0f;
    return 0;
}

// Splits the range at the entries. With entries every 25 frames from 0 to 125, the range 30 to 80
// has a head from 30, a middle from entry 50 up to entry 75 and a tail from 75 to 80. m_done is
// credited at once with the middle, here 25, as its bytes are only reported and not copied.
int PsClip::PlanPieces(std::uint32_t frameInterval)
{
    const Entry s = EntryAt(m_table, m_s);
    const Entry e = EntryAt(m_table, m_e);
    auto decideTail = [&] {
        std::size_t next = 0;
        if (!FindNext(m_e, &next)) {
            m_tailNeeded = true;
            return;
        }
        const Entry after = EntryAt(m_table, next);
        // When end is the last frame before the next entry, everything from entry e belongs to the
        // range, so the middle grows up to that entry and no tail is cut. This holds for end 99
        // with the next entry at frame 100, or for end 3960 with it at 4000 ms and a 40 ms
        // interval.
        const bool endsBeforeNext = (m_mode == 2 && after.frameNo - 1 == m_end)
            || (m_mode == 1 && after.timeStamp - frameInterval == m_end);
        if (endsBeforeNext)
            m_middleLength = after.offset - m_middleOffset;
        m_tailNeeded = !endsBeforeNext;
    };
    // Tested before the single-piece case: a range of 25 to 30 that starts on entry 25 has no head
    // and an empty middle, and is all tail.
    if (m_start == Key(s)) {
        m_headNeeded = false;
        m_middleOffset = s.offset;
        m_middleLength = e.offset - s.offset;
        m_done += Key(e) - Key(s);
        decideTail();
    } else if (s.frameNo == e.frameNo) {
        m_singlePiece = true;
        m_middleOffset = 0;
        m_middleLength = 0;
    } else if (s.frameNo < e.frameNo) {
        if (!FindNext(m_s, &m_sNext))
            return kPlanFailed;
        const Entry sNext = EntryAt(m_table, m_sNext);
        m_middleOffset = sNext.offset;
        m_middleLength = e.offset - sNext.offset;
        m_done += Key(e) - Key(sNext);
        decideTail();
    } else {
        return kPlanFailed;
    }
    // Has to follow decideTail, which may still give an empty middle a length. Offset and length
    // both 0 mean that there is no middle.
    if (m_middleLength == 0)
        m_middleOffset = 0;
    return 0;
}

// "<work>/<base>_<kind>_<first>_<last>_<sequence>.ps"; false when the source
// has no file name or a name would not fit.
bool PsClip::BuildNames(const char* sourcePath)
{
    if (!sourcePath)
        return false;
    const char* slash = std::strrchr(sourcePath, '/');
    if (!slash)
        return false;
    std::string base(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    if (base.empty())
        return false;
    std::string folder = m_workDirectory;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const char* kind = m_mode == 2 ? "framenum" : "timestamp";
    // For "/v/cam.ps", work folder "/tmp", frames 30 to 80 and sequence 1, with entries every 25
    // frames, the names are "/tmp/cam_framenum_30_50_1.ps" and "/tmp/cam_framenum_75_80_1.ps".
    auto format = [&](std::uint32_t first, std::uint32_t last, std::string* name) {
        char buffer[kMaxNameBytes];
        const int length = std::snprintf(buffer, sizeof buffer, "%s%s_%s_%u_%u_%d.ps", folder.c_str(), base.c_str(),
                                         kind, first, last, m_sequence);
        // snprintf answers the length the full name needs, so a value of the buffer size or more
        // means that the name was cut short.
        if (length < 0 || std::size_t(length) >= sizeof buffer)
            return false;
        name->assign(buffer, std::size_t(length));
        return true;
    };
    if (m_headNeeded) {
        const std::uint32_t last = m_singlePiece ? m_end : Key(EntryAt(m_table, m_sNext));
        if (!format(m_start, last, &m_headName))
            return false;
    }
    if (m_tailNeeded && !format(Key(EntryAt(m_table, m_e)), m_end, &m_tailName))
        return false;
    return true;
}

int PsClip::TailPass(const char* sourcePath)
{
    // Cutting begins at entry e's byte offset. The callback adds to m_done during the cut, which
    // keeps GetPercent moving for a polling thread.
    PsTailCutter cutter(m_mode, m_end, EntryAt(m_table, m_e).frameNo, m_lastPosition);
    const int answer = cutter.Cut(sourcePath, EntryAt(m_table, m_e).offset, m_tailName.c_str(),
                                  [this](std::uint32_t added) { m_done += added; });
    return answer;
}
