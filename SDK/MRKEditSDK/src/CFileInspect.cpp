/*
 * Recognises one file at a time as a picture or a media file and holds the result until Reset.
 * Open tries the picture formats itself and otherwise starts a CMediaFileInspect, whose progress
 * and result the getters pass on. The callback and the index reach must be set before Open; Reset
 * forgets the callback.
 */
#include "CFileInspect.h"

#include "CMediaFileInspect.h"
#include "MRKEditSDK.h"

#include <QFile>

#include <cmath>

namespace {

struct PictureFormat
{
    const char* name;
    int systemFormat;
};

// Tried in this order: the content decides, not the file name.
const PictureFormat kPictureFormats[] = {{"jpg", 0x2001}, {"bmp", 0x2002}, {"png", 0x2003}};

} // namespace

CFileInspect::CFileInspect() = default;

CFileInspect::~CFileInspect()
{
    Reset();
}

int CFileInspect::Open(const char* path, int mode, int flag, const void* extra)
{
    (void)flag;
    (void)extra;
    CMediaFileInspect::IndexReach reach;
    reach.keyMode = m_reachMode;
    reach.start = m_reachStart;
    reach.end = m_reachEnd;
    // The reach serves one Open only, and is used up even if that call is refused below.
    m_reachMode = 0;
    if (!path)
        return kNullPath;
    if (m_opened)
        return kAlreadyOpen;
    const QString file = QFile::decodeName(path);
    QImage picture;
    int format = 0;
    for (const PictureFormat& candidate : kPictureFormats) {
        if (picture.load(file, candidate.name)) {
            format = candidate.systemFormat;
            break;
        }
    }
    if (format == 0) {
        if (!m_mediaFile)
            m_mediaFile.reset(new CMediaFileInspect);
        // The worker may finish and run the result callback before Open
        // returns, and that callback asks this inspector for the result: the
        // kind must be known before the worker starts.
        m_kind = kKindMediaFile;
        m_opened = true;
        if (m_mediaFile->Open(path, mode, m_callback, m_user, reach) != 0) {
            m_kind = kKindNone;
            m_opened = false;
            return kNotRecognised;
        }
        return 0;
    }
    m_picture = picture;
    m_pictureFormat = format;
    m_kind = kKindPicture;
    m_opened = true;
    // For a picture the callback runs in the caller's thread before Open returns; kind and picture
    // are already set, so it can fetch the result.
    if (m_callback)
        m_callback(m_user);
    return 0;
}

void CFileInspect::SetIndexReach(int keyMode, unsigned start, unsigned end)
{
    m_reachMode = keyMode;
    m_reachStart = start;
    m_reachEnd = end;
}

// Anything but a media file counts as complete, even when nothing is open, so GetMediaInfo still
// has to check the kind.
float CFileInspect::GetProgress() const
{
    if (m_kind != kKindMediaFile)
        return 1.0f;
    return m_mediaFile ? m_mediaFile->GetProgress() : 0.0f;
}

int CFileInspect::GetMediaInfo(MRK_MEDIA_INFO* info) const
{
    if (std::fabs(1.0f - GetProgress()) > 1e-6f)
        return kNotRecognised;
    if (m_kind == kKindMediaFile && m_mediaFile)
        return m_mediaFile->CopyResult(info) == 0 ? 0 : kNotReady;
    if (m_kind != kKindPicture || !info)
        return kNothingOpen;
    // Fills in only these fields; the caller should pass a zeroed record.
    info->systemFormat = m_pictureFormat;
    info->videoCount = 1;
    info->video[0].codec = 4;
    info->video[0].kind = 1;
    info->video[0].width = static_cast<unsigned short>(m_picture.width());
    info->video[0].height = static_cast<unsigned short>(m_picture.height());
    return 0;
}

int CFileInspect::SetResultCallback(ResultCallback callback, void* user)
{
    if (m_opened)
        return kNotRecognised;
    m_callback = callback;
    m_user = user;
    return 0;
}

int CFileInspect::Reset()
{
    m_closing = true;
    // Ended before the pointer is cleared, as a result callback arriving meanwhile reads through
    // m_mediaFile.
    if (m_mediaFile)
        m_mediaFile->Reset();
    m_mediaFile.reset();
    m_kind = kKindNone;
    m_opened = false;
    m_picture = QImage();
    m_closing = false;
    m_callback = nullptr;
    m_user = nullptr;
    return 0;
}

bool CFileInspect::Finished() const
{
    return m_kind != kKindMediaFile || !m_mediaFile || m_mediaFile->Finished();
}
