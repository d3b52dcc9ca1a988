// The handle's edit family: clip, merge and slice jobs and their progress.
#include "CSDKHandle.h"

#include "CFileEditProcessM.h"
#include "CTransFormat.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <new>

#include <sys/stat.h>

namespace {

constexpr int kWaveSystemFormat = 0x1001;
constexpr int kStreamSystemFormat = 2;

// True when `output` names the same file as one of the inputs, whatever the
// path: the same one, another one (relative, through "..") or a link,
// symbolic or hard. A job writing there would empty its own source before
// reading it. An output that names no file yet is no input.
bool IsAnInput(const char* output, std::initializer_list<const char*> inputs)
{
    // Asks the file system rather than comparing strings; stat follows symbolic links, so a link
    // and its target give the same answer.
    struct stat target;
    if (::stat(output, &target) != 0)
        return false;
    return std::any_of(inputs.begin(), inputs.end(), [&target](const char* input) {
        struct stat source;
        // Device and inode together identify a file, since an inode number alone can repeat on
        // another device. A null input, or one that cannot be looked up, counts as no match.
        return input && ::stat(input, &source) == 0 && source.st_dev == target.st_dev
            && source.st_ino == target.st_ino;
    });
}

bool IsAnInput(const char* output, const MRK_MERGE_LIST& list)
{
    // The count comes from the caller, so it is capped at the size of the items array to keep the
    // loop inside it.
    const unsigned count = std::min<unsigned>(list.count, std::size(list.items));
    for (unsigned i = 0; i < count; ++i)
        if (IsAnInput(output, {list.items[i].path}))
            return true;
    return false;
}

} // namespace

// Reads m_sourceInfo only after CheckSource has answered 0. Each refusal comes back as
// MRK_ERR_NOT_SUPPORTED, whatever CheckSource itself answered.
int CSDKHandle::CheckEditSource(const char* path)
{
    if (CheckSource(path) != 0)
        return MRK_ERR_NOT_SUPPORTED;
    if (m_sourceInfo->mediaKind != 0 && m_sourceInfo->mediaKind != 1)
        return MRK_ERR_NOT_SUPPORTED;
    if (m_sourceInfo->systemFormat != kStreamSystemFormat && m_sourceInfo->systemFormat != kWaveSystemFormat)
        return MRK_ERR_NOT_SUPPORTED;
    return 0;
}

int CSDKHandle::EditClip(const MRK_CLIP_PARAM* clip, const MRK_EDIT_PARAM* edit, const char* outPath)
{
    // The null tests must stay in front of IsAnInput, which passes outPath straight to stat.
    if (!clip || !edit || !outPath || !clip->srcPath || IsAnInput(outPath, {clip->srcPath}))
        return MRK_ERR_PARAM;
    if (!m_editJob)
        return MRK_ERR_ORDER;
    if (clip->mode != 1 && clip->mode != 2)
        return MRK_ERR_NOT_SUPPORTED;
    // The source is inspected only when nobody has described it: neither encode info set on the
    // handle nor media info in the clip.
    if (!m_encodeInfoSet && !clip->mediaInfo) {
        const int checked = CheckEditSource(clip->srcPath);
        if (checked != 0)
            return checked;
    }
    // Must come before the reset below, which destroys the old job object; a job still at work
    // would be destroyed with it.
    if (m_editJob->IsRunning())
        return MRK_ERR_BUSY;
    // Every clip gets a fresh job object.
    m_editJob.reset(new (std::nothrow) CFileEditProcessM(m_workFolder));
    if (!m_editJob || m_editJob->Init() != 0) {
        // A job that failed Init is not kept, so the other edit calls answer MRK_ERR_ORDER instead
        // of using it.
        m_editJob.reset();
        return MRK_ERR_NOT_NOW;
    }
    const int handed = m_editJob->SetClipJob(clip, edit, outPath, m_encodeInfoSet ? &m_encodeInfo : nullptr);
    if (handed != 0)
        return handed;
    m_editJob->Start();
    return 0;
}

int CSDKHandle::EditMerger(const MRK_MERGE_LIST* list, const MRK_EDIT_PARAM* edit, const char* outPath)
{
    if (!list || !edit || !outPath || IsAnInput(outPath, *list))
        return MRK_ERR_PARAM;
    if (!m_editJob)
        return MRK_ERR_ORDER;
    if (m_editJob->IsRunning())
        return MRK_ERR_BUSY;
    // Unlike EditClip, a merge reuses the job object already there. Start follows only when the
    // job was accepted.
    const int handed = m_editJob->SetMergeJob(list, edit, outPath);
    if (handed != 0)
        return handed;
    m_editJob->Start();
    return 0;
}

int CSDKHandle::EditFastClipSlice(const char* srcPath, const char* outFolder, const MRK_SLICE_CLIP_PARAM* slice)
{
    if (!srcPath || !outFolder || !slice)
        return MRK_ERR_PARAM;
    if (!m_editJob)
        return MRK_ERR_ORDER;
    // A slice job has no media info from the caller, so its source is inspected on each call.
    const int checked = CheckEditSource(srcPath);
    if (checked != 0)
        return checked;
    if (m_editJob->IsRunning())
        return MRK_ERR_BUSY;
    const int handed = m_editJob->SetSliceClipJob(srcPath, outFolder, slice);
    if (handed != 0)
        return handed;
    m_editJob->Start();
    return 0;
}

// At exactly 1 the job's thread is waited for, so a caller who sees the end
// can hand over the next job at once.
int CSDKHandle::EditPercent(int jobKind, float* percent)
{
    if (!m_editJob)
        return MRK_ERR_ORDER;
    const int answer = m_editJob->GetPercent(jobKind, percent);
    // MRK_ERR_RUN is passed on together with the percent GetPercent left; other errors set it to 0
    // and become MRK_ERR_NO_PROGRESS.
    if (answer != 0 && answer != MRK_ERR_RUN) {
        *percent = 0.0f;
        return MRK_ERR_NO_PROGRESS;
    }
    if (*percent == 1.0f)
        m_editJob->Wait();
    return answer;
}

int CSDKHandle::TransFormat(MRK_TRANS_SOURCE* source, const MRK_EDIT_PARAM* edit, int targetKind,
                            const char* outPath)
{
    if (!source || !edit || !outPath || !source->srcPath || IsAnInput(outPath, {source->srcPath}))
        return MRK_ERR_PARAM;
    if (!m_transFormat)
        return MRK_ERR_ORDER;
    if (m_transFormat->IsRunning())
        return MRK_ERR_BUSY;
    if (!source->mediaInfo) {
        if (CheckSource(source->srcPath) != 0)
            return MRK_ERR_NOT_SUPPORTED;
        // The caller's struct is changed here: it borrows a pointer to info the handle owns, so
        // the caller must not free it.
        source->mediaInfo = m_sourceInfo.get();
    }
    const int handed = m_transFormat->SetJob(source, edit, targetKind, outPath, m_workFolder);
    // Turns the converter's own codes into the SDK's; a code without a case goes out unchanged.
    switch (handed) {
    case 0:
        break;
    case CTransFormat::kBadArgument:
        return MRK_ERR_PARAM;
    case CTransFormat::kNoConverter:
        return MRK_ERR_RESOURCE;
    case CTransFormat::kConvertFailed:
        return MRK_ERR_PICTURE_DATA;
    default:
        return handed;
    }
    m_transFormat->Start();
    return 0;
}

int CSDKHandle::TransFormatPercent(float* percent)
{
    if (!m_transFormat)
        return MRK_ERR_ORDER;
    // Here any non-zero answer means no progress, with no exception for a running job as in
    // EditPercent.
    if (m_transFormat->GetPercent(percent) != 0) {
        *percent = 0.0f;
        return MRK_ERR_NO_PROGRESS;
    }
    // As in EditPercent, waiting at exactly 1 lets the next TransFormat call find the thread
    // finished.
    if (*percent == 1.0f)
        m_transFormat->Wait();
    return 0;
}
