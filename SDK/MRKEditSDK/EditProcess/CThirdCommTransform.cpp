/*
 * Picks a conversion route by media kind and owns both ends of it, the demultiplexer as source and
 * the repacker as sink. Kind 0 finishes inside Convert. For the foreign kind Convert may return
 * while frames still arrive through Feed, so the caller polls GetProgress, which closes the
 * demultiplexer at the end.
 */
#include "CThirdCommTransform.h"

#include "CForeignFileDemux.h"
#include "CStreamRepacker.h"
#include "MRKEditSDK.h"

#include <new>
#include <sys/stat.h>

namespace {

constexpr int kForeignKind = 2;

// More than the media header that every stream file starts with.
bool HasContent(const char* path)
{
    struct stat status{};
    return stat(path, &status) == 0 && status.st_size > 40;
}

} // namespace

// Keeps the workFolder pointer, not a copy, so the string must outlive this object.
CThirdCommTransform::CThirdCommTransform(const char* workFolder, std::string programFolder)
    : m_workFolder(workFolder), m_programFolder(std::move(programFolder))
{
}

CThirdCommTransform::~CThirdCommTransform()
{
    // The demultiplexer's threads feed the repacker: they end first.
    m_demux.reset();
    m_repacker.reset();
}

int CThirdCommTransform::Convert(const MRK_MEDIA_INFO* info, const char* sourcePath, const MRK_EDIT_PARAM* param,
                                 int, const char* targetPath)
{
    if (!info || !sourcePath || !param || !targetPath)
        return MRK_ERR_PARAM;
    // Closed before the repacker is replaced, since its callbacks push into that object.
    if (m_demux)
        m_demux->Close();
    m_repacker.reset(new (std::nothrow) CStreamRepacker());
    if (!m_repacker)
        return MRK_ERR_RESOURCE;
    if (info->mediaKind == 0) {
        int answer = m_repacker->RepackFile(m_videoCodec, sourcePath, targetPath, *param, 0);
        // A failure with system format 0 gets a second full pass with format 2.
        if (answer != 0)
            answer = m_repacker->RepackFile(m_videoCodec, sourcePath, targetPath, *param, 2);
        return answer;
    }
    // A demultiplexer of the same kind is reused with its library loaded; one whose Init fails is
    // discarded, so the next call tries again.
    if (info->mediaKind != m_demuxKind || !m_demux) {
        if (info->mediaKind != kForeignKind)
            return MRK_ERR_NOT_SUPPORTED;
        m_demux.reset(new (std::nothrow) CForeignFileDemux(m_programFolder));
        if (!m_demux)
            return MRK_ERR_RESOURCE;
        const int initialised = m_demux->Init(m_workFolder);
        if (initialised != 0) {
            m_demux.reset();
            return initialised;
        }
        m_demuxKind = info->mediaKind;
    }
    // Success alone is not enough: a target holding only the 40-byte header also sends the file to
    // the demultiplexer.
    if (m_repacker->Start(m_videoCodec, sourcePath, targetPath, *param, 0) == 0 && HasContent(targetPath))
        return 0;
    // Opened without a source before the demultiplexer starts, so the first frame already finds a
    // job to enter.
    const int started = m_repacker->Start(m_videoCodec, nullptr, targetPath, *param, 0);
    if (started != 0)
        return started;
    m_demux->SetDataCallBack(&CThirdCommTransform::Feed, this);
    return m_demux->Start(sourcePath, targetPath, info);
}

int CThirdCommTransform::GetProgress(float* progress)
{
    if (!progress)
        return MRK_ERR_PARAM;
    *progress = m_repacker ? m_repacker->Progress() : 0.0f;
    // The exact comparison works because the repacker stores 1.0f itself at the end of input.
    if (*progress == 1.0f && m_demux)
        m_demux->Close();
    return 0;
}

void CThirdCommTransform::Feed(const ThirdCommFrame* frame, void* self)
{
    CThirdCommTransform* transform = static_cast<CThirdCommTransform*>(self);
    if (frame && transform->m_repacker)
        transform->m_repacker->Input(frame->data, frame->length, frame->progress);
}
